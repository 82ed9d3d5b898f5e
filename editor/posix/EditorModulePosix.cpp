#include "editor/EditorHost.h"

// The images are embedded in the binary; no module is needed to find them.
void* EditorModule() {
    return nullptr;
}

#include "editor/EditorHost.h"

#include <windows.h>

// The module this function lies in: the plug-in library, or the program it is linked into.
void* EditorModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&EditorModule), &module);
    return module;
}

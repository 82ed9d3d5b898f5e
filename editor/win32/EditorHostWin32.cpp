#include "editor/EditorHost.h"

#include "graphics/win32/IGraphicsWin.h"

// The editor in a Win32 child window of the host's window, redrawn 24 times a second.
IGraphics* MakeEditorHost(IEffectBase* plugin, int width, int height) {
    auto* editor = new IGraphicsWin(plugin, width, height, 24);
    editor->moduleInstance = static_cast<HINSTANCE>(EditorModule());
    return editor;
}

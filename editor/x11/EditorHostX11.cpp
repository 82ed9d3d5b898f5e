#include "editor/EditorHost.h"

#include "graphics/x11/IGraphicsX11.h"

// The editor in an X11 child window of the host's window, redrawn 24 times a second.
IGraphics* MakeEditorHost(IEffectBase* plugin, int width, int height) {
    return new IGraphicsX11(plugin, width, height, 24);
}

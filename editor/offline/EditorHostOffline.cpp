/*
 * Makes the editor's windowless offline graphics host, handing it EditorModule's module.
 */
#include "editor/EditorHost.h"

#include "graphics/offline/IGraphicsOffline.h"

IGraphics* MakeEditorHost(IEffectBase* plugin, int width, int height) {
    return new IGraphicsOffline(plugin, width, height, 0, EditorModule());
}

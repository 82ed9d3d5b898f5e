#pragma once

class IEffectBase;
class IGraphics;

// The editor object of this build: the window host of the platform, or, where the platform
// has none, the windowless host, which draws the editor but offers no window to hosts. Its
// bitmaps come from the module that holds this code.
IGraphics* MakeEditorHost(IEffectBase* plugin, int width, int height);

// The module (on Windows the HMODULE) whose resources hold the editor's images; null
// elsewhere.
void* EditorModule();

#include "adapters/vst3/IEffectVST3View.h"

#include "adapters/vst3/IEffectVST3.h"
#include "framework/IEditorLink.h"

#include <cstring>

using namespace vst3;

IEffectVST3View::IEffectVST3View(IEffectVST3* plugin) : owner(plugin) {
    owner->addRef();
}

IEffectVST3View::~IEffectVST3View() {
    owner->ForgetView(this);
    owner->release();
}

tresult IEffectVST3View::isPlatformTypeSupported(FIDString type) {
    if (!owner->editor || !type)
        return kResultFalse;
    return std::strcmp(type, kPlatformTypeHWND) == 0 ? kResultTrue : kResultFalse;
}

// Only a window of the editor's own counts as attached: a platform other than HWND, or a
// window that could not be made, is refused and announces nothing.
tresult IEffectVST3View::attached(void* parent, FIDString type) try {
    if (!owner->editor || !type || std::strcmp(type, kPlatformTypeHWND) != 0)
        return kResultFalse;
    if (!owner->editor->OpenEditorWindow(parent))
        return kResultFalse;
    CPluginView::attached(parent, type);
    editorOpen = true;
    owner->NotifyEditorOpened();
    return kResultOk;
} catch (...) {
    return kInternalError;
}

tresult IEffectVST3View::removed() try {
    if (owner->editor && editorOpen) {
        editorOpen = false;
        owner->NotifyEditorClosed();
        owner->editor->CloseEditorWindow();
    }
    return CPluginView::removed();
} catch (...) {
    return kInternalError;
}

tresult IEffectVST3View::getSize(ViewRect* size) {
    if (!owner->editor)
        return kResultFalse;
    if (!size)
        return kInvalidArgument;
    *size = ViewRect{0, 0, owner->editor->EditorWidth(), owner->editor->EditorHeight()};
    return kResultOk;
}

tresult IEffectVST3View::onSize(ViewRect* newSize) try {
    const tresult result = CPluginView::onSize(newSize);
    if (result == kResultOk && resizePending) {
        resizePending = false;
        owner->NotifyEditorResized();
    }
    return result;
} catch (...) {
    return kInternalError;
}

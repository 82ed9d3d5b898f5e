#include "adapters/vst3/IEffectVST3View.h"

#include "adapters/vst3/IEffectVST3.h"
#include "adapters/vst3/ViewPlatform.h"
#include "framework/IEditorLink.h"

#include <cstring>

using namespace vst3;

IEffectVST3View::IEffectVST3View(IEffectVST3* plugin) : owner(plugin) {
    owner->addRef();
}

IEffectVST3View::~IEffectVST3View() {
    StopRunLoopHandlers();
    owner->ForgetView(this);
    owner->release();
}

tresult IEffectVST3View::isPlatformTypeSupported(FIDString type) {
    if (!owner->editor || !type)
        return kResultFalse;
    return std::strcmp(type, NativeViewPlatformType()) == 0 ? kResultTrue : kResultFalse;
}

// Only a window of the editor's own counts as attached: a platform other than this build's,
// or a window that could not be made, is refused and announces nothing.
tresult IEffectVST3View::attached(void* parent, FIDString type) try {
    if (!owner->editor || !type || std::strcmp(type, NativeViewPlatformType()) != 0)
        return kResultFalse;
    StopRunLoopHandlers(); // a window opened before goes in its place
    if (!owner->editor->OpenEditorWindow(parent))
        return kResultFalse;
    CPluginView::attached(parent, type);
    editorOpen = true;
    StartRunLoopHandlers();
    owner->NotifyEditorOpened();
    return kResultOk;
} catch (...) {
    return kInternalError;
}

tresult IEffectVST3View::removed() try {
    StopRunLoopHandlers(); // before the window's connection goes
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

// A new frame brings its own run loop (or none): the handlers move to it.
tresult IEffectVST3View::setFrame(IPlugFrame* frame) try {
    StopRunLoopHandlers();
    CPluginView::setFrame(frame);
    QueryInterface(frame, runLoop);
    StartRunLoopHandlers();
    return kResultOk;
} catch (...) {
    return kInternalError;
}

void IEffectVST3View::onFDIsSet(int) {
    if (owner->editor && editorOpen)
        owner->editor->HandleWindowEvents();
}

void IEffectVST3View::onTimer() {
    if (owner->editor && editorOpen)
        owner->editor->WindowTimerTick();
}

// Only an open editor whose window system needs the host's loop registers anything.
void IEffectVST3View::StartRunLoopHandlers() {
    if (!runLoop || !owner->editor || !editorOpen)
        return;
    const int fd = owner->editor->WindowEventDescriptor();
    if (fd < 0)
        return;
    eventHandlerOn = runLoop->registerEventHandler(this, fd) == kResultOk;
    const int rate = owner->editor->FrameRate() > 0 ? owner->editor->FrameRate() : 24;
    timerOn = runLoop->registerTimer(this, static_cast<uint64>(1000 / rate)) == kResultOk;
}

void IEffectVST3View::StopRunLoopHandlers() {
    if (eventHandlerOn && runLoop)
        runLoop->unregisterEventHandler(this);
    if (timerOn && runLoop)
        runLoop->unregisterTimer(this);
    eventHandlerOn = false;
    timerOn = false;
}

FUnknown* IEffectVST3View::FindInterface(const TUID iid) {
    if (IEventHandler::iid.Matches(iid))
        return static_cast<IEventHandler*>(this);
    if (ITimerHandler::iid.Matches(iid))
        return static_cast<ITimerHandler*>(this);
    return CPluginView::FindInterface(iid);
}

#pragma once

#include "adapters/vst3/base/CPluginView.h"

class IEffectVST3;

// The view through which a host embeds the plug-in's editor. It holds a reference to its
// plug-in for as long as it lives. A plug-in without an editor gets a view that refuses
// every platform type.
//
// Where the window system's events and the editor's timer come from the host's run loop
// (Linux: IRunLoop on the frame), the view is the handler of both while the editor is open:
// it registers them when the window opens and unregisters them before it closes, and
// whenever the frame changes.
class IEffectVST3View : public vst3::CPluginView,
                        public vst3::IEventHandler,
                        public vst3::ITimerHandler {
public:
    VST3_FOBJECT_METHODS

    explicit IEffectVST3View(IEffectVST3* plugin);
    ~IEffectVST3View() override;

    vst3::tresult PLUGIN_API isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult PLUGIN_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult PLUGIN_API removed() override;
    vst3::tresult PLUGIN_API getSize(vst3::ViewRect* size) override;
    vst3::tresult PLUGIN_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult PLUGIN_API setFrame(vst3::IPlugFrame* frame) override;
    void PLUGIN_API onFDIsSet(int fd) override;
    void PLUGIN_API onTimer() override;

    IEffectVST3* owner;
    bool resizePending = false;
    bool editorOpen = false; // this view opened the editor's window

protected:
    vst3::FUnknown* FindInterface(const vst3::TUID iid) override;

private:
    void StartRunLoopHandlers();
    void StopRunLoopHandlers();

    vst3::IPtr<vst3::IRunLoop> runLoop;
    bool eventHandlerOn = false;
    bool timerOn = false;
};

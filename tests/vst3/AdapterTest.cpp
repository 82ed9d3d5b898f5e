// IEffectVST3 with a small probe plug-in on top: what the plug-in sees of the host
// (transport, gestures, editor views), which the module's host-facing interfaces hide.
#include "HostObjects.h"
#include "adapters/vst3/IEffectVST3.h"
#include "adapters/vst3/IEffectVST3View.h"
#include "adapters/vst3/ViewPlatform.h"
#include "framework/IEditorLink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vst3;

namespace {

// Every ProbeEffect is built from this configuration; with it, getParameterCount answers 3, as
// HostWithoutApplicationStaysUnidentified checks.
const EffectConfig probeConfig = {
    2, "2-2", 3, "Probe", "", "Palund", 0x10000, 0x50726f62, 0x50616c64, 0, false, false, false, 0,
};

// An editor link that draws nothing. It only counts what the VST3 view asks of it, so tests can
// see when windows open and close and when the host's run loop drives events and timer ticks.
class NullEditor : public IEditorLink {
public:
    void ShowParamValue(int, double, bool) override {}
    void PrepareDrawing() override {}
    void StartEditEndCountdown(int) override {}
    void CancelEditEndCountdown() override {}
    // 24 frames a second gives the 41 ms timer that ViewRunsTheEditorFromTheHostsRunLoop expects:
    // 1000 / 24 is 41.67, cut down to whole milliseconds.
    int FrameRate() const override { return 24; }
    bool HasWindowHost() const override { return hasWindowHost; }
    // This is the size getSize reports for the view: 630 wide by 500 high.
    int EditorWidth() const override { return 630; }
    int EditorHeight() const override { return 500; }
    // Hands the parent back as the window, so a null parent means no window. The view's attached
    // then fails, even though windowsOpened has already gone up.
    void* OpenEditorWindow(void* parent) override {
        ++windowsOpened;
        return parent;
    }
    void CloseEditorWindow() override { ++windowsClosed; }
    // -1, the default, stands for no descriptor: the view then registers neither an event handler
    // nor a timer with the frame.
    int WindowEventDescriptor() override { return eventDescriptor; }
    void HandleWindowEvents() override { ++eventRuns; }
    void WindowTimerTick() override { ++ticks; }

    bool hasWindowHost = true;
    int windowsOpened = 0;
    int windowsClosed = 0;
    int eventDescriptor = -1;
    int eventRuns = 0;
    int ticks = 0;
};

// A probe plug-in that logs each parameter announcement, counts processed blocks and editor
// notifications, and records the transport state seen inside each block.
class ProbeEffect : public IEffectVST3 {
public:
    ProbeEffect() : IEffectVST3(probeConfig, HostContext{}) {
        ParamAt(0)->DefineContinuous("Gain", 0.0, -10.0, 10.0, 0.1, "dB");
        ParamAt(1)->DefineInteger("Mode", 1, 0, 3, "");
    }

    // Each announcement also turns processing on. initialize announces every parameter, so after
    // Start each block that is not bypassed reaches ProcessBlock.
    void NotifyParamChanged(int paramIndex) override {
        announced.push_back(paramIndex);
        processingEnabled = true;
    }
    // Reads the transport during the block, from the last context the host gave, then runs the
    // base routine, whose output equals its input in these tests.
    void ProcessBlock(double** inputs, double** outputs, int frames) override {
        ++blocks;
        transportInBlock = QueryTransportState();
        IEffectBase::ProcessBlock(inputs, outputs, frames);
    }
    void NotifyEditorOpened() override { ++opened; }
    void NotifyEditorClosed() override { ++closed; }
    void NotifyEditorResized() override { ++resized; }

    std::vector<int> announced;
    int blocks = 0;
    // Stays -1 until a block has run.
    int transportInBlock = -1;
    int opened = 0;
    int closed = 0;
    int resized = 0;
};

class Vst3AdapterTest : public ::testing::Test {
protected:
    // Releasing the effect must drop its count to zero, and the host and handler must be back to
    // the single reference their owners hold, so the effect kept neither.
    void TearDown() override {
        effect->terminate();
        EXPECT_EQ(effect->release(), 0u);
        EXPECT_EQ(host.references, 1u);
        EXPECT_EQ(handler.references, 1u);
    }

    // Follows the host's start order: initialize, then a 64-frame double-precision setup at 44100
    // Hz, then activation. processMode decides whether OfflineRenderActive answers true.
    void Start(int32 processMode = kRealtime) {
        ASSERT_EQ(effect->initialize(&host), kResultOk);
        ProcessSetup setup{processMode, kSample64, 64, 44100.0};
        ASSERT_EQ(effect->setupProcessing(setup), kResultOk);
        effect->setActive(true);
    }

    // One block of 64 frames of a ramp; true when the output equals the input.
    bool Process(ProcessContext* context = nullptr, ParameterChanges* changes = nullptr) {
        std::vector<double> in[2], out[2];
        double* inputs[2];
        double* outputs[2];
        for (int c = 0; c < 2; ++c) {
            in[c].resize(64);
            // Outputs start at 9.0, a value the ramp never reaches (channel 0 runs from 0 to 0.63,
            // channel 1 from -1 to -0.37). An output left untouched, or with its channels swapped,
            // therefore fails the comparison.
            out[c].assign(64, 9.0);
            for (int n = 0; n < 64; ++n)
                in[c][n] = 0.01 * n - c;
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
        // Two channels and no silence flags; the 64-bit channel pointers are filled in below.
        AudioBusBuffers inBus{2, 0, {}};
        AudioBusBuffers outBus{2, 0, {}};
        inBus.channelBuffers64 = inputs;
        outBus.channelBuffers64 = outputs;
        ProcessData data{};
        data.symbolicSampleSize = kSample64;
        data.numSamples = 64;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = changes;
        data.processContext = context;
        EXPECT_EQ(effect->process(data), kResultOk);
        return in[0] == out[0] && in[1] == out[1];
    }

    // Returns the adapter's own view type, so tests can read its list and call its hooks. The
    // result is null when the effect has no editor with a window host.
    IEffectVST3View* CreateView() {
        return static_cast<IEffectVST3View*>(effect->createView("editor"));
    }

    // InitializeAnnouncesEveryParameterOnceAndIdentifiesTheHost expects this application name to
    // give hostId 1.
    HostApplication host{u"REAPER x64"};
    ComponentHandler handler;
    // Owned through its reference count; TearDown's release must bring that count to zero.
    ProbeEffect* effect = new ProbeEffect;
};

TEST_F(Vst3AdapterTest, InitializeAnnouncesEveryParameterOnceAndIdentifiesTheHost) {
    EXPECT_EQ(effect->hostId, -1);
    ASSERT_EQ(effect->initialize(&host), kResultOk);
    // Each parameter is announced once, in index order.
    EXPECT_EQ(effect->announced, (std::vector<int>{0, 1}));
    EXPECT_EQ(effect->hostId, 1);
    // A second initialize is refused and announces nothing more.
    EXPECT_EQ(effect->initialize(&host), kResultFalse);
    EXPECT_EQ(effect->announced.size(), 2u);
}

TEST_F(Vst3AdapterTest, HostWithoutApplicationStaysUnidentified) {
    ASSERT_EQ(effect->initialize(nullptr), kResultOk);
    // Without a host application no host is identified, yet the parameters are still there.
    EXPECT_EQ(effect->hostId, -1);
    EXPECT_EQ(effect->getParameterCount(), 3);
}

TEST_F(Vst3AdapterTest, BypassCopiesWithoutTheProcessingRoutine) {
    Start();
    EXPECT_TRUE(Process());
    EXPECT_EQ(effect->blocks, 1);
    ParameterChanges changes;
    // 0.7 turns bypass on: the output still equals the input, but the block count stays at 1, so
    // the processing routine was skipped.
    changes.Add(IEffectVST3::bypassId, {{0, 0.7}});
    EXPECT_TRUE(Process(nullptr, &changes));
    EXPECT_EQ(effect->blocks, 1);
    // A new processing setup clears bypass, as the last line checks.
    ProcessSetup setup{kRealtime, kSample64, 64, 44100.0};
    effect->setupProcessing(setup);
    EXPECT_FALSE(effect->bypassed);
}

TEST_F(Vst3AdapterTest, TransportFollowsTheLastContextGiven) {
    Start();
    // Before any context arrives: stopped, tempo 0 and no offline rendering.
    EXPECT_EQ(effect->QueryTransportState(), 0);
    EXPECT_EQ(effect->CurrentTempo(), 0.0);
    EXPECT_FALSE(effect->OfflineRenderActive());

    ProcessContext context{};
    context.state = kPlaying | kCycleActive;
    context.tempo = 120.0;
    // 2^32 + 5 samples. The TransportInfo position below keeps all of it, while
    // CurrentSamplePosition answers 5, the low 32 bits.
    context.projectTimeSamples = (int64{1} << 32) + 5;
    context.projectTimeMusic = 8.0;
    context.cycleEndMusic = 16.0;
    context.timeSigNumerator = 3;
    context.timeSigDenominator = 4;
    Process(&context);
    // kPlaying with a cycle active reads as transport state 1 inside the block.
    EXPECT_EQ(effect->transportInBlock, 1);
    // A block without a context keeps the last context's transport.
    Process();
    EXPECT_EQ(effect->transportInBlock, 1);
    EXPECT_EQ(effect->CurrentSamplePosition(), 5);
    int numerator = 0, denominator = 0;
    effect->CurrentTimeSignature(&numerator, &denominator);
    // Both values in one number: 3 over 4 gives 34.
    EXPECT_EQ(numerator * 10 + denominator, 34);

    TransportInfo info{};
    EXPECT_TRUE(effect->QueryTransportInfo(&info));
    EXPECT_EQ(info.tempo, 120.0);
    EXPECT_EQ(info.samplePosition, context.projectTimeSamples);
    EXPECT_EQ(info.ppqPosition, 8.0);
    EXPECT_EQ(info.loopEnd, 16.0);
    EXPECT_TRUE(info.playing);

    // Recording alone reads as state 2, and QueryTransportInfo then answers false.
    context.state = kRecording;
    Process(&context);
    EXPECT_EQ(effect->transportInBlock, 2);
    EXPECT_FALSE(effect->QueryTransportInfo(&info));
}

TEST_F(Vst3AdapterTest, OfflineProcessModeIsReported) {
    Start(kOffline);
    // The kOffline mode given at setup is what OfflineRenderActive reports.
    EXPECT_TRUE(effect->OfflineRenderActive());
}

TEST_F(Vst3AdapterTest, GesturesAndLatencyReachTheComponentHandler) {
    Start();
    // Before a handler is set, a latency change only updates getLatencySamples; the handler
    // records nothing of it.
    effect->ChangeLatency(32);
    EXPECT_EQ(effect->getLatencySamples(), 32u);
    effect->setComponentHandler(&handler);
    effect->BeginParamEdit(1);
    effect->HostSetParamValue(1, 0.25);
    effect->EndParamEdit(1);
    // With the handler set, the latency change also asks for a restart, which comes last in the
    // recorded order.
    effect->ChangeLatency(64);
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"begin 1", "perform 1 0.250000", "end 1", "restart 8"}));
    EXPECT_EQ(effect->getLatencySamples(), 64u);
}

// A wheel turn is one gesture like any other: it begins, performs, and ends once, before the
// next edit begins.
TEST_F(Vst3AdapterTest, WheelGestureBeginsPerformsAndEndsBeforeTheNextEdit) {
    Start();
    effect->AttachEditor(new NullEditor);
    effect->setComponentHandler(&handler);
    // Two wheel turns on Gain make one gesture: one begin and one perform per value, with the end
    // held back.
    for (double value : {0.25, 0.5}) {
        effect->BeginWheelEdit(0);
        effect->HostSetParamValue(0, value);
        effect->BeginDelayedEditEnd(0);
    }
    // Beginning another edit ends the pending wheel gesture first. So end 0 comes before begin 1,
    // and FlushDelayedEditEnd finds nothing left to end.
    effect->BeginParamEdit(1);
    effect->EndParamEdit(1);
    effect->FlushDelayedEditEnd();
    EXPECT_EQ(handler.calls,
              (std::vector<std::string>{"begin 0", "perform 0 0.250000", "perform 0 0.500000",
                                        "end 0", "begin 1", "end 1"}));
}

TEST_F(Vst3AdapterTest, ViewsComeAndGoIndependently) {
    Start();
    effect->AttachEditor(new NullEditor);
    IEffectVST3View* first = CreateView();
    IEffectVST3View* second = CreateView();
    // Each createView makes a view of its own, listed in creation order; a release removes just
    // that view.
    EXPECT_EQ(effect->views, (std::vector<IEffectVST3View*>{first, second}));
    first->release();
    EXPECT_EQ(effect->views, (std::vector<IEffectVST3View*>{second}));
    second->release();
    EXPECT_TRUE(effect->views.empty());
}

TEST_F(Vst3AdapterTest, ViewOfAPlugInWithEditor) {
    Start();
    auto* editor = new NullEditor;
    effect->AttachEditor(editor);
    IEffectVST3View* view = CreateView();
    const std::string native = NativeViewPlatformType();
    // Picks whichever of the two platform names is not the native one.
    const char* other = native == "HWND" ? "X11EmbedWindowID" : "HWND";
    EXPECT_EQ(view->isPlatformTypeSupported(native.c_str()), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(other), kResultFalse);
    // Its address is passed as the host's parent window; NullEditor returns it as the editor
    // window.
    int parent = 0;
    // Another platform, or no window made: refused, and no editor announced as open.
    EXPECT_EQ(view->attached(&parent, other), kResultFalse);
    // A null parent does reach OpenEditorWindow (windowsOpened goes to 1) but yields no window.
    // attached therefore fails, and the effect hears of no open editor.
    EXPECT_EQ(view->attached(nullptr, native.c_str()), kResultFalse);
    EXPECT_EQ(effect->opened, 0);
    EXPECT_EQ(editor->windowsOpened, 1);
    // Removing a view whose attach failed closes nothing.
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(effect->closed, 0);
    EXPECT_EQ(editor->windowsClosed, 0);
    EXPECT_EQ(view->attached(&parent, native.c_str()), kResultOk);
    EXPECT_EQ(effect->opened, 1);
    EXPECT_EQ(editor->windowsOpened, 2);
    // getSize reports the editor's 630 by 500.
    ViewRect size{};
    EXPECT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right, 630);
    EXPECT_EQ(size.bottom, 500);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(effect->closed, 1);
    EXPECT_EQ(editor->windowsClosed, 1);
    view->release();
}

// An editor whose events come from the host's loop: while its window is open the view
// handles its descriptor and a timer of the editor's frame rate, and nothing is left
// registered once it closes or the frame goes.
TEST_F(Vst3AdapterTest, ViewRunsTheEditorFromTheHostsRunLoop) {
    Start();
    auto* editor = new NullEditor;
    // A descriptor the host's run loop must watch.
    editor->eventDescriptor = 7;
    effect->AttachEditor(editor);
    IEffectVST3View* view = CreateView();
    // A frame that records the event handlers and timers registered with it.
    RunLoopFrame frame;
    view->setFrame(&frame);
    EXPECT_TRUE(frame.eventHandlers.empty()); // nothing before a window is open
    int parent = 0;
    ASSERT_EQ(view->attached(&parent, NativeViewPlatformType()), kResultOk);
    ASSERT_EQ(frame.eventHandlers.size(), 1u);
    EXPECT_EQ(frame.eventHandlers[0].fd, 7);
    ASSERT_EQ(frame.timers.size(), 1u);
    EXPECT_EQ(frame.timers[0].milliseconds, 41u);
    // These are the calls the host's run loop would make: one readable descriptor runs the
    // editor's events once, and each timer tick reaches WindowTimerTick.
    frame.eventHandlers[0].handler->onFDIsSet(7);
    frame.timers[0].handler->onTimer();
    frame.timers[0].handler->onTimer();
    EXPECT_EQ(editor->eventRuns, 1);
    EXPECT_EQ(editor->ticks, 2);

    // Attached again without removal, then the frame changes: one registration at a time.
    ASSERT_EQ(view->attached(&parent, NativeViewPlatformType()), kResultOk);
    EXPECT_EQ(frame.eventHandlers.size(), 1u);
    RunLoopFrame other;
    // Moving to another frame takes both registrations off the old frame and makes them on the new
    // one.
    view->setFrame(&other);
    EXPECT_TRUE(frame.eventHandlers.empty());
    EXPECT_TRUE(frame.timers.empty());
    EXPECT_EQ(other.eventHandlers.size(), 1u);
    EXPECT_EQ(other.timers.size(), 1u);
    // Removal unregisters from the current frame.
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_TRUE(other.eventHandlers.empty());
    EXPECT_TRUE(other.timers.empty());
    view->setFrame(nullptr);
    // After setFrame(nullptr), each frame is back to one reference, so the view keeps neither.
    EXPECT_EQ(frame.references, 1u);
    EXPECT_EQ(other.references, 1u);

    // An editor whose platform delivers its own events registers nothing.
    editor->eventDescriptor = -1;
    view->setFrame(&frame);
    ASSERT_EQ(view->attached(&parent, NativeViewPlatformType()), kResultOk);
    EXPECT_TRUE(frame.eventHandlers.empty());
    EXPECT_TRUE(frame.timers.empty());
    view->removed();
    view->setFrame(nullptr);
    view->release();
}

TEST_F(Vst3AdapterTest, ResizeAsksTheFrameAndNotifiesOnceGranted) {
    Start();
    effect->AttachEditor(new NullEditor);
    IEffectVST3View* view = CreateView();
    effect->ResizeEditor(700, 520); // no frame yet: nothing to ask
    PlugFrame frame;
    view->setFrame(&frame);
    effect->ResizeEditor(700, 520);
    ASSERT_EQ(frame.requests.size(), 1u);
    // Width and height in one number: 700 and 520 give 700520.
    EXPECT_EQ(frame.requests[0].right * 1000 + frame.requests[0].bottom, 700520);
    // The effect hears of the resize once the frame has been asked.
    EXPECT_EQ(effect->resized, 1);
    ViewRect hostSize{0, 0, 640, 480};
    // A size the host sets through onSize does not count as a resize notification.
    view->onSize(&hostSize);
    EXPECT_EQ(effect->resized, 1);
    {
        // Asked under the lock: the frame hears of it only once the lock is let go.
        PluginLockGuard lock(effect->pluginLock);
        effect->ResizeEditor(720, 540);
        EXPECT_EQ(frame.requests.size(), 1u);
    }
    // The request held under the lock goes out when the guard's scope ends.
    ASSERT_EQ(frame.requests.size(), 2u);
    EXPECT_EQ(frame.requests[1].right * 1000 + frame.requests[1].bottom, 720540);
    view->setFrame(nullptr);
    // setFrame(nullptr) gives the frame's reference back.
    EXPECT_EQ(frame.references, 1u);
    view->release();
}

TEST_F(Vst3AdapterTest, NoViewWithoutAnEditorThatHasAWindowHost) {
    Start();
    // No editor attached means no view.
    EXPECT_EQ(CreateView(), nullptr);
    auto* editor = new NullEditor;
    editor->hasWindowHost = false;
    effect->AttachEditor(editor);
    // An editor without a window host gives no view either, and none is listed.
    EXPECT_EQ(CreateView(), nullptr);
    EXPECT_TRUE(effect->views.empty());
}

TEST_F(Vst3AdapterTest, ContextMenuComesFromTheHost) {
    Start();
    effect->AttachEditor(new NullEditor);
    effect->setComponentHandler(&handler);
    // No view exists yet, so the handler is asked for no menu.
    effect->ShowHostContextMenu(1, 10, 20);
    EXPECT_TRUE(handler.calls.empty());
    IEffectVST3View* view = CreateView();
    effect->ShowHostContextMenu(1, 10, 20);
    // With a view, the handler is asked for a menu for parameter 1 and pops it up at the given
    // point.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"menu 1"}));
    ASSERT_EQ(handler.menu.popups.size(), 1u);
    EXPECT_EQ(handler.menu.popups[0], std::make_pair(10, 20));
    // The menu is back to one reference, so the adapter kept none after showing it.
    EXPECT_EQ(handler.menu.references, 1u);
    view->release();
}

} // namespace

// A preset loaded on the UI thread (here under the plug-in's lock, as an editor would) tells
// the host to read every value again, once the lock is free.
TEST_F(Vst3AdapterTest, PresetLoadedOnTheUiThreadRestartsTheHostsValues) {
    Start();
    effect->setComponentHandler(&handler);
    // The handler runs this probe for its calls, on threads that JoinProbes waits for. A call made
    // while the lock is still held shows in callsUnderLock.
    handler.lockProbe = [this] { PluginLockGuard lock(effect->pluginLock); };
    {
        PluginLockGuard lock(effect->pluginLock);
        // LoadPreset succeeds, yet the handler hears nothing while the lock is held.
        EXPECT_TRUE(effect->LoadPreset(1));
        EXPECT_EQ(handler.calls, std::vector<std::string>{});
    }
    // Waits for the probes before reading the calls, so the deferred restart is in the list.
    handler.JoinProbes();
    EXPECT_EQ(handler.calls, std::vector<std::string>{"restart 4"});
    EXPECT_EQ(handler.callsUnderLock, 0);
}

// Gestures made under the lock (the editor's, or a value the plug-in pushes back) reach the
// handler in order once the lock is free; those made without it at once.
TEST_F(Vst3AdapterTest, GesturesUnderTheLockWaitForItsRelease) {
    Start();
    effect->setComponentHandler(&handler);
    handler.lockProbe = [this] { PluginLockGuard lock(effect->pluginLock); };
    {
        PluginLockGuard outer(effect->pluginLock);
        {
            PluginLockGuard inner(effect->pluginLock); // the lock is recursive
            // Plain 3 in Mode's 0..3 range goes out as the normalized 1.0, framed as a whole
            // gesture.
            effect->SetParameterFromPlugin(1, 3.0);
        }
        // Still nothing: the outer guard holds the lock even after the inner one lets go.
        EXPECT_EQ(handler.calls, std::vector<std::string>{});
    }
    // Made without the lock, this edit reaches the handler at once, as a lone perform after the
    // deferred gesture.
    effect->SetParameterFromEditor(0, 0.25);
    handler.JoinProbes();
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin 1", "perform 1 1.000000", "end 1",
                                                       "perform 0 0.250000"}));
    EXPECT_EQ(handler.callsUnderLock, 0);
}

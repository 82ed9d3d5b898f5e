/*
 * Binds the plug-in base to a VST3 host, with one object acting as both audio component and edit
 * controller. `initialize` identifies the host and adds buses and parameters. `setBusArrangements`
 * and `setupProcessing` fix channel counts, sample size and scratch length. `process` holds
 * `pluginLock` while it copies the transport, applies the host's parameter queues and note events,
 * attaches host buffers, runs the block and gathers the plug-in's own value changes; it reports
 * those changes only after the lock is released. Notices raised on other threads reach the
 * component handler either at once or from `DeliverRecordedNotices`, the lock's release hook.
 * State is loaded and saved whole through a `ChunkBuffer` under the lock.
 */
#include "adapters/vst3/IEffectVST3.h"

#include "adapters/vst3/IEffectVST3View.h"
#include "adapters/vst3/base/Text16.h"
#include "framework/IEditorLink.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace vst3;

namespace {

// Compared with `hostId` in `ReadWholeStream`; for this host, data from reads that report a
// failure is kept.
constexpr int hostWavelab = 28;
// Bytes asked for in each stream read, and the size of the stack buffer that read fills.
constexpr int statePiece = 128;
// Scratch buffers are never made longer than this; longer host blocks run in slices.
constexpr int32 maxBlockFrames = 1 << 16;

// Only counts 1 to 6 have an arrangement; 0, negative counts and counts above 6 give `kEmpty`.
SpeakerArrangement ArrangementFor(int channels) {
    switch (channels) {
    case 1:
        return SpeakerArr::kMono;
    case 2:
        return SpeakerArr::kStereo;
    case 3:
        return SpeakerArr::k30Music;
    case 4:
        return SpeakerArr::kBFormat;
    case 5:
        return SpeakerArr::k50;
    case 6:
        return SpeakerArr::k51;
    default:
        return SpeakerArr::kEmpty;
    }
}

// kResultFalse is how some streams say that nothing is left; only real failures count.
bool StreamFailed(tresult result) {
    return result != kResultOk && result != kResultFalse;
}

std::unique_ptr<AudioBus> MainAudioBus(const char* name, int channels) {
    return std::make_unique<AudioBus>(name, kMain, kDefaultActive, ArrangementFor(channels));
}

// Puts a new main bus of `channels` channels in place of bus 0 when it has another count.
void FitMainBus(BusList& list, const char* name, int channels) {
    // A null bus 0 is left as it is; an existing bus is replaced only on a count mismatch, and the
    // replacement is default-active.
    const Bus* bus = list.at(0);
    if (bus && bus->channelCount() != channels)
        list.replace(0, MainAudioBus(name, channels));
}

// Rejects a negative sample count, a sample size other than the one set up, and a positive bus
// count with a null array; zero inputs with a null `inputs` passes.
bool IsUsable(const ProcessData& data, int32 sampleSize) {
    return data.numSamples >= 0 && data.symbolicSampleSize == sampleSize &&
           (data.numInputs <= 0 || data.inputs) && (data.numOutputs <= 0 || data.outputs);
}

} // namespace

// The side chain is clamped to the input count, so `MainInputChannels` never goes negative; a
// config asking 4 side-chain channels of 2 inputs gets 2, leaving 0 main inputs.
IEffectVST3::IEffectVST3(const EffectConfig& config, const HostContext&)
    : IEffectBase(config, HostApiVst3),
      sideChainChannels(std::clamp(config.sideChainChannels, 0, InputChannelCount())) {
    inputBusNames.push_back("Main Input");
    if (sideChainChannels > 0)
        inputBusNames.push_back("Aux Input");
    if (isInstrument) {
        // One output bus per channel pair, rounded up: 5 output channels give "Output 1" to
        // "Output 3".
        for (int pair = 1; pair <= (OutputChannelCount() + 1) / 2; ++pair) {
            char name[32];
            std::snprintf(name, sizeof name, "Output %i", pair);
            outputBusNames.push_back(name);
        }
    } else {
        outputBusNames.push_back("Output");
    }
    // Every channel starts connected; each `process` call reconnects them to match the buses the
    // host passes.
    ConnectInputChannels(0, InputChannelCount(), true);
    ConnectOutputChannels(0, OutputChannelCount(), true);
    // All three vectors are indexed by parameter index, which is also the `ParamID` given to the
    // host.
    changedInBlock.assign(params.size(), 0);
    valuesBeforeLoad.assign(params.size(), 0.0);
    outgoing.resize(params.size());
    pluginLock.SetReleaseHook(&IEffectVST3::DeliverRecordedNotices, this);
}

// An editor still open is closed, and a pending wheel gesture ended, while the host can still
// be told; whatever is released after that has no host left to tell.
IEffectVST3::~IEffectVST3() {
    CloseEditorForShutdown();
    pluginLock.SetReleaseHook(nullptr, nullptr);
}

bool IEffectVST3::OfflineRenderActive() {
    return processSetup.processMode == kOffline;
}

int IEffectVST3::QueryTransportState() {
    // Playing wins over recording: a state with both bits set gives 1.
    if (processContext.state & kPlaying)
        return 1;
    return (processContext.state & kRecording) ? 2 : 0;
}

bool IEffectVST3::QueryTransportInfo(TransportInfo* info) {
    // Read before the null check so a null `info` still yields the loop flag.
    const bool looping = processContext.state & kCycleActive;
    if (!info)
        return looping;
    info->tempo = processContext.tempo;
    info->samplePosition = processContext.projectTimeSamples;
    info->ppqPosition = processContext.projectTimeMusic;
    info->lastBarPosition = processContext.barPositionMusic;
    info->loopStart = processContext.cycleStartMusic;
    info->loopEnd = processContext.cycleEndMusic;
    info->numerator = processContext.timeSigNumerator;
    info->denominator = processContext.timeSigDenominator;
    info->playing = processContext.state & kPlaying;
    info->looping = looping;
    return looping;
}

// A pending wheel gesture ends before another edit begins, so every edit the host sees is
// closed before the next one opens.
void IEffectVST3::BeginParamEdit(int paramIndex) {
    FlushDelayedEditEnd();
    TellHost(HostNotice::BeginEdit, paramIndex);
}

// A wheel turn on the parameter whose gesture is still pending continues that gesture.
void IEffectVST3::BeginWheelEdit(int paramIndex) {
    PluginLockGuard lock(pluginLock);
    if (paramIndex != pendingWheelParam) {
        FlushDelayedEditEnd();
        TellHost(HostNotice::BeginEdit, paramIndex);
    }
}

void IEffectVST3::HostSetParamValue(int paramIndex, double normalised) {
    TellHost(HostNotice::PerformEdit, paramIndex, normalised);
}

void IEffectVST3::EndParamEdit(int paramIndex) {
    TellHost(HostNotice::EndEdit, paramIndex);
}

// Called after a preset was loaded: a host keeps showing and automating the values it knows
// until it is told of the new ones.
void IEffectVST3::HostNotifyProgramChanged() {
    TellHost(HostNotice::ProgramChanged, -1);
}

void IEffectVST3::TellHost(HostNotice::Kind kind, int paramIndex, double value) {
    // On the processing thread nothing reaches the component handler here; only the flags that
    // `CollectBlockChanges` reads are set. `BeginEdit` and `EndEdit` are dropped.
    if (OnProcessingThread()) {
        // Gestures have no place in the output queues; the values they carry do.
        if (kind == HostNotice::PerformEdit && ParamAt(paramIndex)) {
            changedInBlock[static_cast<size_t>(paramIndex)] = 1;
        } else if (kind == HostNotice::ProgramChanged) {
            for (size_t i = 0; i < params.size(); ++i)
                if (params[i].NormalizedValue() != valuesBeforeLoad[i])
                    changedInBlock[i] = 1;
        }
        return;
    }
    // When the notice is not deferred, it goes to the host from this thread at once.
    if (!DeferHostNotice(kind, paramIndex, value))
        DeliverToHost({kind, paramIndex, value, 0});
}

void IEffectVST3::DeliverToHost(const HostNotice& notice) {
    // `ProgramChanged` carries -1, which is never used as an id because that case restarts the
    // component instead.
    const ParamID id = static_cast<ParamID>(notice.paramIndex);
    switch (notice.kind) {
    case HostNotice::BeginEdit:
        beginEdit(id);
        break;
    case HostNotice::PerformEdit:
        performEdit(id, notice.value);
        break;
    case HostNotice::EndEdit:
        endEdit(id);
        break;
    case HostNotice::ProgramChanged:
        // Without a component handler the program-change notice is dropped.
        if (componentHandler)
            componentHandler->restartComponent(kParamValuesChanged);
        break;
    }
}

// Runs whenever a thread lets go of its outermost hold on pluginLock. One notice at a time:
// a host that calls back into the plug-in from a notice releases the lock again, and the
// notices delivered from there must still follow the one in hand.
void IEffectVST3::DeliverRecordedNotices(void* self) {
    auto* plugin = static_cast<IEffectVST3*>(self);
    HostNotice notice{};
    while (plugin->TakeHostNotices(&notice, 1) == 1) {
        plugin->DeliverToHost(notice);
    }
    // `exchange` takes the size and clears the slot in one step, so a size stored meanwhile is
    // either taken here or left for the next release. Only one size is held, so the last one asked
    // for wins. Example: 800x600 is stored as (800 << 32) | 600 and split back into 800 and 600.
    const int64_t size = plugin->pendingResize.exchange(-1);
    if (size >= 0)
        plugin->AskFrameToResize(static_cast<int>(size >> 32), static_cast<int>(size & 0xFFFFFFFF));
}

// The values the plug-in set during the block, with pluginLock held.
int IEffectVST3::CollectBlockChanges() {
    // `count` never exceeds `params.size()`, the length of `outgoing`. Flags are cleared as they
    // are read, so the next block starts empty, and changes come out in ascending parameter order.
    int count = 0;
    for (size_t i = 0; i < changedInBlock.size(); ++i) {
        if (changedInBlock[i] == 0)
            continue;
        changedInBlock[i] = 0;
        outgoing[static_cast<size_t>(count++)] = {static_cast<ParamID>(i),
                                                  params[i].NormalizedValue()};
    }
    return count;
}

// One point at the start of the block per changed parameter, after pluginLock is released.
void IEffectVST3::ReportBlockChanges(IParameterChanges* changes, int count) {
    // With a null changes list nothing is reported for the block, and the flags have already been
    // cleared.
    for (int i = 0; i < count && changes; ++i) {
        int32 queueIndex = 0;
        IParamValueQueue* queue = changes->addParameterData(outgoing[i].id, queueIndex);
        int32 pointIndex = 0;
        // Offset 0 places every reported value at the start of the block.
        if (queue)
            queue->addPoint(0, outgoing[i].value, pointIndex);
    }
}

int IEffectVST3::CurrentSamplePosition() {
    // Keeps the low 32 bits of the 64-bit position, read as a signed int.
    return static_cast<int>(static_cast<uint32_t>(processContext.projectTimeSamples));
}

double IEffectVST3::CurrentTempo() {
    return processContext.tempo;
}

void IEffectVST3::CurrentTimeSignature(int* numerator, int* denominator) {
    if (numerator)
        *numerator = processContext.timeSigNumerator;
    if (denominator)
        *denominator = processContext.timeSigDenominator;
}

void IEffectVST3::ChangeLatency(int samples) {
    IEffectBase::ChangeLatency(samples);
    // `kLatencyChanged` asks the host to query `getLatencySamples` again.
    if (componentHandler)
        componentHandler->restartComponent(kLatencyChanged);
}

tresult IEffectVST3::initialize(FUnknown* context) try {
    const tresult result = SingleComponentEffect::initialize(context);
    // The host is identified and `NotifyHostConnected` called even when the base initialize fails;
    // buses and parameters are added only on success.
    IdentifyHostOf(context);
    if (result == kResultOk) {
        AddBuses();
        AddParameters();
    }
    NotifyHostConnected();
    return result;
} catch (...) {
    return kInternalError;
}

void IEffectVST3::IdentifyHostOf(FUnknown* context) {
    IPtr<IHostApplication> application;
    QueryInterface(context, application);
    if (!application)
        return;
    // Zeroed so that a host which writes no name still gives a terminated string.
    String128 wide = {};
    application->getName(wide);
    char name[kText128Length + 1];
    NarrowText(name, wide);
    IdentifyHost(name, 0);
}

void IEffectVST3::AddBuses() {
    const int mainInputs = MainInputChannels();
    if (mainInputs >= 1 && mainInputs <= 6)
        audioInputs.append(MainAudioBus(inputBusNames[0].c_str(), mainInputs));
    if (isInstrument) {
        // Every instrument output bus is stereo, one for each name made in the constructor.
        for (const std::string& name : outputBusNames)
            audioOutputs.append(MainAudioBus(name.c_str(), 2));
    } else {
        audioOutputs.append(MainAudioBus(outputBusNames[0].c_str(), OutputChannelCount()));
    }
    if (sideChainChannels > 0) {
        sideChainChannels = std::min(sideChainChannels, 2);
        // The aux bus is created without the default-active flag; `AttachInputs` feeds it only
        // once the host activates it.
        audioInputs.append(std::make_unique<AudioBus>(inputBusNames[1].c_str(), kAux, 0,
                                                      ArrangementFor(sideChainChannels)));
    }
    if (midiMode != 0)
        eventInputs.append(std::make_unique<EventBus>("MIDI Input", kMain, kDefaultActive, 1));
}

tresult IEffectVST3::terminate() try {
    CloseEditorForShutdown();
    views.clear();
    unitNames.clear();
    return SingleComponentEffect::terminate();
} catch (...) {
    return kInternalError;
}

tresult IEffectVST3::getControllerClassId(TUID) {
    return kNotImplemented;
}

tresult IEffectVST3::setIoMode(int32) {
    return kNotImplemented;
}

tresult IEffectVST3::getRoutingInfo(RoutingInfo&, RoutingInfo&) {
    return kNotImplemented;
}

tresult IEffectVST3::setActive(TBool state) try {
    NotifyRunning(state != 0);
    return kResultOk;
} catch (...) {
    return kInternalError;
}

tresult IEffectVST3::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                        SpeakerArrangement* outputs, int32 numOuts) try {
    // Null arrays or zero buses are refused before any channel is touched.
    if (!inputs || !outputs || numIns < 1 || numOuts < 1)
        return kResultFalse;
    // Channels are disconnected first and stay so on a refusal, until `process` attaches buffers
    // again.
    ConnectInputChannels(0, InputChannelCount(), false);
    ConnectOutputChannels(0, OutputChannelCount(), false);
    // Only bus 0 of each direction sets the main channel counts that `AcceptsChannelCounts`
    // judges.
    const int inputCount = getChannelCount(inputs[0]);
    const int outputCount = getChannelCount(outputs[0]);
    if (!AcceptsChannelCounts(inputCount, outputCount))
        return kResultFalse;
    FitMainBus(audioInputs, "Input", inputCount);
    FitMainBus(audioOutputs, "Output", outputCount);
    // Without a side chain exactly one input bus is accepted, with one exactly two; the main buses
    // have already been refitted when the bus count is refused.
    if (sideChainChannels == 0)
        return numIns == 1 ? kResultOk : kResultFalse;
    if (numIns != 2)
        return kResultFalse;
    const int auxCount = getChannelCount(inputs[1]);
    const Bus* aux = audioInputs.at(1);
    // A replaced aux bus is again created inactive.
    if (aux && aux->channelCount() != auxCount)
        audioInputs.replace(
            1, std::make_unique<AudioBus>("Sidechain Input", kAux, 0, ArrangementFor(auxCount)));
    return kResultOk;
} catch (...) {
    return kInternalError;
}

tresult IEffectVST3::canProcessSampleSize(int32 symbolicSampleSize) {
    // Both sizes are accepted; the one stored in `processSetup` chooses which buffer pointers are
    // attached.
    return symbolicSampleSize == kSample32 || symbolicSampleSize == kSample64 ? kResultOk
                                                                              : kResultFalse;
}

uint32 IEffectVST3::getLatencySamples() {
    // A negative latency is reported as 0.
    return static_cast<uint32>(std::max(latencySamples, 0));
}

tresult IEffectVST3::setupProcessing(ProcessSetup& setup) try {
    // Both checks run before any state changes, so a refused setup keeps the previous one.
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultOk)
        return kResultFalse;
    if (setup.maxSamplesPerBlock < 1)
        return kInvalidArgument;
    bypassed = false;
    sampleRate = setup.sampleRate;
    // A host maximum of 100000 frames gives scratch buffers of 65536.
    ResizeBlockBuffers(std::min(setup.maxSamplesPerBlock, maxBlockFrames));
    ResetProcessing();
    // Stored last; `process` and the buffer attachment read its sample size and `processMode`.
    processSetup = setup;
    return kResultOk;
} catch (...) {
    return kInternalError;
}

tresult IEffectVST3::setProcessing(TBool) {
    return kNotImplemented;
}

tresult IEffectVST3::process(ProcessData& data) try {
    // Refused while `blockSize` is not positive.
    if (blockSize <= 0)
        return kNotInitialized;
    if (!IsUsable(data, processSetup.symbolicSampleSize))
        return kInvalidArgument;
    int changed = 0;
    {
        PluginLockGuard lock(pluginLock);
        // While this flag is set on the thread holding the lock, `TellHost` records into
        // `changedInBlock` instead of calling the host.
        inProcess = true;
        if (data.processContext)
            processContext = *data.processContext;
        ApplyParameterChanges(data.inputParameterChanges);
        if (midiMode != 0)
            HandleEvents(data.inputEvents);
        AttachInputs(data);
        AttachOutputs(data);
        if (bypassed)
            RunBypassedBlock(data.numSamples);
        else
            RunBlock(data.numSamples);
        changed = CollectBlockChanges();
        inProcess = false;
    }
    // The changes were gathered under the lock, and `outgoing` is read after its release.
    ReportBlockChanges(data.outputParameterChanges, changed);
    return kResultOk;
} catch (...) {
    return kInternalError;
}

// Every queue counts with its last point only, applied before the audio of the block.
void IEffectVST3::ApplyParameterChanges(IParameterChanges* changes) {
    // A null changes list counts as zero queues.
    const int32 count = changes ? changes->getParameterCount() : 0;
    for (int32 i = 0; i < count; ++i) {
        IParamValueQueue* queue = changes->getParameterData(i);
        const int32 points = queue ? queue->getPointCount() : 0;
        int32 offset = 0;
        ParamValue value = 0;
        // A queue with points 0.2 at offset 0 and 0.7 at offset 256 applies only 0.7, for the
        // whole block.
        if (points > 0 && queue->getPoint(points - 1, offset, value) == kResultOk)
            ApplyHostValue(queue->getParameterId(), value);
    }
}

void IEffectVST3::ApplyHostValue(ParamID id, double value) {
    // NaN is ignored and other values are clamped, so 1.3 becomes 1.0.
    if (std::isnan(value))
        return;
    value = std::clamp(value, 0.0, 1.0);
    if (id == bypassId) {
        // Exactly 0.5 means not bypassed.
        bypassed = value > 0.5;
    } else if (id == presetId) {
        // Snapshot compared by `TellHost` when the preset load reports a program change.
        for (size_t i = 0; i < params.size(); ++i)
            valuesBeforeLoad[i] = params[i].NormalizedValue();
        LoadPreset(PresetIndexFor(value));
    } else if (PlugParam* param = ParamAt(static_cast<int>(id))) {
        param->SetFromNormalized(value);
        if (editor)
            editor->ShowParamValue(static_cast<int>(id), value, true);
        NotifyParamChanged(static_cast<int>(id));
    }
}

void IEffectVST3::HandleEvents(IEventList* events) {
    const int32 count = events ? events->getEventCount() : 0;
    for (int32 i = 0; i < count; ++i) {
        Event event{};
        if (events->getEvent(i, event) != kResultOk)
            continue;
        MidiMessage message{event.sampleOffset, 0, 0, 0};
        if (event.type == kNoteOnEvent) {
            // Velocity is clamped, then scaled with truncation: 0.5 becomes 63.
            const float velocity = std::clamp(event.noteOn.velocity, 0.0f, 1.0f);
            // The channel is masked to 4 bits and the pitch to 7, so they fit the status and data
            // bytes.
            message.status = static_cast<uint8_t>(0x90 | (event.noteOn.channel & 0x0F));
            message.data1 = static_cast<uint8_t>(event.noteOn.pitch & 0x7F);
            message.data2 = static_cast<uint8_t>(velocity * 127);
        } else if (event.type == kNoteOffEvent) {
            // A note-off is sent with velocity 0.
            message.status = static_cast<uint8_t>(0x80 | (event.noteOff.channel & 0x0F));
            message.data1 = static_cast<uint8_t>(event.noteOff.pitch & 0x7F);
        } else {
            // Event types other than note on and note off are skipped.
            continue;
        }
        HandleMidiMessage(&message);
    }
}

// Connects the channels `first` .. `first + count - 1` that the host bus carries, gives them
// its buffers and disconnects the rest of the range.
void IEffectVST3::AttachInputBus(const AudioBusBuffers& bus, int first, int count) {
    // A bus of 1 channel on a range of 2 connects 1 and disconnects the other.
    const int carried = std::clamp(bus.numChannels, 0, count);
    ConnectInputChannels(first, carried, true);
    ConnectInputChannels(first + carried, count - carried, false);
    if (processSetup.symbolicSampleSize == kSample64)
        AttachInputBuffers(first, carried, bus.channelBuffers64);
    else
        AttachInputBuffers(first, carried, const_cast<const float* const*>(bus.channelBuffers32));
}

void IEffectVST3::AttachInputs(const ProcessData& data) {
    // With no input buses, the input connections stay as the last block left them.
    if (data.numInputs < 1)
        return;
    const int mainInputs = MainInputChannels();
    AttachInputBus(data.inputs[0], 0, mainInputs);
    if (sideChainChannels == 0)
        return;
    const Bus* aux = audioInputs.at(1);
    // The side chain counts only when the plug-in's own aux bus is active and the host passed a
    // second bus.
    const bool sideChainActive = aux && aux->isActive() && data.numInputs > 1;
    if (sideChainActive) {
        AttachInputBus(data.inputs[1], mainInputs, sideChainChannels);
    } else {
        ConnectInputChannels(mainInputs, sideChainChannels, false);
        // Scratch is zeroed once, on the block where the side chain goes inactive, so old
        // side-chain samples are not read on later blocks.
        if (sideChainWasActive)
            for (int i = mainInputs; i < InputChannelCount(); ++i)
                std::fill(inputPorts[i].scratch.begin(), inputPorts[i].scratch.end(), 0.0);
    }
    sideChainWasActive = sideChainActive;
}

// Output buses take the plug-in's output channels in order; a bus the host deactivated
// leaves its channels unconnected, so its buffers are not written.
void IEffectVST3::AttachOutputs(const ProcessData& data) {
    int first = 0;
    for (int32 j = 0; j < data.numOutputs; ++j) {
        const AudioBusBuffers& bus = data.outputs[j];
        // Each bus's count is capped at the plug-in's output channel total.
        const int count = std::clamp(bus.numChannels, 0, OutputChannelCount());
        const Bus* own = audioOutputs.at(j);
        ConnectOutputChannels(first, count, own && own->isActive());
        // Everything past this bus's range is disconnected; the next bus reconnects its own part.
        ConnectOutputChannels(first + count, OutputChannelCount(), false);
        if (processSetup.symbolicSampleSize == kSample64)
            AttachOutputBuffers(first, count, bus.channelBuffers64);
        else
            AttachOutputBuffers(first, count, bus.channelBuffers32);
        // The start advances by each bus's channel count and is capped at the total output
        // channels.
        first = std::min(first + count, OutputChannelCount());
    }
}

uint32 IEffectVST3::getTailSamples() {
    // A negative tail is reported as 0.
    return static_cast<uint32>(std::max(tailSamples, 0));
}

// A stream that fails before its end leaves the parameters as they were.
tresult IEffectVST3::loadComponentState(IBStream* state) try {
    if (!state)
        return kInvalidArgument;
    PluginLockGuard lock(pluginLock);
    ChunkBuffer chunk;
    if (!ReadWholeStream(state, chunk))
        return kResultFalse;
    // A negative result means the state could not be read; otherwise it is the offset where the
    // state ended.
    const int end = ReadState(&chunk, 0);
    RefreshEditorFromParams();
    if (end < 0)
        return kResultFalse;
    // After seeking past the consumed state, a probe read fails the load only on a real stream
    // failure; an empty answer is accepted.
    state->seek(end, kIBSeekSet, nullptr);
    char trailing[4];
    int32 trailingRead = 0;
    return StreamFailed(state->read(trailing, sizeof trailing, &trailingRead)) ? kResultFalse
                                                                               : kResultOk;
} catch (...) {
    return kInternalError;
}

// Reads until a read delivers nothing, whatever that read reports: some streams report a
// failure once they are at their end. A failure on a read that delivers data means the stream
// broke off. WaveLab's streams report failures on reads that deliver data, so for it the data
// counts and reading goes on.
bool IEffectVST3::ReadWholeStream(IBStream* state, ChunkBuffer& chunk) const {
    char piece[statePiece];
    for (;;) {
        int32 delivered = 0;
        const bool failed = StreamFailed(state->read(piece, statePiece, &delivered));
        // Guards against a stream reporting more bytes than were asked for, or a negative count.
        delivered = std::clamp(delivered, 0, statePiece);
        if (delivered == 0)
            return true;
        if (failed && hostId != hostWavelab)
            return false;
        chunk.AppendBytes(piece, delivered);
    }
}

tresult IEffectVST3::saveComponentState(IBStream* state) try {
    if (!state)
        return kInvalidArgument;
    PluginLockGuard lock(pluginLock);
    ChunkBuffer chunk;
    // When the state cannot be written, only a 4-byte bypass flag goes to the stream and the save
    // still reports failure.
    if (!WriteState(&chunk)) {
        int32 bypassFlag = bypassed ? 1 : 0;
        state->write(&bypassFlag, sizeof bypassFlag, nullptr);
        return kResultFalse;
    }
    int32 written = 0;
    // Only the kind of result decides; the written byte count is not checked.
    return StreamFailed(state->write(chunk.Data(), chunk.Size(), &written)) ? kResultFalse
                                                                            : kResultOk;
} catch (...) {
    return kInternalError;
}

FUnknown* IEffectVST3::FindInterface(const TUID iid) {
    // `IUnitInfo` is answered here; every other interface id goes to the base.
    if (IUnitInfo::iid.Matches(iid))
        return static_cast<IUnitInfo*>(this);
    return SingleComponentEffect::FindInterface(iid);
}

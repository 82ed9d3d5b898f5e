/*
 * Adapts the plug-in base to a VST 2.4 host. The host calls the static procedures stored in the
 * effect record. Each one finds the instance through the record's object pointer and turns any
 * exception into a neutral answer. For most dispatcher opcodes it then takes pluginLock and lets
 * Dispatch route the opcode to a handler. In the other direction, edits, automation and program
 * changes go through TellHost, which either calls the host straight away or records the notice for
 * DeliverRecordedNotices to send when the outermost lock hold ends. Time, tempo and host identity
 * are asked of the host callback on demand, and state chunks are built in member buffers that
 * outlive the GetChunk call.
 */
#include "adapters/vst2/IEffectVST2.h"

#include "framework/IEditorLink.h"
#include "framework/TextCopy.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

using Lock = PluginLockGuard;

// Answer to effGetVstVersion.
constexpr VstInt32 vstVersion = 2400;
// Answer to effIdentify.
constexpr VstInt32 identifyAnswer = FourCharCode("NvEf");
// Answer returned by every VendorSpecific case that handles its request.
constexpr VstIntPtr vendorSpecificAnswer = 0xBEEF;
// Scratch buffers are never made longer than this; longer host blocks run in slices.
constexpr VstIntPtr maxBlockFrames = 1 << 16;
// Parameter names, labels and value texts go into buffers of the extended size, 32 bytes:
// the documented 8 bytes are too short for names such as "Middle Lufs Target", and hosts
// give at least 32 in practice.
constexpr int paramTextSize = kVstExtMaxParamStrLen;
// The largest state this plug-in writes is a few kilobytes; larger chunks are refused.
constexpr VstIntPtr maxChunkBytes = 64 * 1024;

// The host's vendor version as 0xMMMMmmpp. Hosts send it in decimal, either as
// major x 10000 + minor x 100 + patch (80005 for 8.0.5, the plug-in's own form) or, with a
// one-digit major, as major x 1000 + minor x 100 + patch (8005 for 8.0.5).
int VersionCodeFromDecimal(VstIntPtr decimal) {
    // Negative values and values above INT_MAX cannot be split into fields and give 0, the same as
    // an unknown version.
    if (decimal < 0 || decimal > INT_MAX) {
        return 0;
    }
    // Worked through: 81203 takes the 10000 unit and gives major 8, minor 1203 / 100 = 12 and
    // patch 3, so 0x00080C03; 8005 takes the 1000 unit and gives major 8, minor 0 and patch 5.
    const VstIntPtr majorUnit = decimal < 10000 ? 1000 : 10000;
    // The mask keeps the major within the 16 bits above minor and patch.
    const auto major = static_cast<unsigned>(decimal / majorUnit) & 0xffffu;
    const auto minor = static_cast<unsigned>(decimal % majorUnit / 100);
    const auto patch = static_cast<unsigned>(decimal % 100);
    return static_cast<int>(major << 16 | minor << 8 | patch);
}

// Only the counts 0, 1 and 2 have a named arrangement; any larger count is reported as
// user-defined.
VstInt32 ArrangementType(int channels) {
    switch (channels) {
    case 0:
        return kSpeakerArrEmpty;
    case 1:
        return kSpeakerArrMono;
    case 2:
        return kSpeakerArrStereo;
    default:
        return kSpeakerArrUserDefined;
    }
}

// Always passes the host's buffer size, so a long text is cut to fit rather than overrunning the
// buffer.
void CopyToHost(void* out, int size, const char* text) {
    CopyText(static_cast<char*>(out), static_cast<size_t>(size), text);
}

// The i-th entry of a host's event list. The record declares two entries and the host
// allocates as many as it sends, so the entries are read from the list's address rather
// than through the declared array.
const VstEvent* EventAt(const VstEvents* events, int i) {
    // The events array starts 16 bytes into the record (the layout is asserted in the interface
    // header).
    const auto* list = reinterpret_cast<const unsigned char*>(events) + offsetof(VstEvents, events);
    const VstEvent* event = nullptr;
    // Entry i lies i × 8 bytes further on. Copying the pointer bytes means the declared
    // two-element array is never indexed past its end.
    std::memcpy(&event, list + static_cast<size_t>(i) * sizeof event, sizeof event);
    return event;
}

// No exception leaves through the functions the host calls: a failed call answers `fallback`.
template <typename Result, typename Call> Result Guarded(Result fallback, Call call) {
    // Every exception type is caught, including those not derived from std::exception.
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}

IEffectVST2* PluginOf(AEffect* e) {
    // A null record, or one whose object was never set, gives null, and the callers then answer 0.
    return e ? static_cast<IEffectVST2*>(e->object) : nullptr;
}

// The number of channels an arrangement asks for, within what the plug-in has.
int ArrangedChannels(const VstSpeakerArrangement* arrangement, int channels) {
    // The host's count is clamped to 0..channels. For example, −1 gives 0 and 6 on a 4-channel
    // plug-in gives 4.
    return std::clamp(static_cast<int>(arrangement->numChannels), 0, channels);
}

} // namespace

IEffectVST2::IEffectVST2(const EffectConfig& config, const HostContext& host)
    : IEffectBase(config, HostApiVst2), hostCallback(host.hostCallback) {
    // FillEffect runs first so that the record's object pointer is set before anything could reach
    // the host.
    FillEffect();
    inputArrangement.type = ArrangementType(InputChannelCount());
    inputArrangement.numChannels = InputChannelCount();
    outputArrangement.type = ArrangementType(OutputChannelCount());
    outputArrangement.numChannels = OutputChannelCount();
    // Every channel starts connected; ApplyHostQuirks and SetSpeakerArrangement can disconnect
    // channels later.
    ConnectInputChannels(0, InputChannelCount(), true);
    ConnectOutputChannels(0, OutputChannelCount(), true);
    // Scratch buffers for 1024 frames are in place before the host sends any block size.
    ResizeBlockBuffers(1024);
    // From this point, every release of the outermost hold on pluginLock sends the notices
    // recorded while it was held.
    pluginLock.SetReleaseHook(&IEffectVST2::DeliverRecordedNotices, this);
}

// Whatever is released from here on has no host left to tell.
IEffectVST2::~IEffectVST2() {
    // Closes the editor before the release hook is cleared.
    CloseEditorForShutdown();
    pluginLock.SetReleaseHook(nullptr, nullptr);
}

void IEffectVST2::FillEffect() {
    effect.magic = kEffectMagic;
    // These entries let the host reach the instance. Each one goes back to it through
    // effect.object, which is set below.
    effect.dispatcher = &DispatcherProc;
    effect.process = &ProcessProc;
    effect.setParameter = &SetParameterProc;
    effect.getParameter = &GetParameterProc;
    effect.processReplacing = &ProcessReplacingProc;
    effect.processDoubleReplacing = &ProcessDoubleReplacingProc;
    // Hosts are never told of fewer than one program.
    effect.numPrograms = std::max(1, PresetCount());
    effect.numParams = ParamCount();
    effect.numInputs = InputChannelCount();
    effect.numOutputs = OutputChannelCount();
    effect.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing;
    if (usesChunks) {
        effect.flags |= effFlagsProgramChunks;
    }
    if (AcceptsChannelCounts(1, -1)) {
        effect.flags |= effFlagsCanMono;
    }
    if (isInstrument) {
        effect.flags |= effFlagsIsSynth;
    }
    effect.initialDelay = latencySamples;
    effect.ioRatio = 1.0f;
    effect.object = this;
    effect.uniqueID = uniqueId;
    // The record and effGetVendorVersion report the same VersionNumber(true).
    effect.version = VersionNumber(true);
}

AEffect* IEffectVST2::HostEffect() {
    // With no presets, one empty preset is added so that AddDefaultPresets has a slot to name.
    if (PresetCount() == 0) {
        presets.emplace_back();
        AddDefaultPresets("Default", 1);
    }
    // Recounted because the presets may have changed since FillEffect set this value.
    effect.numPrograms = std::max(1, PresetCount());
    return &effect;
}

// Host callback and the base operations that use it.

VstIntPtr IEffectVST2::CallHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    // With no callback, every host query answers 0. The time queries then read 0 as "no time
    // info", and SendEvent reports failure.
    return hostCallback ? hostCallback(&effect, opcode, index, value, ptr, opt) : 0;
}

const VstTimeInfo* IEffectVST2::QueryTimeInfo(VstInt32 wantedFlags) {
    // The host returns a pointer to its own record in the integer result. Zero becomes null, which
    // every caller checks.
    return reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, wantedFlags));
}

int IEffectVST2::QueryTransportState() {
    const VstTimeInfo* time = QueryTimeInfo(0);
    if (!time) {
        return 0;
    }
    // Playing takes precedence over recording: a host reporting both flags gives 1.
    if (time->flags & kVstTransportPlaying) {
        return 1;
    }
    return (time->flags & kVstTransportRecording) ? 2 : 0;
}

int IEffectVST2::CurrentSamplePosition() {
    const VstTimeInfo* time = QueryTimeInfo(0);
    // The negated comparison also rejects NaN, because NaN >= 0 is false.
    if (!time || !(time->samplePos >= 0.0)) {
        return 0;
    }
    // Adding 0.5 rounds to the nearest frame (1023.6 gives 1024). The min keeps huge positions
    // from overflowing the int conversion.
    return static_cast<int>(std::min(time->samplePos + 0.5, static_cast<double>(INT_MAX)));
}

double IEffectVST2::CurrentTempo() {
    const VstTimeInfo* time = QueryTimeInfo(kVstTempoValid);
    // The tempo counts only when the host sets kVstTempoValid; a negative or NaN tempo also gives
    // 0.
    if (!time || !(time->flags & kVstTempoValid) || !(time->tempo >= 0.0)) {
        return 0.0;
    }
    return time->tempo;
}

void IEffectVST2::CurrentTimeSignature(int* numerator, int* denominator) {
    *numerator = 0;
    *denominator = 0;
    // Both outputs are already 0, so the caller gets zeros whenever the host gives no valid
    // signature.
    const VstTimeInfo* time = QueryTimeInfo(kVstTimeSigValid);
    if (time && (time->flags & kVstTimeSigValid) && time->timeSigNumerator >= 0 &&
        time->timeSigDenominator >= 0) {
        *numerator = time->timeSigNumerator;
        *denominator = time->timeSigDenominator;
    }
}

void IEffectVST2::BeginParamEdit(int paramIndex) {
    // A delayed end of an earlier edit is sent before this begin, so the host never sees
    // overlapping gestures.
    FlushDelayedEditEnd();
    TellHost(HostNotice::BeginEdit, paramIndex);
}

void IEffectVST2::BeginWheelEdit(int paramIndex) {
    // While this lock is held, TellHost records the notice, and it reaches the host when the lock
    // is released.
    Lock lock(pluginLock);
    // Repeated wheel steps on the parameter that already has a pending wheel edit add no new
    // begin; the gesture stays open.
    if (paramIndex != pendingWheelParam) {
        FlushDelayedEditEnd();
        TellHost(HostNotice::BeginEdit, paramIndex);
    }
}

void IEffectVST2::HostSetParamValue(int paramIndex, double normalised) {
    TellHost(HostNotice::PerformEdit, paramIndex, normalised);
}

void IEffectVST2::EndParamEdit(int paramIndex) {
    TellHost(HostNotice::EndEdit, paramIndex);
}

void IEffectVST2::HostNotifyProgramChanged() {
    TellHost(HostNotice::ProgramChanged, -1);
}

void IEffectVST2::TellHost(HostNotice::Kind kind, int paramIndex, double value) {
    // DeferHostNotice records the notice and returns true when it must wait for the lock to be
    // released. Otherwise the notice goes out now.
    if (!DeferHostNotice(kind, paramIndex, value)) {
        DeliverToHost({kind, paramIndex, value, 0});
    }
}

void IEffectVST2::DeliverToHost(const HostNotice& notice) {
    switch (notice.kind) {
    case HostNotice::BeginEdit:
        CallHost(audioMasterBeginEdit, notice.paramIndex);
        break;
    case HostNotice::PerformEdit:
        // The normalised value is narrowed to the float that the automate opcode carries in opt.
        CallHost(audioMasterAutomate, notice.paramIndex, 0, nullptr,
                 static_cast<float>(notice.value));
        break;
    case HostNotice::EndEdit:
        CallHost(audioMasterEndEdit, notice.paramIndex);
        break;
    case HostNotice::ProgramChanged:
        // A program change has no opcode of its own; asking the host to refresh its display stands
        // for it.
        CallHost(audioMasterUpdateDisplay);
        break;
    }
}

// Runs whenever a thread lets go of its outermost hold on pluginLock. One notice at a time:
// a host that calls back into the plug-in from a notice releases the lock again, and the
// notices delivered from there must still follow the one in hand.
void IEffectVST2::DeliverRecordedNotices(void* self) {
    auto* plugin = static_cast<IEffectVST2*>(self);
    HostNotice notice{};
    // Exactly one notice is taken per pass, so a notice recorded during a re-entrant call is
    // queued behind this one instead of jumping ahead.
    while (plugin->TakeHostNotices(&notice, 1) == 1) {
        plugin->DeliverToHost(notice);
    }
}

int IEffectVST2::GetHostId() {
    // The host is asked only while hostId is still −1.
    if (hostId == -1) {
        char product[256] = {};
        CallHost(audioMasterGetProductString, 0, 0, product);
        // Terminated by hand in case the host fills all 256 bytes.
        product[sizeof product - 1] = '\0';
        // The vendor version is asked for only when the host gave a product name; otherwise the
        // version stays 0.
        const int version =
            product[0] ? VersionCodeFromDecimal(CallHost(audioMasterGetVendorVersion)) : 0;
        IdentifyHost(product, version);
    }
    return hostId;
}

void IEffectVST2::ApplyHostQuirks() {
    // This runs once; later calls, from effOpen for example, keep the first result.
    if (quirksApplied) {
        return;
    }
    quirksApplied = true;
    const int id = GetHostId();
    // Host ids as returned by GetHostId.
    if (id == 15 || id == 17 || id == 18 || id == 20) {
        // These hosts handle no more than a stereo pair.
        ConnectInputChannels(2, InputChannelCount() - 2, false);
        if (OutputChannelCount() >= 3) {
            ConnectOutputChannels(2, OutputChannelCount() - 2, true);
        }
    }
    // The record and both arrangements are updated from the counts as they now stand, whether or
    // not a quirk applied.
    effect.numInputs = inputArrangement.numChannels = InputChannelCount();
    effect.numOutputs = outputArrangement.numChannels = OutputChannelCount();
}

// The width and height arguments are not used; the size is read back from the editor.
void IEffectVST2::ResizeEditor(int, int) {
    if (!editor) {
        return;
    }
    SetEditRectFromEditor();
    NotifyEditorResized();
}

// The editor's own size: the one its SetEditorSize has just stored.
void IEffectVST2::SetEditRectFromEditor() {
    // ERect is top, left, bottom, right, so a 600×400 editor gives {0, 0, 400, 600}.
    editRect = {0, 0, static_cast<VstInt16>(editor->EditorHeight()),
                static_cast<VstInt16>(editor->EditorWidth())};
}

void IEffectVST2::AttachEditor(IEditorLink* newEditor) {
    IEffectBase::AttachEditor(newEditor);
    // An editor without a window host is attached but not offered: no host asks for a
    // window that cannot exist.
    if (OffersEditor()) {
        effect.flags |= effFlagsHasEditor;
        SetEditRectFromEditor();
    } else {
        effect.flags &= ~effFlagsHasEditor;
    }
}

void IEffectVST2::ChangeLatency(int samples) {
    IEffectBase::ChangeLatency(samples);
    effect.initialDelay = samples;
}

bool IEffectVST2::SendEvent(VstEvent* event) {
    VstEvents events{};
    // The list exists only for the duration of the call, so the host must copy what it needs
    // before returning. The host answers 1 when it accepted the event.
    events.numEvents = 1;
    events.events[0] = event;
    return CallHost(audioMasterProcessEvents, 0, 0, &events) == 1;
}

bool IEffectVST2::SendMidiMessage(const MidiMessage* message) {
    VstMidiEvent event{};
    event.type = kVstMidiType;
    // byteSize is 32, the size asserted for VstMidiEvent.
    event.byteSize = sizeof event;
    event.deltaFrames = message->offset;
    event.midiData[0] = static_cast<char>(message->status);
    event.midiData[1] = static_cast<char>(message->data1);
    event.midiData[2] = static_cast<char>(message->data2);
    return SendEvent(reinterpret_cast<VstEvent*>(&event));
}

bool IEffectVST2::SendSysExMessage(const SysExMessage* message) {
    VstMidiSysexEvent event{};
    event.type = kVstSysExType;
    event.byteSize = sizeof event;
    event.deltaFrames = message->offset;
    event.dumpBytes = message->size;
    // The host is handed the caller's bytes without a copy; they are only needed for the length of
    // the CallHost.
    event.sysexDump = reinterpret_cast<char*>(const_cast<uint8_t*>(message->data));
    return SendEvent(reinterpret_cast<VstEvent*>(&event));
}

// Functions of the effect record.

template <typename Sample>
void IEffectVST2::ProcessHostBlock(Sample** inputs, Sample** outputs, int frames, bool accumulate) {
    Lock lock(pluginLock);
    // Every block with a non-zero midiMode repeats the request for MIDI.
    if (midiMode != 0) {
        CallHost(audioMasterWantMidi);
    }
    // A null channel array from the host leaves the buffers attached for that direction unchanged.
    if (inputs) {
        AttachInputBuffers(0, InputChannelCount(), inputs);
    }
    if (outputs) {
        AttachOutputBuffers(0, OutputChannelCount(), outputs);
    }
    if (accumulate) {
        RunAccumulatingBlock(frames);
    } else {
        RunBlock(frames);
    }
}

VstIntPtr IEffectVST2::DispatcherProc(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                      void* ptr, float opt) {
    IEffectVST2* plugin = PluginOf(e);
    if (!plugin) {
        return 0;
    }
    return Guarded<VstIntPtr>(0, [&]() -> VstIntPtr {
        // Handled before any lock is taken because Close deletes the instance. A guard held here
        // would release a lock inside freed memory.
        if (opcode == effClose) {
            plugin->Close();
            return 0;
        }
        if (opcode == effSetChunk) {
            return plugin->SetChunk(ptr, value); // locks once the copy is made
        }
        if (opcode == effGetParamName || opcode == effGetParamLabel ||
            opcode == effGetParamDisplay) {
            // Names, labels and value texts never change, and values are read atomically:
            // the formatting needs no lock.
            plugin->CopyParamText(opcode, index, static_cast<char*>(ptr));
            return 0;
        }
        // All other opcodes run under the lock, so notices recorded inside them are delivered when
        // this guard goes out of scope.
        Lock lock(plugin->pluginLock);
        return plugin->Dispatch(opcode, index, value, ptr, opt);
    });
}

float IEffectVST2::GetParameterProc(AEffect* e, VstInt32 index) {
    IEffectVST2* plugin = PluginOf(e);
    // A null plug-in or an exception reads as 0.0.
    return plugin ? Guarded(0.0f, [&] { return plugin->GetParameter(index); }) : 0.0f;
}

void IEffectVST2::SetParameterProc(AEffect* e, VstInt32 index, float value) {
    if (IEffectVST2* plugin = PluginOf(e)) {
        // The lambda returns a value only so that Guarded has a fallback type.
        Guarded(false, [&] {
            plugin->SetParameter(index, value);
            return true;
        });
    }
}

template <typename Sample>
void IEffectVST2::GuardedProcess(AEffect* e, Sample** inputs, Sample** outputs, VstInt32 frames,
                                 bool accumulate) {
    if (IEffectVST2* plugin = PluginOf(e)) {
        Guarded(false, [&] {
            plugin->ProcessHostBlock(inputs, outputs, frames, accumulate);
            return true;
        });
    }
}

void IEffectVST2::ProcessProc(AEffect* e, float** inputs, float** outputs, VstInt32 frames) {
    // The accumulating entry point, told apart from the replacing ones by `accumulate` alone.
    GuardedProcess(e, inputs, outputs, frames, true);
}

void IEffectVST2::ProcessReplacingProc(AEffect* e, float** inputs, float** outputs,
                                       VstInt32 frames) {
    GuardedProcess(e, inputs, outputs, frames, false);
}

void IEffectVST2::ProcessDoubleReplacingProc(AEffect* e, double** inputs, double** outputs,
                                             VstInt32 frames) {
    GuardedProcess(e, inputs, outputs, frames, false);
}

float IEffectVST2::GetParameter(int paramIndex) {
    Lock lock(pluginLock);
    const PlugParam* param = ParamAt(paramIndex);
    // An index ParamAt does not resolve reads as 0.
    return param ? static_cast<float>(param->NormalizedValue()) : 0.0f;
}

void IEffectVST2::SetParameter(int paramIndex, float value) {
    Lock lock(pluginLock);
    PlugParam* param = ParamAt(paramIndex);
    if (!param || std::isnan(value)) {
        return;
    }
    // A NaN is no value: the parameter keeps its own, and neither editor nor plug-in hear of
    // it. Normalised values outside 0..1 would put the plain value outside its range.
    value = std::clamp(value, 0.0f, 1.0f);
    // The editor shows the clamped value before the parameter takes it.
    if (editor) {
        editor->ShowParamValue(paramIndex, value, true);
    }
    param->SetFromNormalized(value);
    // The locked variant is used because this lock is already held here.
    NotifyParamChangedLocked(paramIndex);
}

// Dispatcher.

VstIntPtr IEffectVST2::Dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                float opt) {
    switch (opcode) {
    case effOpen:
        Open();
        return 0;
    case effSetProgram:
        // value carries the program index; out-of-range indices are filtered in SetProgram.
        SetProgram(value);
        return 0;
    case effGetProgram:
        return currentPresetIndex;
    case effSetProgramName:
        if (ptr) {
            StoreCurrentPreset(static_cast<const char*>(ptr));
        }
        return 0;
    case effGetProgramName:
        if (ptr) {
            CopyToHost(ptr, kVstMaxProgNameLen, PresetNameAt(currentPresetIndex));
        }
        return 0;
    case effSetSampleRate:
        SetSampleRate(opt);
        return 0;
    case effSetBlockSize:
        SetBlockSize(value);
        return 0;
    case effMainsChanged:
        // Mains off (value 0) also resets processing, so the next run starts from a clean state.
        NotifyRunning(value != 0);
        if (value == 0) {
            ResetProcessing();
        }
        return 0;
    case effEditGetRect:
        // The host receives the address of editRect, a member that stays valid as long as the
        // instance.
        if (!ptr || !OffersEditor()) {
            return 0;
        }
        *static_cast<ERect**>(ptr) = &editRect;
        return 1;
    case effEditOpen:
        // ptr is the host's parent window. A refusal by the editor answers 0 and sends no open
        // notice.
        if (!OffersEditor() || !editor->OpenEditorWindow(ptr)) {
            return 0;
        }
        NotifyEditorOpened();
        return 1;
    case effEditClose:
        if (!OffersEditor()) {
            return 0;
        }
        // The base hears of the close before the window goes.
        NotifyEditorClosed();
        editor->CloseEditorWindow();
        return 1;
    case effEditIdle:
        // Where the host's idle calls drive the editor (X11): its events and its tick.
        if (OffersEditor()) {
            editor->IdleWindow();
        }
        return 0;
    case effIdentify:
        return identifyAnswer;
    case effGetChunk:
        // Index 0 asks for the bank chunk, any other index for the program chunk.
        return GetChunk(index == 0, static_cast<void**>(ptr));
    case effProcessEvents:
        return ProcessEvents(static_cast<const VstEvents*>(ptr));
    case effCanBeAutomated:
        return 1;
    case effString2Parameter:
        return String2Parameter(index, static_cast<const char*>(ptr));
    case effGetProgramNameIndexed:
        if (!ptr) {
            return 0;
        }
        CopyToHost(ptr, kVstMaxProgNameLen, PresetNameAt(index));
        // Answers 1 only when the indexed preset has a non-empty name.
        return PresetNameAt(index)[0] != '\0';
    case effGetInputProperties:
    case effGetOutputProperties:
        return PinProperties(opcode == effGetInputProperties, index,
                             static_cast<VstPinProperties*>(ptr));
    case effGetPlugCategory:
        return isInstrument ? kPlugCategSynth : kPlugCategEffect;
    case effSetSpeakerArrangement:
        // The host passes the input arrangement's address in the integer value and the output
        // arrangement in ptr.
        SetSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(value),
                              static_cast<const VstSpeakerArrangement*>(ptr));
        return 1;
    case effSetBypass:
        // A non-zero value means bypass, so the plug-in is told it is not running.
        NotifyRunning(value == 0);
        return 0;
    case effGetEffectName:
    case effGetVendorString:
    case effGetProductString:
        if (!ptr) {
            return 0;
        }
        if (opcode == effGetEffectName) {
            CopyToHost(ptr, kVstMaxEffectNameLen, effectName);
        } else {
            CopyToHost(ptr, kVstMaxVendorStrLen,
                       opcode == effGetVendorString ? vendorName : productName);
        }
        return 1;
    case effGetVendorVersion:
        return VersionNumber(true);
    case effVendorSpecific:
        return VendorSpecific(index, value, ptr, opt);
    case effCanDo:
        return CanDo(static_cast<const char*>(ptr));
    case effGetVstVersion:
        return vstVersion;
    // All of these opcodes fall through to the same answer as effStartProcess.
    case effGetMidiProgramName:
    case effGetCurrentMidiProgram:
    case effGetMidiProgramCategory:
    case effHasMidiProgramsChanged:
    case effBeginSetProgram:
    case effEndSetProgram:
    case effStartProcess:
        NotifyRunning(true);
        return 0;
    case effGetMidiKeyName:
        return MidiKeyNameOf(static_cast<MidiKeyName*>(ptr));
    case effGetSpeakerArrangement:
        // Here value and ptr each point at a pointer slot that receives the address of a member
        // arrangement.
        if (value) {
            *reinterpret_cast<VstSpeakerArrangement**>(value) = &inputArrangement;
        }
        if (ptr) {
            *static_cast<VstSpeakerArrangement**>(ptr) = &outputArrangement;
        }
        return 1;
    case effStopProcess:
        NotifyRunning(false);
        return 0;
    default:
        return 0;
    }
}

// The editor goes first, while the whole plug-in still exists.
void IEffectVST2::Close() {
    // Runs outside the lock.
    CloseEditorForShutdown();
    {
        Lock lock(pluginLock);
        // The lock is released when this scope ends, so recorded notices can still reach the host
        // before the object is deleted.
        NotifyClosing();
    }
    delete this;
}

void IEffectVST2::Open() {
    // Under the dispatcher's lock, this may ask the host for its product and version.
    ApplyHostQuirks();
    // Every parameter is announced once, so the processing side starts from the current values.
    for (int i = 0; i < ParamCount(); ++i) {
        NotifyParamChanged(i);
    }
}

void IEffectVST2::SetProgram(VstIntPtr presetIndex) {
    // Edits to the current preset are saved before any switch, even when the requested index is
    // out of range and nothing is loaded.
    StoreCurrentPreset(nullptr);
    if (presetIndex >= 0 && presetIndex < PresetCount()) {
        LoadPreset(static_cast<int>(presetIndex));
    }
}

void IEffectVST2::CopyParamText(VstInt32 opcode, int paramIndex, char* out) {
    const PlugParam* param = ParamAt(paramIndex);
    if (!param || !out) {
        return;
    }
    if (opcode == effGetParamDisplay) {
        // Formats the parameter's own value into a 32-byte buffer (paramTextSize).
        param->FormatValue(param->Value(), false, out, paramTextSize);
    } else {
        CopyToHost(out, paramTextSize,
                   opcode == effGetParamName ? param->Name() : param->UnitLabel());
    }
}

void IEffectVST2::SetSampleRate(float rate) {
    // Zero, negative, NaN and infinite rates are ignored, and the previous rate stays.
    if (!(rate > 0.0f) || std::isinf(rate)) {
        return;
    }
    sampleRate = rate;
    ResetProcessing();
}

void IEffectVST2::SetBlockSize(VstIntPtr frames) {
    if (frames < 1) {
        return;
    }
    // A host block of 100000 frames gives buffers of 65536 frames.
    ResizeBlockBuffers(static_cast<int>(std::min(frames, maxBlockFrames)));
    ResetProcessing();
}

VstIntPtr IEffectVST2::GetChunk(bool bank, void** data) {
    if (!data) {
        return 0;
    }
    // The chunk lives in the instance, so the pointer handed to the host stays valid until the
    // next request of the same kind.
    ChunkBuffer& chunk = bank ? bankChunk : programChunk;
    chunk.Clear();
    // Every chunk starts with the plug-in version, which SetChunk reads back first.
    chunk.AppendInt32(VersionNumber(true));
    if (bank) {
        // A bank request first saves the edits of the current preset into it.
        StoreCurrentPreset(nullptr);
    }
    if (!WriteState(&chunk) || chunk.Empty()) {
        return 0;
    }
    *data = chunk.Data();
    return chunk.Size();
}

// Bank and program chunks hold the same whole state. The host's bytes are copied before the
// lock is taken, into a buffer that goes with the call.
VstIntPtr IEffectVST2::SetChunk(const void* data, VstIntPtr size) {
    // A null pointer, a negative size or a size above 64 KiB is refused before anything is
    // touched.
    if (!data || size < 0 || size > maxChunkBytes) {
        return 0;
    }
    ChunkBuffer chunk;
    chunk.AppendBytes(data, static_cast<int>(size));
    Lock lock(pluginLock);
    int32_t version = 0;
    // ReadInt32 gives the read position after the version; a negative result means no version
    // could be read, and 0 is reported as the state version.
    const int start = chunk.ReadInt32(0, &version);
    NotifyStateVersion(start < 0 ? 0 : version);
    // A negative result from ReadState refuses the chunk and leaves the editor untouched.
    if (ReadState(&chunk, start) < 0) {
        return 0;
    }
    RefreshEditorFromParams();
    return 1;
}

VstIntPtr IEffectVST2::ProcessEvents(const VstEvents* events) {
    if (!events) {
        return 0;
    }
    // A zero or negative count gives an empty loop; the list is still acknowledged with 1.
    for (int i = 0; i < events->numEvents; ++i) {
        const VstEvent* event = EventAt(events, i);
        // Null entries are skipped. Event types other than MIDI and SysEx are ignored.
        if (!event) {
            continue;
        }
        if (event->type == kVstMidiType) {
            auto midi = reinterpret_cast<const VstMidiEvent*>(event);
            const MidiMessage message{midi->deltaFrames, static_cast<uint8_t>(midi->midiData[0]),
                                      static_cast<uint8_t>(midi->midiData[1]),
                                      static_cast<uint8_t>(midi->midiData[2])};
            HandleMidiMessage(&message);
        } else if (event->type == kVstSysExType) {
            auto sysex = reinterpret_cast<const VstMidiSysexEvent*>(event);
            const SysExMessage message{sysex->deltaFrames, sysex->dumpBytes,
                                       reinterpret_cast<const uint8_t*>(sysex->sysexDump)};
            HandleSysExMessage(&message);
        }
    }
    return 1;
}

VstIntPtr IEffectVST2::String2Parameter(int paramIndex, const char* text) {
    PlugParam* param = ParamAt(paramIndex);
    if (!param) {
        return 0;
    }
    // With null text the call only reports that a parameter exists at this index.
    if (text) {
        const double value = param->ParseValue(text);
        if (std::isnan(value)) {
            return 0; // "nan" reads as a number, but not as a value: the parameter keeps its own
        }
        if (editor) {
            // The plain parsed value is shown; it is not clamped first.
            editor->ShowParamValue(paramIndex, value, false);
        }
        param->SetClampedValue(value);
        NotifyParamChanged(paramIndex);
    }
    return 1;
}

VstIntPtr IEffectVST2::PinProperties(bool input, int index, VstPinProperties* properties) {
    const int channels = input ? InputChannelCount() : OutputChannelCount();
    // An index outside the direction's channels, or a null record, answers 0.
    if (!properties || index < 0 || index >= channels) {
        return 0;
    }
    std::snprintf(properties->label, sizeof properties->label, input ? "Input %d" : "Output %d",
                  index + 1);
    properties->flags = kVstPinIsActive;
    // Even-numbered pins with a partner are flagged stereo. With 3 channels, pin 0 is stereo, pin
    // 1 is not, and pin 2 has no partner.
    if (index % 2 == 0 && index + 1 < channels) {
        properties->flags |= kVstPinIsStereo;
    }
    return 1;
}

void IEffectVST2::SetSpeakerArrangement(const VstSpeakerArrangement* inputs,
                                        const VstSpeakerArrangement* outputs) {
    if (inputs) {
        const int connected = ArrangedChannels(inputs, InputChannelCount());
        // Example: with 4 inputs and an arrangement of 2, channels 0–1 are connected and 2–3
        // disconnected.
        ConnectInputChannels(0, connected, true);
        ConnectInputChannels(connected, InputChannelCount() - connected, false);
    }
    if (outputs) {
        const int connected = ArrangedChannels(outputs, OutputChannelCount());
        ConnectOutputChannels(0, connected, true);
        ConnectOutputChannels(connected, OutputChannelCount() - connected, false);
    }
}

VstIntPtr IEffectVST2::VendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    // A value outside 0..ParamCount()−1 selects index −1, which no parameter has.
    const int paramIndex = (value >= 0 && value < ParamCount()) ? static_cast<int>(value) : -1;
    PlugParam* param = ParamAt(paramIndex);
    switch (index) {
    case 7: // value text of a normalised value
        if (!ptr) {
            return 0;
        }
        if (param) {
            param->FormatValue(opt, true, static_cast<char*>(ptr), paramTextSize);
        }
        return vendorSpecificAnswer;
    case 8: // number of value texts of a list parameter
        // Integer and continuous parameters have no list of value texts.
        if (!param || param->Kind() == ParamInteger || param->Kind() == ParamContinuous) {
            return 0;
        }
        if (ptr) {
            *static_cast<int32_t*>(ptr) = param->ValueTextCount();
        }
        return vendorSpecificAnswer;
    case 27: { // a value text turned into its normalised value, in place
        char* text = static_cast<char*>(ptr);
        if (!text || !param) {
            return 0;
        }
        // An empty text is left as it is but still acknowledged.
        if (text[0]) {
            // The normalised value is written back into the host's buffer, limited to 32 bytes.
            std::snprintf(text, paramTextSize, "%.17f",
                          param->ToNormalized(param->ParseValue(text)));
        }
        return vendorSpecificAnswer;
    }
    case 58:
        NotifyStateVersion(static_cast<int>(value));
        return 0;
    case 0x73744341: // 'stCA': a wheel turn the host forwards, when value is 'Whee'
        return value == 0x57686565 && editor ? editor->HandleHostWheel(opt) : 0;
    default:
        return 0;
    }
}

VstIntPtr IEffectVST2::CanDo(const char* text) const {
    if (!text) {
        return 0;
    }
    const auto is = [text](const char* capability) { return std::strcmp(text, capability) == 0; };
    if (is("receiveVstTimeInfo")) {
        return 1;
    }
    if (is("sendVstEvents") || is("sendVstMidiEvent")) {
        // midiMode 1 or 3 allows sending.
        return midiMode % 2 == 1;
    }
    if (is("receiveVstEvents") || is("receiveVstMidiEvent")) {
        // midiMode 1 or 2 allows receiving, so mode 1 both sends and receives.
        return midiMode == 1 || midiMode == 2;
    }
    return 0;
}

VstIntPtr IEffectVST2::MidiKeyNameOf(MidiKeyName* key) {
    if (!key) {
        return 0;
    }
    // Cleared first so that a note without a name leaves an empty string.
    key->keyName[0] = '\0';
    return GetMidiNoteName(key->thisKeyNumber, key->keyName);
}

/*
 * Holds a plug-in's host-independent state and gives many of its virtual hooks a default. The
 * constructor parses the channel configuration into ports and slots, names the preset slots and
 * reserves room for deferred host notices. Parameter changes flow from the editor or the plug-in
 * to the host; calls made while pluginLock is held are recorded by DeferHostNotice and handed back
 * by TakeHostNotices once it is released. A block run needs ResizeBlockBuffers first; after that,
 * the connect and attach calls and a Run*Block call route each channel, slice by slice, either to
 * a host buffer or to its scratch buffer.
 */
#include "framework/IEffectBase.h"

#include "framework/IEditorLink.h"
#include "framework/TextCopy.h"
#include "framework/ThreadKey.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// One entry of the host table: a lowercase fragment searched for in the host's name, and the id it
// yields.
struct HostName {
    const char* text;
    int hostId;
};

// Tested in this order; the first name contained in the host's name decides.
constexpr HostName hostNames[] = {
    {"brainwaveproducer", 29},
    {"cubase", 3},
    {"reaper", 1},
    {"nuendo", 4},
    {"cakewalk", 5},
    {"samplitude", 8},
    {"fruity", 7},
    {"live", 9},
    {"melodyne", 12},
    {"vstmanlib", 13},
    {"aulab", 14},
    {"forte", 15},
    {"chainer", 16},
    {"audition", 17},
    {"orion", 18},
    {"sawstudio", 20},
    {"logic", 21},
    {"digital", 22},
    {"audiomulch", 23},
    {"presonus", 24},
    {"acoustica", 25},
    {"garageband", 26},
    {"ardour", 27},
    {"wavelab", 28},
    {"gold", 30},
};

// Reads one "%d-%d" token; a count that cannot be read stays 0.
ChannelPair ReadChannelPair(const char* token) {
    // For example, "2-1" yields {2, 1}, while "x" yields {0, 0}, since no number can be read and
    // no dash follows.
    ChannelPair pair{0, 0};
    char* end = nullptr;
    const long inputs = std::strtol(token, &end, 10);
    if (end != token) {
        pair.inputs = static_cast<int>(inputs);
    }
    // end is always valid here, because strtol sets it even when nothing was read, and then to
    // token itself.
    if (*end == '-') {
        const char* outputsText = end + 1;
        const long outputs = std::strtol(outputsText, &end, 10);
        if (end != outputsText) {
            pair.outputs = static_cast<int>(outputs);
        }
    }
    return pair;
}

// Room for a few whole edits of every parameter (begin, perform, end) between two releases
// of the lock, e.g. a restored state whose values the plug-in pushes back.
int HostNoticeCapacity(int paramCount) {
    // For example, 10 parameters reserve 8*10+32 = 112 notices, and a negative count reserves 32.
    return 8 * std::max(0, paramCount) + 32;
}

// End of the channel range first .. first+count-1 within `channels` (no int overflow).
int RangeEnd(int first, int count, int channels) {
    // Computed in long long so that a huge count cannot wrap; for example, first 2 and count 3
    // with four channels give an end of 4.
    return static_cast<int>(std::min<long long>(static_cast<long long>(first) + count, channels));
}

} // namespace

// params is sized before restoredParams, which takes one byte per parameter; a negative paramCount
// gives no parameters.
IEffectBase::IEffectBase(const EffectConfig& config, int api)
    : params(std::max(0, config.paramCount)), isInstrument(config.isInstrument),
      latencySamples(config.latencySamples), uniqueId(config.uniqueId), vendorId(config.vendorId),
      versionCode(config.versionCode), hostApi(api), usesChunks(config.usesChunks),
      midiMode(config.midi ? 1 : 0) {
    CopyText(effectName, sizeof effectName, config.effectName);
    CopyText(productName, sizeof productName, config.productName);
    CopyText(vendorName, sizeof vendorName, config.vendorName);
    ParseChannelConfig(config.channelConfig);
    CreatePresetSlots(config.presetCount);
    // Reserved once so that DeferHostNotice can record without allocating.
    hostNotices.reserve(HostNoticeCapacity(config.paramCount));
    restoredParams.assign(params.size(), 0);
}

IEffectBase::~IEffectBase() {
    // The base owns the attached editor, so the editor goes with the plug-in.
    delete editor;
    editor = nullptr;
}

// A null configuration leaves no pairs and no channels; every token after a space is read, so a
// trailing space adds a {0, 0} pair.
void IEffectBase::ParseChannelConfig(const char* config) {
    for (const char* token = config; token != nullptr;) {
        channelPairs.push_back(ReadChannelPair(token));
        token = std::strchr(token, ' ');
        if (token != nullptr) {
            ++token;
        }
    }
    // For example, "1-1 2-2" gives pairs {1,1} and {2,2}, so two input and two output ports;
    // starting from 0 keeps negative counts out.
    int inputs = 0;
    int outputs = 0;
    for (const ChannelPair& pair : channelPairs) {
        inputs = std::max(inputs, pair.inputs);
        outputs = std::max(outputs, pair.outputs);
    }
    inputSlots.assign(inputs, nullptr);
    outputSlots.assign(outputs, nullptr);
    inputPorts.resize(inputs);
    outputPorts.resize(outputs);
}

void IEffectBase::CreatePresetSlots(int count) {
    presets.resize(std::max(0, count));
    // For example, three slots are named "- 1 -", "- 2 -" and "- 3 -".
    for (int i = 0; i < PresetCount(); ++i) {
        std::snprintf(presets[i].presetName, sizeof presets[i].presetName, "- %d -", i + 1);
    }
}

// ---- Hooks with a default behaviour ----

void IEffectBase::ResetProcessing() {
    // The default only takes and releases pluginLock, so a caller waits for any block or edit that
    // holds it; the other hooks below with a lone guard do the same.
    PluginLockGuard lock(pluginLock);
}

void IEffectBase::SpareHook2() {
    PluginLockGuard lock(pluginLock);
}

void IEffectBase::NotifyParamChanged(int) {
    PluginLockGuard lock(pluginLock);
}

void IEffectBase::NotifyParamChangedLocked(int paramIndex) {
    PluginLockGuard lock(pluginLock);
    // The hook runs with the lock held, and the default hook takes it again from the same thread.
    NotifyParamChanged(paramIndex);
}

void IEffectBase::ProcessBlock(double** inputs, double** outputs, int frames) {
    // For example, one input and two outputs copy channel 0 and silence channel 1; inputs beyond
    // the outputs are ignored.
    const int copied = std::min(InputChannelCount(), OutputChannelCount());
    for (int i = 0; i < copied; ++i) {
        if (inputs[i] != outputs[i]) { // a host processing in place has nothing to copy
            std::copy(inputs[i], inputs[i] + frames, outputs[i]);
        }
    }
    for (int i = copied; i < OutputChannelCount(); ++i) {
        std::fill(outputs[i], outputs[i] + frames, 0.0);
    }
}

void IEffectBase::NotifyRunning(bool) {
    PluginLockGuard lock(pluginLock);
}

void IEffectBase::HandleMidiMessage(const MidiMessage*) {}

void IEffectBase::HandleSysExMessage(const SysExMessage*) {}

// Clears the name when given a buffer, and reports that none exists.
bool IEffectBase::GetMidiNoteName(int, char* text) {
    if (text != nullptr) {
        text[0] = '\0';
    }
    return false;
}

bool IEffectBase::WriteState(ChunkBuffer* chunk) {
    // Unless a plug-in overrides this pair, its state is just its parameter values.
    return WriteParamValues(chunk);
}

int IEffectBase::ReadState(const ChunkBuffer* chunk, int pos) {
    return ReadParamValues(chunk, pos);
}

int IEffectBase::SpareHook16(uintptr_t, intptr_t, unsigned) {
    return 0;
}

void IEffectBase::SpareHook17(int, int) {
    PluginLockGuard lock(pluginLock);
}

void IEffectBase::NotifyParamHovered(int) {
    PluginLockGuard lock(pluginLock);
}

void IEffectBase::NotifyStateVersion(int) {
    PluginLockGuard lock(pluginLock);
}

bool IEffectBase::ShouldRestoreParam(int, int) {
    PluginLockGuard lock(pluginLock);
    return true;
}

int IEffectBase::GetHostApi() {
    return hostApi;
}

void IEffectBase::BeginWheelEdit(int) {}

void IEffectBase::ShowHostContextMenu(int, int, int) {}

int IEffectBase::GetHostId() {
    return hostId;
}

void IEffectBase::ChangeLatency(int samples) {
    // Only the stored value changes; no host is told here.
    latencySamples = samples;
}

bool IEffectBase::SendMidiMessages(const MidiMessage* messages, int count) {
    bool allSent = true;
    for (int i = 0; i < count && messages != nullptr; ++i) {
        // The send is placed first in the expression so a failure never skips later messages; a
        // null array sends nothing and reports success.
        allSent = SendMidiMessage(&messages[i]) && allSent;
    }
    return allSent;
}

bool IEffectBase::SendSysExMessage(const SysExMessage*) {
    return false;
}

// ---- Editor link ----

void IEffectBase::AttachEditor(IEditorLink* newEditor) {
    // A null editor is ignored, and any current editor stays attached.
    if (newEditor == nullptr) {
        return;
    }
    PluginLockGuard lock(pluginLock);
    // Every control receives its parameter's normalised value before PrepareDrawing, with the lock
    // held so no edit can interleave.
    for (int i = 0; i < ParamCount(); ++i) {
        newEditor->ShowParamValue(i, params[i].NormalizedValue(), true);
    }
    newEditor->PrepareDrawing();
    // Attaching the same editor again must not delete it.
    if (editor != newEditor) {
        delete editor; // the base owns its editor: a replaced one goes
    }
    editor = newEditor;
}

bool IEffectBase::OffersEditor() const {
    return editor != nullptr && editor->HasWindowHost();
}

void IEffectBase::RefreshEditorFromParams() {
    // Pushes plain values (normalised false) without taking pluginLock; without an editor nothing
    // happens.
    if (editor == nullptr) {
        return;
    }
    for (int i = 0; i < ParamCount(); ++i) {
        editor->ShowParamValue(i, params[i].Value(), false);
    }
}

// ---- Parameters ----

PlugParam* IEffectBase::ParamAt(int paramIndex) {
    return paramIndex >= 0 && paramIndex < ParamCount() ? &params[paramIndex] : nullptr;
}

void IEffectBase::SetParameterFromEditor(int paramIndex, double normalised) {
    PluginLockGuard lock(pluginLock);
    PlugParam* param = ParamAt(paramIndex);
    if (param == nullptr || std::isnan(normalised)) {
        return; // a NaN is no value: neither the parameter nor the host is told of it
    }
    // The order is the parameter first, then the host, then the plug-in's hook, all under
    // pluginLock.
    param->SetFromNormalized(normalised);
    HostSetParamValue(paramIndex, normalised);
    NotifyParamChanged(paramIndex);
}

void IEffectBase::SetParameterFromPlugin(int paramIndex, double plain) {
    PlugParam* param = ParamAt(paramIndex);
    if (param == nullptr) {
        return;
    }
    // The host and the editor receive the clamped value, not the plain one asked for, inside one
    // begin/end bracket; pluginLock is not taken here.
    BeginParamEdit(paramIndex);
    param->SetClampedValue(plain);
    HostSetParamValue(paramIndex, param->NormalizedValue());
    if (editor != nullptr) {
        editor->ShowParamValue(paramIndex, param->NormalizedValue(), true);
    }
    EndParamEdit(paramIndex);
}

void IEffectBase::BeginDelayedEditEnd(int paramIndex) {
    PluginLockGuard lock(pluginLock);
    // With no editor to count ticks, the edit ends at once.
    if (editor == nullptr) {
        EndParamEdit(paramIndex);
        return;
    }
    pendingWheelParam = paramIndex;
    // Half a second of ticks: 24 frames a second give 12, and a rate below 2 gives 1. Only the
    // latest parameter is remembered.
    editor->StartEditEndCountdown(std::max(1, editor->FrameRate() / 2));
}

void IEffectBase::FlushDelayedEditEnd() {
    PluginLockGuard lock(pluginLock);
    if (editor != nullptr) {
        editor->CancelEditEndCountdown();
    }
    if (pendingWheelParam >= 0) {
        const int ended = pendingWheelParam;
        // Cleared before EndParamEdit so that a flush reached again during that call finds nothing
        // to end.
        pendingWheelParam = -1;
        EndParamEdit(ended);
    }
}

void IEffectBase::CloseEditorForShutdown() {
    if (editor != nullptr) {
        // The window closes before the gesture ends, while the editor is still attached.
        editor->CloseEditorWindow();
    }
    FlushDelayedEditEnd();
}

// ---- Host notifications ----

bool IEffectBase::DeferHostNotice(HostNotice::Kind kind, int paramIndex, double value) {
    // Without the lock nothing is recorded, and false tells the caller its host call need not
    // wait.
    if (!pluginLock.HeldByThisThread()) {
        return false;
    }
    // A full list drops the notice but still returns true, so the caller does not call the host
    // itself either.
    if (hostNotices.size() < hostNotices.capacity()) {
        hostNotices.push_back({kind, paramIndex, value, CurrentThreadKey()});
        // The atomic count lets TakeHostNotices return early without the lock when nothing is
        // waiting.
        hostNoticeCount.store(static_cast<int>(hostNotices.size()), std::memory_order_relaxed);
    }
    return true;
}

int IEffectBase::TakeHostNotices(HostNotice* out, int capacity) {
    // A thread that still holds the lock takes nothing; its notices stay until it has released the
    // lock.
    if (hostNoticeCount.load(std::memory_order_relaxed) == 0 || pluginLock.HeldByThisThread()) {
        return 0;
    }
    const uint64_t thread = CurrentThreadKey();
    int taken = 0;
    pluginLock.lock();
    auto kept = hostNotices.begin();
    // Compacts in place and keeps order: with A and C from this thread, B from another and a
    // capacity of 1, out gets A and the list keeps B, C.
    for (auto notice = hostNotices.begin(); notice != hostNotices.end(); ++notice) {
        if (notice->thread == thread && taken < capacity) {
            out[taken++] = *notice;
        } else {
            *kept++ = *notice;
        }
    }
    // erase keeps the reserved capacity, so later recording still never allocates.
    hostNotices.erase(kept, hostNotices.end());
    hostNoticeCount.store(static_cast<int>(hostNotices.size()), std::memory_order_relaxed);
    pluginLock.UnlockQuietly();
    return taken;
}

// ---- Host and identity ----

int IEffectBase::LookupHostId(const char* name) {
    // The name is lowercased in a local copy and searched for each table fragment in turn; no
    // match gives 0, while hostId stays -1 until IdentifyHost runs.
    char lower[256] = {};
    CopyText(lower, sizeof lower, name);
    for (char* c = lower; *c != '\0'; ++c) {
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    for (const HostName& host : hostNames) {
        if (std::strstr(lower, host.text) != nullptr) {
            return host.hostId;
        }
    }
    return 0;
}

void IEffectBase::IdentifyHost(const char* name, int version) {
    hostVersion = version;
    hostId = LookupHostId(name);
}

void IEffectBase::FormatVersion(char* out, size_t outSize) const {
    if (out != nullptr && outSize > 0) {
        // The lowest byte of versionCode is left out of this text.
        std::snprintf(out, outSize, "v%d.%02d", versionCode >> 16, (versionCode >> 8) & 0xff);
    }
}

int IEffectBase::VersionNumber(bool decimal) const {
    if (!decimal) {
        return versionCode;
    }
    // For example, 0x11000 gives 1*10000 + 16*100 + 0 = 11600.
    return (versionCode >> 16) * 10000 + ((versionCode >> 8) & 0xff) * 100 + (versionCode & 0xff);
}

// ---- Channels and blocks ----

bool IEffectBase::AcceptsChannelCounts(int inputs, int outputs) const {
    for (const ChannelPair& pair : channelPairs) {
        // For example, (2, -1) matches a pair {2, 2}; with no pairs, nothing is accepted.
        if ((inputs < 0 || inputs == pair.inputs) && (outputs < 0 || outputs == pair.outputs)) {
            return true;
        }
    }
    return false;
}

void IEffectBase::ConnectInputChannels(int first, int count, bool connected) {
    // The range is cut off at both ends, so a negative first starts at channel 0.
    const int end = RangeEnd(first, count, InputChannelCount());
    for (int i = std::max(0, first); i < end; ++i) {
        InputPort& port = inputPorts[i];
        if (!connected && port.connected) {
            // The scratch buffer may still hold converted host samples: an unconnected
            // channel reads silence.
            std::fill(port.scratch.begin(), port.scratch.end(), 0.0);
        }
        // Connecting sets no slot, since PointSlotsAt picks the host buffer when a block runs.
        port.connected = connected;
        if (!connected) {
            inputSlots[i] = port.scratch.data();
        }
    }
}

void IEffectBase::ConnectOutputChannels(int first, int count, bool connected) {
    const int end = RangeEnd(first, count, OutputChannelCount());
    for (int i = std::max(0, first); i < end; ++i) {
        outputPorts[i].connected = connected;
        if (!connected) {
            // A disconnected output writes into its scratch buffer, which no host buffer receives.
            outputSlots[i] = outputPorts[i].scratch.data();
        }
    }
}

void IEffectBase::ResizeBlockBuffers(int frames) {
    // Zero is accepted and makes blockSize 0, after which RunSlices runs nothing.
    if (frames == blockSize || frames < 0) {
        return;
    }
    for (size_t i = 0; i < inputPorts.size(); ++i) {
        // assign may move the storage, so each unconnected slot is pointed at the new buffer;
        // connected slots are set at the next run.
        inputPorts[i].scratch.assign(frames, 0.0);
        if (!inputPorts[i].connected) {
            inputSlots[i] = inputPorts[i].scratch.data();
        }
    }
    for (size_t i = 0; i < outputPorts.size(); ++i) {
        outputPorts[i].scratch.assign(frames, 0.0);
        if (!outputPorts[i].connected) {
            outputSlots[i] = outputPorts[i].scratch.data();
        }
    }
    blockSize = frames;
}

namespace {

// Hands buffers[k] to the k-th connected port among first .. first+count-1.
template <typename Port, typename Assign>
void AttachInOrder(std::vector<Port>& ports, int first, int count, Assign assign) {
    // For example, with ports 0, 2 and 3 connected among 0 .. 3, they take buffers[0], [1] and
    // [2], and the unconnected port 1 uses none.
    const int end = RangeEnd(first, count, static_cast<int>(ports.size()));
    int k = 0;
    for (int i = std::max(0, first); i < end; ++i) {
        if (ports[i].connected) {
            assign(ports[i], k++);
        }
    }
}

} // namespace

void IEffectBase::AttachInputBuffers(int first, int count, double* const* buffers) {
    if (buffers == nullptr) {
        return;
    }
    AttachInOrder(inputPorts, first, count, [buffers](InputPort& port, int k) {
        // Each form clears the other, so the last attachment decides which buffer a port reads.
        port.hostBuffer = buffers[k];
        port.hostFloatBuffer = nullptr;
    });
}

void IEffectBase::AttachInputBuffers(int first, int count, const float* const* buffers) {
    if (buffers == nullptr) {
        return;
    }
    AttachInOrder(inputPorts, first, count, [buffers](InputPort& port, int k) {
        port.hostBuffer = nullptr;
        port.hostFloatBuffer = buffers[k];
    });
}

void IEffectBase::AttachOutputBuffers(int first, int count, double* const* buffers) {
    if (buffers == nullptr) {
        return;
    }
    AttachInOrder(outputPorts, first, count, [buffers](OutputPort& port, int k) {
        port.hostBuffer = buffers[k];
        port.destination = nullptr;
    });
}

void IEffectBase::AttachOutputBuffers(int first, int count, float* const* buffers) {
    if (buffers == nullptr) {
        return;
    }
    AttachInOrder(outputPorts, first, count, [buffers](OutputPort& port, int k) {
        // As with inputs, the last attachment decides between the double buffer and the float
        // destination.
        port.hostBuffer = nullptr;
        port.destination = buffers[k];
    });
}

void IEffectBase::RunBlock(int frames) {
    RunSlices(frames, BlockMode::Replacing);
}

void IEffectBase::RunAccumulatingBlock(int frames) {
    RunSlices(frames, BlockMode::Accumulating);
}

void IEffectBase::RunBypassedBlock(int frames) {
    RunSlices(frames, BlockMode::Bypassed);
}

void IEffectBase::RunSlices(int frames, BlockMode mode) {
    PluginLockGuard lock(pluginLock);
    // For example, 1000 frames with a blockSize of 256 run slices of 256, 256, 256 and 232 at
    // offsets 0, 256, 512 and 768.
    for (int offset = 0; blockSize > 0 && offset < frames; offset += blockSize) {
        const int slice = std::min(frames - offset, blockSize);
        PointSlotsAt(offset, slice);
        if (mode == BlockMode::Bypassed) {
            // Qualified so it skips the plug-in's override: a bypassed run copies inputs to
            // outputs.
            IEffectBase::ProcessBlock(inputSlots.data(), outputSlots.data(), slice);
        } else if (processingEnabled.load(std::memory_order_relaxed)) {
            // With processing disabled, ProcessBlock is skipped, yet float outputs are still
            // delivered from their scratch buffers.
            ProcessBlock(inputSlots.data(), outputSlots.data(), slice);
        }
        DeliverFloatOutputs(offset, slice, mode == BlockMode::Accumulating);
    }
    // Attachments are dropped after each run, so the next block needs its own.
    ForgetHostBuffers();
}

// Points every slot at the slice starting at offset: connected channels at their host buffer
// (single-precision input converted into the scratch buffer first), the others at their
// scratch buffer.
void IEffectBase::PointSlotsAt(int offset, int frames) {
    for (size_t i = 0; i < inputPorts.size(); ++i) {
        InputPort& port = inputPorts[i];
        double* scratch = port.scratch.data();
        if (!port.connected) {
            inputSlots[i] = scratch;
        } else if (port.hostBuffer != nullptr) {
            // A double host buffer is read in place at the slice offset.
            inputSlots[i] = port.hostBuffer + offset;
        } else {
            const float* source = port.hostFloatBuffer;
            for (int n = 0; n < frames; ++n) {
                // A connected channel with no buffer attached reads zeros here; a slice never
                // exceeds blockSize, which matches the scratch length.
                scratch[n] = source != nullptr ? source[offset + n] : 0.0;
            }
            inputSlots[i] = scratch;
        }
    }
    for (size_t i = 0; i < outputPorts.size(); ++i) {
        OutputPort& port = outputPorts[i];
        const bool toHost = port.connected && port.hostBuffer != nullptr;
        // Float outputs are written to scratch first and converted in DeliverFloatOutputs.
        outputSlots[i] = toHost ? port.hostBuffer + offset : port.scratch.data();
    }
}

void IEffectBase::DeliverFloatOutputs(int offset, int frames, bool accumulate) {
    for (OutputPort& port : outputPorts) {
        if (!port.connected || port.destination == nullptr) {
            continue;
        }
        float* out = port.destination + offset;
        const double* scratch = port.scratch.data();
        for (int n = 0; n < frames; ++n) {
            const float sample = static_cast<float>(scratch[n]);
            // For example, a host sample of 0.25 and a result of 0.5 give 0.75 when accumulating
            // and 0.5 when replacing.
            out[n] = accumulate ? out[n] + sample : sample;
        }
    }
}

void IEffectBase::ForgetHostBuffers() {
    for (InputPort& port : inputPorts) {
        port.hostBuffer = nullptr;
        port.hostFloatBuffer = nullptr;
    }
    for (OutputPort& port : outputPorts) {
        port.hostBuffer = nullptr;
        port.destination = nullptr;
    }
}

// libFuzzer entry: one Quorvel2 effect per input, driven by a script read from the bytes:
// dispatcher calls with any opcode and arguments (chunks, names and event lists taken from
// the input), parameter changes of any value and blocks of any length and content in every
// precision. The host's side keeps to the interface: every pointer it passes is valid.
#include "PluginEntry.h"

#include "FuzzScript.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

constexpr int maxFrames = 4096;

template <typename Sample> void RunBlock(AEffect* e, FuzzScript& script, int kind) {
    const int frames = script.Take<uint16_t>() % (maxFrames + 1);
    std::vector<Sample> channels[4];
    for (std::vector<Sample>& channel : channels) {
        channel.assign(maxFrames, Sample(0));
    }
    const int filled = std::min(frames, 64);
    for (int i = 0; i < filled; ++i) {
        channels[0][i] = script.Take<Sample>();
        channels[1][i] = static_cast<Sample>(i % 7) * Sample(0.1);
    }
    Sample* inputs[] = {channels[0].data(), channels[1].data()};
    Sample* outputs[] = {channels[2].data(), channels[3].data()};
    if constexpr (sizeof(Sample) == sizeof(double)) {
        e->processDoubleReplacing(e, inputs, outputs, frames);
    } else if (kind == 0) {
        e->process(e, inputs, outputs, frames);
    } else {
        e->processReplacing(e, inputs, outputs, frames);
    }
}

void Dispatch(AEffect* e, FuzzScript& script) {
    const VstInt32 opcode = script.Byte() % 80;
    const VstInt32 index = script.Take<int32_t>();
    VstIntPtr value = script.Take<int16_t>();
    const float opt = script.Take<float>();
    // A host buffer large enough for every text and record the interface passes.
    alignas(16) uint8_t buffer[512] = {};
    void* ptr = buffer;

    std::vector<uint8_t> bytes;
    VstSpeakerArrangement arrangements[2] = {};
    VstSpeakerArrangement* pointers[2] = {};
    std::vector<VstMidiEvent> midi;
    std::vector<VstEvent*> list;
    switch (opcode) {
    case effSetChunk:
    case effSetProgramName:
    case effString2Parameter:
    case effCanDo:
        bytes = script.Bytes<uint8_t>(script.Take<uint16_t>());
        bytes.push_back(0); // texts end in a terminator; chunks do not need one
        ptr = bytes.data();
        if (opcode == effSetChunk) {
            value = static_cast<VstIntPtr>(bytes.size() - 1);
        }
        break;
    case effSetSpeakerArrangement:
        arrangements[0].numChannels = script.Take<int32_t>();
        arrangements[1].numChannels = script.Take<int32_t>();
        value = reinterpret_cast<VstIntPtr>(&arrangements[0]);
        ptr = &arrangements[1];
        break;
    case effGetSpeakerArrangement:
        value = reinterpret_cast<VstIntPtr>(&pointers[0]);
        ptr = &pointers[1];
        break;
    case effProcessEvents: {
        const int count = script.Byte() % 9;
        midi.resize(static_cast<size_t>(count));
        for (VstMidiEvent& event : midi) {
            event.type = script.Byte() % 8;
            event.byteSize = sizeof event;
            event.deltaFrames = script.Take<int32_t>();
            for (char& byte : event.midiData) {
                byte = static_cast<char>(script.Byte());
            }
            if (event.type == kVstSysExType) {
                event.type = kVstMidiType; // a sysex record has a layout of its own
            }
            list.push_back(reinterpret_cast<VstEvent*>(&event));
        }
        // The host's list: a header followed by `count` pointers, however many the record
        // declares.
        bytes.assign(sizeof(VstEvents) + list.size() * sizeof(VstEvent*), 0);
        VstEvents header{};
        header.numEvents = count;
        std::memcpy(bytes.data(), &header, offsetof(VstEvents, events));
        if (!list.empty()) {
            std::memcpy(bytes.data() + offsetof(VstEvents, events), list.data(),
                        list.size() * sizeof(VstEvent*));
        }
        ptr = bytes.data();
        break;
    }
    case effClose:
        return; // the script keeps its effect to the end
    default:
        break;
    }
    const VstIntPtr answer = e->dispatcher(e, opcode, index, value, ptr, opt);
    if (opcode == effGetChunk && answer > 0) {
        // The host reads the chunk it was given.
        const uint8_t* chunk = nullptr;
        std::memcpy(&chunk, buffer, sizeof chunk);
        if (chunk) {
            volatile uint8_t sum = 0;
            for (VstIntPtr i = 0; i < answer; ++i) {
                sum = static_cast<uint8_t>(sum + chunk[i]);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QuorvelAdapter* plugin = CreatePluginInstance(IEffectVST2::HostContext{Host});
    if (!plugin) {
        return 0;
    }
    AEffect* e = plugin->HostEffect();
    FuzzScript script(data, size);
    for (int step = 0; step < 64 && !script.Done(); ++step) {
        switch (script.Byte() % 6) {
        case 0:
        case 1:
            Dispatch(e, script);
            break;
        case 2:
            e->setParameter(e, script.Take<int32_t>() % 12, script.Take<float>());
            break;
        case 3:
            e->getParameter(e, script.Take<int32_t>() % 12);
            break;
        case 4:
            RunBlock<float>(e, script, script.Byte() % 2);
            break;
        default:
            RunBlock<double>(e, script, 1);
            break;
        }
    }
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    return 0;
}

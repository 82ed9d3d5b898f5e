// libFuzzer entry: one Quorvel3 component per input, created through the module's factory.
// Its state is set from a hostile stream (the input's bytes, failing where the input says),
// then a script of the remaining bytes sets up processing, changes bus arrangements and
// runs blocks of any length and content with parameter queues of any ids and points, and
// reads the state back. The host's side keeps to the interface: every pointer is valid.
#include "HostObjects.h"

#include "FuzzScript.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace vst3;

// The module's entry point, linked in.
extern "C" IPluginFactory* PLUGIN_API GetPluginFactory();

namespace {

// Length of every channel buffer: numSamples is taken modulo maxFrames + 1, so it runs from 0 to
// 4096 and never passes the end of a buffer.
constexpr int32 maxFrames = 4096;

template <typename Sample>
void RunBlock(IAudioProcessor* processor, FuzzScript& script, int32 sampleSize) {
    // Channels 0 and 1 feed the input bus and 2 and 3 the output bus; only the first 64 samples of
    // channel 0 come from the script, and the rest stay zero.
    std::vector<Sample> channels[4];
    for (std::vector<Sample>& channel : channels) {
        channel.assign(maxFrames, Sample(0));
    }
    for (int i = 0; i < 64; ++i) {
        channels[0][static_cast<size_t>(i)] = script.Take<Sample>();
    }
    Sample* ins[] = {channels[0].data(), channels[1].data()};
    Sample* outs[] = {channels[2].data(), channels[3].data()};
    AudioBusBuffers inBus{}, outBus{};
    // Each bus has room for two channel pointers, and numChannels is 0, 1 or 2, so the counts
    // never exceed the arrays.
    inBus.numChannels = script.Byte() % 3;
    outBus.numChannels = script.Byte() % 3;
    // The sample type picks which buffer field gets the pointers, so it always matches the
    // buffers' real element size.
    if constexpr (sizeof(Sample) == sizeof(double)) {
        inBus.channelBuffers64 = ins;
        outBus.channelBuffers64 = outs;
    } else {
        inBus.channelBuffers32 = ins;
        outBus.channelBuffers32 = outs;
    }
    ParameterChanges changes;
    for (int q = script.Byte() % 5; q > 0; --q) {
        // Half the time the id falls in 0 to 11; otherwise it is any 32-bit value.
        const ParamID id = script.Byte() % 2 ? script.Byte() % 12 : script.Take<uint32_t>();
        std::vector<std::pair<int32, ParamValue>> points;
        for (int p = script.Byte() % 4; p > 0; --p) {
            points.emplace_back(script.Take<int32_t>(), script.Take<double>());
        }
        changes.Add(id, std::move(points));
    }
    ProcessContext context{};
    context.state = script.Take<uint32_t>();
    context.tempo = script.Take<double>();
    context.projectTimeSamples = script.Take<int64_t>();
    ProcessData data{};
    // One block in four declares an arbitrary symbolicSampleSize that need not match the buffers;
    // the others use the size the plug-in last accepted.
    data.symbolicSampleSize = script.Byte() % 4 == 0 ? script.Take<int32_t>() : sampleSize;
    // For example, a taken value of 5000 gives 5000 % 4097 = 903 frames.
    data.numSamples = script.Take<uint16_t>() % (maxFrames + 1);
    data.numInputs = script.Byte() % 2;
    data.numOutputs = script.Byte() % 2;
    data.inputs = &inBus;
    data.outputs = &outBus;
    data.inputParameterChanges = &changes;
    // Half the blocks pass no process context.
    data.processContext = script.Byte() % 2 ? &context : nullptr;
    processor->process(data);
}

// Yields nullptr when the object refuses the interface; a found pointer carries a reference that
// the caller must release.
template <class I> I* Query(FUnknown* object) {
    void* found = nullptr;
    return object->queryInterface(I::iid.Bytes(), &found) == kResultOk ? static_cast<I*>(found)
                                                                       : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // These are static, so the factory and its first class's info are fetched once and reused for
    // every input.
    static IPluginFactory* factory = GetPluginFactory();
    static PClassInfo effectClass = [] {
        PClassInfo info{};
        factory->getClassInfo(0, &info);
        return info;
    }();
    void* created = nullptr;
    // If creation fails, the input is skipped.
    if (factory->createInstance(effectClass.cid, IComponent::iid.Bytes(), &created) != kResultOk)
        return 0;
    auto* component = static_cast<IComponent*>(created);
    IAudioProcessor* processor = Query<IAudioProcessor>(component);
    HostApplication host{u"Fuzz host"};
    component->initialize(&host);

    FuzzScript script(data, size);
    MemoryStream state(script.Bytes<char>(script.Take<uint16_t>()));
    // When chosen, reads of the stored state start failing at a position from 0 to 65535.
    state.failAt = script.Byte() % 2 ? script.Take<uint16_t>() : SIZE_MAX;
    state.failsAtEnd = script.Byte() % 2;
    component->setState(&state);

    int32 sampleSize = kSample32;
    // Each input runs at most 48 steps and stops early once the script is used up.
    for (int step = 0; step < 48 && !script.Done(); ++step) {
        switch (script.Byte() % 6) {
        case 0: {
            ProcessSetup setup{script.Byte() % 3, script.Byte() % 2 ? kSample64 : kSample32,
                               script.Take<int32_t>(), script.Take<double>()};
            // Only an accepted setup changes sampleSize, so later blocks use the float or double
            // buffers the plug-in agreed to.
            if (processor->setupProcessing(setup) == kResultOk)
                sampleSize = setup.symbolicSampleSize;
            break;
        }
        case 1:
            component->setActive(script.Byte() % 2);
            break;
        case 2: {
            SpeakerArrangement ins[2] = {script.Take<uint64_t>(), script.Take<uint64_t>()};
            SpeakerArrangement outs[1] = {script.Take<uint64_t>()};
            // The counts passed are at most 2 and 1, never more than the arrays hold.
            processor->setBusArrangements(ins, script.Byte() % 3, outs, script.Byte() % 2);
            break;
        }
        case 3: {
            MemoryStream saved;
            component->getState(&saved);
            // Rewinds the written state so that setState reads it from the start.
            saved.position = 0;
            component->setState(&saved);
            break;
        }
        // Both remaining choices run a block, so one step in three processes audio.
        default:
            if (sampleSize == kSample64)
                RunBlock<double>(processor, script, sampleSize);
            else
                RunBlock<float>(processor, script, sampleSize);
            break;
        }
    }
    component->setActive(false);
    component->terminate();
    // The reference Query took on the processor is released before the component's own reference
    // from creation.
    processor->release();
    component->release();
    return 0;
}

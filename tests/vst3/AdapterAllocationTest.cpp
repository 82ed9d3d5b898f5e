// Counts every allocation made while the VST3 processing call runs, with values the plug-in
// pushes back and a preset loaded in the block: both reach the host through the block's
// output changes without allocating.
#include "AllocationCounter.h"
#include "HostObjects.h"
#include "adapters/vst3/IEffectVST3.h"

#include <gtest/gtest.h>

using namespace vst3;

namespace {

const EffectConfig config = {
    2, "2-2", 2, "Probe", "", "Palund", 0x10000, 0x50726f62, 0x50616c64, 0, false, false, false, 0,
};

// Refuses a "Level" above 0.5, pushing it back to 0.5, as the meter refuses a crossing split.
class RefusingEffect : public IEffectVST3 {
public:
    RefusingEffect() : IEffectVST3(config, HostContext{}) {
        ParamAt(0)->DefineContinuous("Level", 0.0, 0.0, 1.0, 0.01, "");
        ParamAt(1)->DefineInteger("Mode", 0, 0, 3, "");
        AddPresetWithValues("Low", 0.25, 1);
        AddPresetWithValues("High", 0.75, 3);
        processingEnabled = true;
    }

    void NotifyParamChanged(int paramIndex) override {
        if (paramIndex == 0 && ParamAt(0)->Value() > 0.5)
            SetParameterFromPlugin(0, 0.5);
    }
};

// Output changes of fixed size, as a host keeps them for its audio thread.
class FixedQueue : public HostObject<IParamValueQueue> {
public:
    ParamID PLUGIN_API getParameterId() override { return id; }
    int32 PLUGIN_API getPointCount() override { return points; }
    tresult PLUGIN_API getPoint(int32, int32& offset, ParamValue& v) override {
        offset = 0;
        v = value;
        return kResultOk;
    }
    tresult PLUGIN_API addPoint(int32, ParamValue v, int32& index) override {
        index = points++;
        value = v;
        return kResultOk;
    }

    ParamID id = 0;
    int32 points = 0;
    ParamValue value = 0;
};

class FixedChanges : public HostObject<IParameterChanges> {
public:
    int32 PLUGIN_API getParameterCount() override { return count; }
    IParamValueQueue* PLUGIN_API getParameterData(int32 index) override {
        return index >= 0 && index < count ? &queues[index] : nullptr;
    }
    IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override {
        if (count == 4)
            return nullptr;
        index = count;
        queues[count].id = id;
        queues[count].points = 0;
        return &queues[count++];
    }

    FixedQueue queues[4];
    int32 count = 0;
};

} // namespace

TEST(Vst3Allocation, ProcessingCallAllocatesNothing) {
    auto* effect = new RefusingEffect;
    HostApplication host{u"test"};
    ASSERT_EQ(effect->initialize(&host), kResultOk);
    ComponentHandler handler;
    effect->setComponentHandler(&handler);
    ProcessSetup setup{kRealtime, kSample64, 64, 48000.0};
    ASSERT_EQ(effect->setupProcessing(setup), kResultOk);
    effect->setActive(true);

    std::vector<double> in(64, 0.25), out(64);
    double* inputs[] = {in.data(), in.data()};
    double* outputs[] = {out.data(), out.data()};
    AudioBusBuffers inBus{2, 0, {}}, outBus{2, 0, {}};
    inBus.channelBuffers64 = inputs;
    outBus.channelBuffers64 = outputs;
    ParameterChanges refused, preset;
    refused.Add(0, {{0, 0.9}});
    preset.Add(IEffectVST3::presetId, {{0, 1.0}}); // "High": Level refused too, Mode 3
    FixedChanges reported[2];
    ProcessData data{};
    data.symbolicSampleSize = kSample64;
    data.numSamples = 64;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &inBus;
    data.outputs = &outBus;

    const long before = AllocationsSoFar();
    for (int block = 0; block < 100; ++block) {
        FixedChanges& out = reported[block % 2];
        out.count = 0;
        data.inputParameterChanges = block % 2 == 0 ? &refused : &preset;
        data.outputParameterChanges = &out;
        effect->process(data);
    }
    EXPECT_EQ(AllocationsSoFar() - before, 0);
    EXPECT_TRUE(handler.calls.empty());
    ASSERT_EQ(reported[0].count, 1);
    EXPECT_EQ(reported[0].queues[0].value, 0.5);
    ASSERT_EQ(reported[1].count, 1); // Mode stays 3 from block to block; Level goes back to 0.5
    EXPECT_EQ(reported[1].queues[0].id, 0u);
    EXPECT_EQ(reported[1].queues[0].value, 0.5);

    effect->setActive(false);
    effect->terminate();
    EXPECT_EQ(effect->release(), 0u);
}

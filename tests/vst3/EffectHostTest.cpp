// Drives the built Quorvel3 module the way a VST3 host does: only through its exported entry
// points and the interfaces they hand out.
#include "HostObjects.h"
#include "LoadedModule.h"
#include "tests/support/BuiltPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

using namespace vst3;

namespace {

constexpr ParamID presetId = 0x70727374; // 'prst'
constexpr ParamID bypassId = 0x62706173; // 'bpas'
constexpr ParamID freqLow = 0;
constexpr ParamID freqHigh = 1;
// The normalized value is (plain + 45) / 40: the default -20 gives 0.625, and -30 gives 0.375.
constexpr ParamID lowTarget = 2; // -45 .. -5 LUFS in steps of 0.1
constexpr ParamID middleTarget = 3;
constexpr ParamID highTarget = 4;
// 0.5 is its middle choice, shown as "Short Term".
constexpr ParamID targetKind = 5; // choice of three
constexpr ParamID resetOnPlay = 6;
// The largest block size given at setup, and the default block length of PassesAudio.
constexpr int32 maxBlock = 512;

// Paths of the built module, of the module inside the bundle and of its moduleinfo.json, each
// fixed when the test program starts.
const char* const modulePath = BuiltPath("QUORVEL3_MODULE", QUORVEL3_MODULE);
const char* const bundleModulePath = BuiltPath("QUORVEL3_BUNDLE_MODULE", QUORVEL3_BUNDLE_MODULE);
const char* const moduleInfoPath = BuiltPath("QUORVEL3_MODULE_INFO", QUORVEL3_MODULE_INFO);

// Keeps the low byte of each UTF-16 unit up to the terminator, which is enough for the ASCII names
// and numbers compared here.
std::string Narrow(const TChar* text) {
    std::string narrow;
    for (; *text; ++text)
        narrow += static_cast<char>(*text);
    return narrow;
}

// Uses native byte order, as the state stream holds its values: value i starts at byte i * 8.
std::vector<char> DoublesAsBytes(const std::vector<double>& values) {
    std::vector<char> bytes(values.size() * sizeof(double));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Two channels of a recognisable signal in, two channels of something else out, with the
// transport playing.
template <class Sample> struct StereoBlock {
    // Each channel is a sine of amplitude 0.5 whose rate grows with the channel number, so the
    // channels differ. Outputs start at -7, outside that range, so only a real copy matches.
    explicit StereoBlock(int frames)
        : input(2, std::vector<Sample>(static_cast<size_t>(frames))),
          output(2, std::vector<Sample>(static_cast<size_t>(frames), Sample(-7))) {
        for (size_t c = 0; c < 2; ++c) {
            for (size_t n = 0; n < input[c].size(); ++n)
                input[c][n] = static_cast<Sample>(0.5 * std::sin(0.01 * (n + 1) * (c + 1)));
            inputs[c] = input[c].data();
            outputs[c] = output[c].data();
        }
        // The buses and data point into this object's own arrays, so a block must stay where it
        // was built.
        inBus.numChannels = outBus.numChannels = 2;
        // The sample size picks which pointer set the processor reads, and it must match the size
        // given at setup; ProcessRefusesCallsItCannotServe shows a mismatch being refused.
        if constexpr (std::is_same_v<Sample, float>) {
            inBus.channelBuffers32 = inputs;
            outBus.channelBuffers32 = outputs;
            data.symbolicSampleSize = kSample32;
        } else {
            inBus.channelBuffers64 = inputs;
            outBus.channelBuffers64 = outputs;
            data.symbolicSampleSize = kSample64;
        }
        data.numSamples = frames;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        // A playing transport at 48 kHz, 120 bpm in 4/4, handed over with every block.
        context.state = kPlaying;
        context.sampleRate = 48000.0;
        context.tempo = 120.0;
        context.timeSigNumerator = context.timeSigDenominator = 4;
        data.processContext = &context;
    }

    std::vector<std::vector<Sample>> input, output;
    Sample* inputs[2];
    Sample* outputs[2];
    AudioBusBuffers inBus{}, outBus{};
    ProcessContext context{}; // a playing transport
    ProcessData data{};
};

// The module, loaded once for every test.
class Vst3ModuleTest : public ::testing::Test {
protected:
    // Loads once for the whole suite. When Open fails, factory stays null and each test's SetUp
    // stops with the path.
    static void SetUpTestSuite() {
        module = new LoadedModule;
        if (module->Open(modulePath))
            factory = module->Factory();
    }
    // The suite's reference must be the factory's last, and it is released before the module goes.
    static void TearDownTestSuite() {
        if (factory) {
            EXPECT_EQ(factory->release(), 0u);
        }
        delete module;
        factory = nullptr;
    }

    void SetUp() override { ASSERT_NE(factory, nullptr) << "cannot load " << modulePath; }

    // The module registers one class (FactoryDescribesTheMeterClass checks this), so class 0 is
    // the effect; the IPluginFactory2 reference is given back before returning.
    static PClassInfo2 EffectClass() {
        PClassInfo2 info{};
        IPluginFactory2* factory2 = nullptr;
        factory->queryInterface(IPluginFactory2::iid.Bytes(), reinterpret_cast<void**>(&factory2));
        factory2->getClassInfo2(0, &info);
        factory2->release();
        return info;
    }

    static LoadedModule* module;
    static IPluginFactory* factory;
};

// Defined here and shared by every test of the suite and of its subclass.
LoadedModule* Vst3ModuleTest::module = nullptr;
IPluginFactory* Vst3ModuleTest::factory = nullptr;

// One initialised instance per test, with a host application and a component handler.
class Vst3EffectTest : public Vst3ModuleTest {
protected:
    // The processor, controller and unit info all come from the component object itself. The
    // component is then initialized before the handler is set.
    void SetUp() override {
        Vst3ModuleTest::SetUp();
        void* created = nullptr;
        ASSERT_EQ(factory->createInstance(EffectClass().cid, IComponent::iid.Bytes(), &created),
                  kResultOk);
        component = static_cast<IComponent*>(created);
        processor = Query<IAudioProcessor>();
        controller = Query<IEditController>();
        units = Query<IUnitInfo>();
        ASSERT_TRUE(processor && controller && units);
        ASSERT_EQ(component->initialize(&host), kResultOk);
        controller->setComponentHandler(&handler);
    }

    void TearDown() override {
        // If SetUp stopped before creating the component, there is nothing to undo.
        if (!component)
            return;
        // Deactivates, terminates, drops the three queried references, then the component's own.
        // That last release must reach zero and leave the host and handler at the one reference
        // the test holds.
        component->setActive(false);
        EXPECT_EQ(component->terminate(), kResultOk);
        units->release();
        controller->release();
        processor->release();
        EXPECT_EQ(component->release(), 0u);
        EXPECT_EQ(host.references, 1u);
        EXPECT_EQ(handler.references, 1u);
    }

    // Returns null when the component does not answer the interface; a found one carries a
    // reference the caller releases.
    template <class I> I* Query() {
        void* found = nullptr;
        return component->queryInterface(I::iid.Bytes(), &found) == kResultOk
                   ? static_cast<I*>(found)
                   : nullptr;
    }

    void StartProcessing(int32 sampleSize) {
        // Realtime at 48 kHz, with a largest block of maxBlock frames.
        ProcessSetup setup{kRealtime, sampleSize, maxBlock, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component->setActive(true), kResultOk);
    }

    // Runs one block with the given parameter changes; true when output equals input.
    template <class Sample> bool PassesAudio(ParameterChanges* changes, int frames = maxBlock) {
        StereoBlock<Sample> block(frames);
        block.data.inputParameterChanges = changes;
        EXPECT_EQ(processor->process(block.data), kResultOk);
        return block.output == block.input;
    }

    // One block with the given changes on a thread of its own, as a host's audio thread; the
    // handler counts calls made on it. Returns the block's output changes, by parameter id.
    std::map<ParamID, ParamValue> ProcessOnAudioThread(ParameterChanges* changes) {
        // Read on this thread after the audio thread has joined.
        ParameterChanges outputChanges;
        std::thread audio([&] {
            // Lets the handler count the calls made on the audio thread.
            handler.processingThread = std::this_thread::get_id();
            StereoBlock<float> block(maxBlock);
            block.data.inputParameterChanges = changes;
            block.data.outputParameterChanges = &outputChanges;
            EXPECT_EQ(processor->process(block.data), kResultOk);
        });
        audio.join();
        // Handler probes may still run on their own threads, so the calls are read only once they
        // have finished.
        handler.JoinProbes();
        std::map<ParamID, ParamValue> reported;
        for (int32 i = 0; i < outputChanges.getParameterCount(); ++i) {
            IParamValueQueue* queue = outputChanges.getParameterData(i);
            int32 offset = -1;
            ParamValue value = -1;
            // Reads the last point of each queue, which must sit at offset 0.
            EXPECT_EQ(queue->getPoint(queue->getPointCount() - 1, offset, value), kResultOk);
            EXPECT_EQ(offset, 0);
            reported[queue->getParameterId()] = value;
        }
        return reported;
    }

    double Plain(ParamID id) {
        // Goes through the controller's own conversion, so lowTarget at 0.625 reads as -20.
        return controller->normalizedParamToPlain(id, controller->getParamNormalized(id));
    }

    // The plug-in's lock is free when the state can be read from another thread.
    void ProbeTheLockInEveryHandlerCall() {
        // From here on, each handler call tries to read the whole state through the component.
        handler.lockProbe = [this] {
            MemoryStream stream;
            component->getState(&stream);
        };
    }

    // Runs one float block of maxBlock frames carrying a single queue for id.
    void ApplyInBlock(ParamID id, std::vector<std::pair<int32, ParamValue>> points) {
        ParameterChanges changes;
        changes.Add(id, std::move(points));
        PassesAudio<float>(&changes);
    }

    // Its references must be back to one when TearDown ends, as must the handler's.
    HostApplication host{u"Quorvel test host"};
    ComponentHandler handler;
    IComponent* component = nullptr;
    IAudioProcessor* processor = nullptr;
    IEditController* controller = nullptr;
    IUnitInfo* units = nullptr;
};

TEST_F(Vst3ModuleTest, FactoryDescribesTheMeterClass) {
    PFactoryInfo factoryInfo{};
    ASSERT_EQ(factory->getFactoryInfo(&factoryInfo), kResultOk);
    EXPECT_STREQ(factoryInfo.vendor, "Palund");
    // kUnicode: the factory's class strings come as UTF-16.
    EXPECT_EQ(factoryInfo.flags, kUnicode);
    ASSERT_EQ(factory->countClasses(), 1);

    const PClassInfo2 info = EffectClass();
    EXPECT_EQ(info.cardinality, kManyInstances);
    EXPECT_STREQ(info.category, "Audio Module Class");
    EXPECT_STREQ(info.name, "Quorvel");
    EXPECT_EQ(info.classFlags, 2u);
    EXPECT_STREQ(info.subCategories, "Fx");
    EXPECT_STREQ(info.vendor, "");
    EXPECT_STREQ(info.version, "1.1.0");
    EXPECT_STREQ(info.sdkVersion, "VST 3.6.5");
#if defined(_WIN32)
    // Both branches hold the same sixteen bytes; on Windows the first eight are arranged as
    // ClassIdText reads them back, the first four reversed and each following pair swapped.
    const unsigned char cid[16] = {0x0D, 0xE7, 0xAE, 0xF2, 0xDE, 0x00, 0x4E, 0x4F,
                                   'P',  'a',  'l',  'd',  'Q',  'v',  '7',  'x'};
#else
    const unsigned char cid[16] = {0xF2, 0xAE, 0xE7, 0x0D, 0x00, 0xDE, 0x4F, 0x4E,
                                   'P',  'a',  'l',  'd',  'Q',  'v',  '7',  'x'};
#endif
    EXPECT_EQ(std::memcmp(info.cid, cid, sizeof cid), 0);

    PClassInfo plain{};
    ASSERT_EQ(factory->getClassInfo(0, &plain), kResultOk);
    EXPECT_STREQ(plain.name, "Quorvel");
    // There is only one class, so index 1 is out of range.
    EXPECT_EQ(factory->getClassInfo(1, &plain), kInvalidArgument);
}

TEST_F(Vst3ModuleTest, FactoryIsSharedAndRefusesUnknownRequests) {
    // Asking again hands out the same factory with a reference of its own, which is released at
    // once.
    IPluginFactory* again = module->Factory();
    EXPECT_EQ(again, factory);
    again->release();

    const PClassInfo2 info = EffectClass();
    // Points at itself, so the test can see a refused createInstance set it to null.
    void* obj = &obj;
    // A class id of 1, 2, 3 followed by thirteen zero bytes, unlike the meter's.
    const char unknown[16] = {1, 2, 3};
    EXPECT_EQ(factory->createInstance(unknown, IComponent::iid.Bytes(), &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    obj = &obj;
    EXPECT_EQ(factory->createInstance(info.cid, unknown, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // With no place to put the object, the answer is invalid argument rather than no interface.
    EXPECT_EQ(factory->createInstance(info.cid, IComponent::iid.Bytes(), nullptr),
              kInvalidArgument);
}

TEST_F(Vst3EffectTest, AnswersItsInterfacesAndNoOthers) {
    // Every interface the component offers is asked of the component and released again.
    for (const FUID* iid :
         {&FUnknown::iid, &IPluginBase::iid, &IComponent::iid, &IAudioProcessor::iid,
          &IEditController::iid, &IEditController2::iid, &IConnectionPoint::iid, &IUnitInfo::iid}) {
        void* found = nullptr;
        EXPECT_EQ(component->queryInterface(iid->Bytes(), &found), kResultOk);
        ASSERT_NE(found, nullptr);
        static_cast<FUnknown*>(found)->release();
    }
    void* first = nullptr;
    void* second = nullptr;
    // The FUnknown of two interfaces is the same pointer: one object stands behind them.
    controller->queryInterface(FUnknown::iid.Bytes(), &first);
    units->queryInterface(FUnknown::iid.Bytes(), &second);
    EXPECT_EQ(first, second);
    static_cast<FUnknown*>(first)->release();
    static_cast<FUnknown*>(second)->release();

    // Non-null on entry; a refused query must clear it.
    void* none = &none;
    EXPECT_EQ(component->queryInterface(IPlugView::iid.Bytes(), &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
    // A null out pointer is refused as invalid.
    EXPECT_EQ(component->queryInterface(IComponent::iid.Bytes(), nullptr), kInvalidArgument);
}

TEST_F(Vst3EffectTest, MainBusesAreStereoInAndOut) {
    EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
    // There are no event buses.
    EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
    BusInfo info{};
    ASSERT_EQ(component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(Narrow(info.name), "Main Input");
    EXPECT_EQ(info.channelCount, 2);
    EXPECT_EQ(info.busType, kMain);
    // Both main buses are active by default, and their names differ: "Main Input" and "Output".
    EXPECT_EQ(info.flags, kDefaultActive);
    ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(Narrow(info.name), "Output");
    EXPECT_EQ(info.direction, kOutput);
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(processor->getBusArrangement(kOutput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, SpeakerArr::kStereo);

    // There is one bus each way, so index 1, an event bus and the unknown media type 7 are all
    // invalid.
    EXPECT_EQ(component->getBusInfo(kAudio, kInput, 1, info), kInvalidArgument);
    EXPECT_EQ(component->getBusInfo(kEvent, kInput, 0, info), kInvalidArgument);
    EXPECT_EQ(component->getBusInfo(7, kInput, 0, info), kInvalidArgument);
    EXPECT_EQ(processor->getBusArrangement(kInput, -1, arrangement), kInvalidArgument);
}

TEST_F(Vst3EffectTest, BusArrangementsOfOneOrTwoChannelsOnBothSides) {
    struct Case {
        SpeakerArrangement in, out;
        int32 numIns;
        tresult result;
    };
    // Both sides must have the same arrangement, mono or stereo, with exactly one input bus. The
    // mono/mono case comes last and stays in force for the checks after the loop.
    const Case cases[] = {
        {SpeakerArr::kStereo, SpeakerArr::kStereo, 1, kResultOk},
        {SpeakerArr::kMono, SpeakerArr::kStereo, 1, kResultFalse},
        {SpeakerArr::k51, SpeakerArr::k51, 1, kResultFalse},
        {SpeakerArr::kStereo, SpeakerArr::kStereo, 2, kResultFalse},
        {SpeakerArr::kStereo, SpeakerArr::kStereo, 0, kResultFalse},
        {SpeakerArr::kMono, SpeakerArr::kMono, 1, kResultOk},
    };
    for (const Case& c : cases) {
        // Two entries, so the case asking for two input buses reads valid memory.
        SpeakerArrangement in[2] = {c.in, c.in};
        SpeakerArrangement out = c.out;
        EXPECT_EQ(processor->setBusArrangements(in, c.numIns, &out, 1), c.result)
            << std::hex << c.in << " " << c.out << " " << c.numIns;
    }
    // Null arrangements are refused.
    EXPECT_EQ(processor->setBusArrangements(nullptr, 1, nullptr, 1), kResultFalse);

    BusInfo info{};
    SpeakerArrangement arrangement = 0;
    component->getBusInfo(kAudio, kInput, 0, info);
    // Once mono is accepted, the input bus is named "Input", not "Main Input", and has one
    // channel.
    EXPECT_EQ(Narrow(info.name), "Input");
    EXPECT_EQ(info.channelCount, 1);
    component->getBusInfo(kAudio, kOutput, 0, info);
    EXPECT_EQ(Narrow(info.name), "Output");
    processor->getBusArrangement(kOutput, 0, arrangement);
    EXPECT_EQ(arrangement, SpeakerArr::kMono);
}

TEST_F(Vst3EffectTest, ProcessesSingleAndDoublePrecisionOnly) {
    EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultOk);
    // 2 is neither kSample32 nor kSample64.
    EXPECT_EQ(processor->canProcessSampleSize(2), kResultFalse);
    ProcessSetup setup{kRealtime, 2, maxBlock, 48000.0};
    EXPECT_EQ(processor->setupProcessing(setup), kResultFalse);
    // A largest block of 0 frames is an invalid argument, not merely refused.
    setup = {kRealtime, kSample32, 0, 48000.0};
    EXPECT_EQ(processor->setupProcessing(setup), kInvalidArgument);
    EXPECT_EQ(processor->getLatencySamples(), 0u);
    // The meter adds no latency and no tail.
    EXPECT_EQ(processor->getTailSamples(), 0u);
}

TEST_F(Vst3EffectTest, OutputEqualsInputInSinglePrecision) {
    StartProcessing(kSample32);
    for (int block = 0; block < 3; ++block)
        EXPECT_TRUE(PassesAudio<float>(nullptr));
}

TEST_F(Vst3EffectTest, OutputEqualsInputInDoublePrecision) {
    StartProcessing(kSample64);
    for (int block = 0; block < 3; ++block)
        EXPECT_TRUE(PassesAudio<double>(nullptr));
}

TEST_F(Vst3EffectTest, OnlyTheLastPointOfAQueueApplies) {
    StartProcessing(kSample32);
    // Three points are given; only the last, 0.625, sticks.
    ApplyInBlock(lowTarget, {{0, 0.1}, {100, 0.9}, {200, 0.625}});
    EXPECT_NEAR(controller->getParamNormalized(lowTarget), 0.625, 1e-9);
}

TEST_F(Vst3EffectTest, PresetParameterLoadsThePresetAtItsValue) {
    StartProcessing(kSample32);
    // 1/29 is index 1 of the thirty presets spread over 29 steps; -12.5 gives (45 - 12.5) / 40 =
    // 0.8125.
    ApplyInBlock(presetId, {{0, 1.0 / 29}}); // "Pop": low target -12.5
    EXPECT_NEAR(controller->getParamNormalized(lowTarget), (45 - 12.5) / 40, 1e-9);
    // 0.5 falls between steps: 0.5 × 29 = 14.5 goes to index 15, stored as 15/29.
    ApplyInBlock(presetId, {{0, 0.5}});
    EXPECT_NEAR(controller->getParamNormalized(presetId), 15.0 / 29, 1e-9);
    // 1.0 is the last preset, index 29.
    ApplyInBlock(presetId, {{0, 1.0}});
    EXPECT_NEAR(controller->getParamNormalized(presetId), 1.0, 1e-9);
}

TEST_F(Vst3EffectTest, BypassPassesAudioUnchanged) {
    StartProcessing(kSample64);
    ParameterChanges changes;
    // 0.7 switches bypass on and is stored stepped to 1.0.
    changes.Add(bypassId, {{0, 0.7}});
    EXPECT_TRUE(PassesAudio<double>(&changes));
    EXPECT_EQ(controller->getParamNormalized(bypassId), 1.0);
    // The output equals the input in any case, so this only checks that bypass keeps it that way.
    EXPECT_TRUE(PassesAudio<double>(nullptr));
}

TEST_F(Vst3EffectTest, StateIsNineDoublesAndComesBack) {
    MemoryStream saved;
    ASSERT_EQ(component->getState(&saved), kResultOk);
    // Nine doubles, 72 bytes, one per parameter id from 0 to 8.
    ASSERT_EQ(saved.bytes.size(), 72u);
    double low = 0;
    // lowTarget is id 2, the double at byte 16; its default is -20.
    std::memcpy(&low, saved.bytes.data() + lowTarget * sizeof(double), sizeof low);
    EXPECT_EQ(low, -20.0);

    // Changed after saving, so setState has something to undo.
    controller->setParamNormalized(lowTarget, 1.0);
    // Rewinds the stream that getState wrote, ready for reading.
    saved.position = 0;
    EXPECT_EQ(component->setState(&saved), kResultOk);
    EXPECT_NEAR(controller->getParamNormalized(lowTarget), 0.625, 1e-9);
}

TEST_F(Vst3EffectTest, ShortStateRestoresWhatItHolds) {
    // Ids 5 and 6 are set to the ends of their ranges, which the short state does not reach.
    for (ParamID id : {targetKind, resetOnPlay})
        controller->setParamNormalized(id, id == targetKind ? 1.0 : 0.0);
    // Only five doubles, covering ids 0 to 4.
    MemoryStream state(DoublesAsBytes({1000, 3000, -30, -25, -15}));
    // Short data reports failure yet applies what it holds: -30 at lowTarget gives (45 - 30) / 40
    // = 15/40.
    EXPECT_EQ(component->setState(&state), kResultFalse);
    EXPECT_NEAR(
        controller->normalizedParamToPlain(freqLow, controller->getParamNormalized(freqLow)), 1000,
        1e-6);
    EXPECT_NEAR(controller->getParamNormalized(lowTarget), 15.0 / 40, 1e-9);
    // Parameters the data does not reach keep their values.
    EXPECT_EQ(controller->getParamNormalized(targetKind), 1.0);
    EXPECT_EQ(controller->getParamNormalized(resetOnPlay), 0.0);
}

TEST_F(Vst3EffectTest, StreamFailingHalfWayChangesNothing) {
    MemoryStream state(DoublesAsBytes({1000, 3000, -30, -25, -15, 1, 0, 0, 0}));
    // Reading stops after 32 bytes, four of the nine doubles. None of them are applied, so
    // lowTarget keeps its default.
    state.failAt = 32;
    EXPECT_EQ(component->setState(&state), kResultFalse);
    EXPECT_NEAR(controller->getParamNormalized(lowTarget), 0.625, 1e-9);
    // Null streams are invalid in both directions.
    EXPECT_EQ(component->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(component->getState(nullptr), kInvalidArgument);
}

TEST_F(Vst3EffectTest, StreamReportingFailureAtItsEndStillRestores) {
    MemoryStream state(DoublesAsBytes({1000, 3000, -30, -25, -15, 1, 0, 0, 0}));
    // Every byte is there, but the stream still reports failure at its end; the values are applied
    // all the same.
    state.failsAtEnd = true;
    component->setState(&state);
    EXPECT_NEAR(controller->getParamNormalized(lowTarget), 15.0 / 40, 1e-9);
}

TEST_F(Vst3EffectTest, ControllerStateIsEmpty) {
    MemoryStream stream(DoublesAsBytes({1000}));
    // The controller writes nothing and reads nothing: the one double stays the only content, and
    // the position stays at 0.
    EXPECT_EQ(controller->getState(&stream), kResultOk);
    EXPECT_EQ(controller->setState(&stream), kResultOk);
    EXPECT_EQ(stream.bytes.size(), 8u);
    EXPECT_EQ(stream.position, 0u);
    // setComponentState is not implemented.
    EXPECT_EQ(controller->setComponentState(&stream), kNotImplemented);
}

TEST_F(Vst3EffectTest, HostSeesPresetsFirstThenTheNineParameters) {
    // Ten host parameters: the preset list, then ids 0 to 8.
    ASSERT_EQ(controller->getParameterCount(), 10);
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(0, info), kResultOk);
    EXPECT_EQ(Narrow(info.title), "Presets");
    EXPECT_EQ(info.id, presetId);
    // 29 steps for 30 presets, as a list that changes programs.
    EXPECT_EQ(info.flags, kIsList | kIsProgramChange);
    EXPECT_EQ(info.stepCount, 29);
    ASSERT_EQ(controller->getParameterInfo(1, info), kResultOk);
    EXPECT_EQ(Narrow(info.title), "Freq low");
    EXPECT_EQ(Narrow(info.units), "Hz");
    // Parameter ids follow the state's order; after "Presets", the host's index is id + 1.
    EXPECT_EQ(info.id, 0u);
    EXPECT_EQ(info.stepCount, 19980);
    EXPECT_EQ(info.flags, kCanAutomate);
    ASSERT_EQ(controller->getParameterInfo(1 + lowTarget, info), kResultOk);
    // The targets are continuous for the host: no steps, with the default at 0.625, which is -20.
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_NEAR(info.defaultNormalizedValue, 0.625, 1e-9);
    // Index 10 and -1 lie outside the list.
    EXPECT_EQ(controller->getParameterInfo(10, info), kResultFalse);
    EXPECT_EQ(controller->getParameterInfo(-1, info), kResultFalse);
}

TEST_F(Vst3EffectTest, ValuesAndTextsConvert) {
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(lowTarget, 0.625, text), kResultOk);
    // Shown with one decimal.
    EXPECT_EQ(Narrow(text), "-20.0");
    ASSERT_EQ(controller->getParamStringByValue(targetKind, 0.5, text), kResultOk);
    EXPECT_EQ(Narrow(text), "Short Term");
    // "Presets" has no value text through this call, and 9 is not a parameter id.
    EXPECT_EQ(controller->getParamStringByValue(presetId, 0.5, text), kResultFalse);
    EXPECT_EQ(controller->getParamStringByValue(9, 0.5, text), kResultFalse);

    ParamValue value = -1;
    // Spaces and a trailing unit around the number are accepted: -25 gives (45 - 25) / 40 = 0.5.
    TChar typed[] = u" -25.0 lu";
    ASSERT_EQ(controller->getParamValueByString(lowTarget, typed, value), kResultOk);
    EXPECT_NEAR(value, 0.5, 1e-9);
    // With no number the plain value is 0, and (0 + 45) / 40 = 1.125 ends at 1.0.
    for (const char16_t* word : {u"loud", u"nan", u"-inf"}) {
        std::u16string text = word;
        ASSERT_EQ(controller->getParamValueByString(lowTarget, text.data(), value), kResultOk);
        EXPECT_EQ(value, 1.0); // no number reads as 0, the top of the range
    }
    // An unknown id is refused.
    EXPECT_EQ(controller->getParamValueByString(99, typed, value), kResultFalse);

    EXPECT_NEAR(controller->normalizedParamToPlain(lowTarget, 0.625), -20.0, 1e-9);
    EXPECT_NEAR(controller->plainParamToNormalized(lowTarget, -20.0), 0.625, 1e-9);
    // Preset index 29 is the top, 1.0.
    EXPECT_NEAR(controller->plainParamToNormalized(presetId, 29), 1.0, 1e-9);
    // An unknown id comes back unchanged from plainParamToNormalized, reads as 0 and cannot be
    // set.
    EXPECT_EQ(controller->plainParamToNormalized(1234, 7.5), 7.5);
    EXPECT_EQ(controller->getParamNormalized(1234), 0.0);
    EXPECT_EQ(controller->setParamNormalized(1234, 0.5), kResultFalse);
    // NaN is refused as invalid.
    EXPECT_EQ(controller->setParamNormalized(lowTarget, std::nan("")), kInvalidArgument);
}

TEST_F(Vst3EffectTest, SettingThePresetIndexLoadsNothing) {
    // Only a preset chosen in a processing block loads its values; setting it here stores the
    // index, and lowTarget keeps its default.
    ASSERT_EQ(controller->setParamNormalized(presetId, 1.0), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(presetId), 1.0);
    EXPECT_NEAR(controller->getParamNormalized(lowTarget), 0.625, 1e-9);
    // Bypass takes a value through the controller too.
    ASSERT_EQ(controller->setParamNormalized(bypassId, 1.0), kResultOk);
    EXPECT_EQ(controller->getParamNormalized(bypassId), 1.0);
}

TEST_F(Vst3EffectTest, RootUnitCarriesTheFactoryPresets) {
    EXPECT_EQ(units->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(Narrow(unit.name), "Root Unit");
    // The root unit's program list is identified by the presets' parameter id.
    EXPECT_EQ(unit.programListId, static_cast<ProgramListID>(presetId));
    EXPECT_EQ(units->getUnitInfo(1, unit), kResultFalse);

    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(Narrow(list.name), "Factory Presets");
    // Thirty presets, in the only list.
    EXPECT_EQ(list.programCount, 30);
    EXPECT_EQ(units->getProgramListInfo(1, list), kResultFalse);

    String128 name{};
    ASSERT_EQ(units->getProgramName(presetId, 1, name), kResultOk);
    EXPECT_EQ(Narrow(name), "Pop");
    // Index 30 answers with an empty name.
    ASSERT_EQ(units->getProgramName(presetId, 30, name), kResultOk);
    EXPECT_EQ(Narrow(name), "");
    // A list id other than the presets' is refused.
    EXPECT_EQ(units->getProgramName(1, 1, name), kResultFalse);
    EXPECT_EQ(units->getSelectedUnit(), kRootUnitId);
}

// The meter's editor is offered as a view in the windows of one platform: Win32's or X11's.
TEST_F(Vst3EffectTest, TheMeterOffersAViewOfItsPlatform) {
    IPlugView* view = controller->createView("editor");
    ASSERT_NE(view, nullptr);
    const bool win32 = view->isPlatformTypeSupported("HWND") == kResultTrue;
    const bool x11 = view->isPlatformTypeSupported("X11EmbedWindowID") == kResultTrue;
    // Exactly one of the two is supported.
    EXPECT_NE(win32, x11);
    // NSView is not offered.
    EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
    // The controller keeps no reference to the view: the caller's release brings the count to
    // zero.
    EXPECT_EQ(view->release(), 0u);
    // Any name but "editor", or no name at all, gives no view.
    for (const char* name : {"other", static_cast<const char*>(nullptr)})
        EXPECT_EQ(controller->createView(name), nullptr) << (name ? name : "null");
}

TEST_F(Vst3EffectTest, ProcessRefusesCallsItCannotServe) {
    StereoBlock<float> block(64);
    // Before setup and activation, the processor refuses with kNotInitialized.
    EXPECT_EQ(processor->process(block.data), kNotInitialized);
    StartProcessing(kSample32);
    // A negative frame count is invalid.
    block.data.numSamples = -1;
    EXPECT_EQ(processor->process(block.data), kInvalidArgument);
    block.data.numSamples = 64;
    // A sample size other than the one set up is refused.
    block.data.symbolicSampleSize = kSample64;
    EXPECT_EQ(processor->process(block.data), kInvalidArgument);
    block.data.symbolicSampleSize = kSample32;
    // Null inputs with a bus count of one are refused.
    block.data.inputs = nullptr;
    EXPECT_EQ(processor->process(block.data), kInvalidArgument);
}

TEST_F(Vst3EffectTest, ProcessCopesWithOddBlocks) {
    StartProcessing(kSample32);
    // 3 × 512 + 7 = 1543 frames, past the largest block set up, and an empty block both pass.
    EXPECT_TRUE(PassesAudio<float>(nullptr, 3 * maxBlock + 7));
    EXPECT_TRUE(PassesAudio<float>(nullptr, 0));

    StereoBlock<float> block(64);
    // A block with no buses at all is accepted.
    block.data.numInputs = block.data.numOutputs = 0;
    EXPECT_EQ(processor->process(block.data), kResultOk);

    ParameterChanges changes;
    // An unknown id, the largest id, a NaN and an empty queue are all skipped, so lowTarget keeps
    // 0.625.
    changes.Add(1234, {{0, 0.5}});
    changes.Add(0x7FFFFFFF, {{0, 0.5}});
    changes.Add(lowTarget, {{0, std::nan("")}});
    changes.Add(freqLow, {});
    EXPECT_TRUE(PassesAudio<float>(&changes));
    EXPECT_NEAR(controller->getParamNormalized(lowTarget), 0.625, 1e-9);
}

// A host's largest block size is no allocation size: the buffers stop at 65536 frames and
// longer blocks run in slices, and the call answers instead of throwing.
TEST_F(Vst3EffectTest, ExtremeMaximumBlockSizesAreClamped) {
    // From the largest int32 down to 1, each setup is accepted, and a 70000-frame block still
    // passes.
    for (int32 largest : {0x7FFFFFFF, 65537, 1}) {
        ProcessSetup setup{kRealtime, kSample32, largest, 48000.0};
        ASSERT_EQ(processor->setupProcessing(setup), kResultOk) << largest;
        ASSERT_EQ(component->setActive(true), kResultOk);
        EXPECT_TRUE(PassesAudio<float>(nullptr, 70000)) << largest;
        component->setActive(false);
    }
}

} // namespace

// A value the plug-in refuses in a block goes back to the host through the block's output
// parameter changes: the component handler belongs to the UI thread.
TEST_F(Vst3EffectTest, ValuePushedBackInABlockGoesToTheOutputChanges) {
    StartProcessing(kSample32);
    EXPECT_TRUE(PassesAudio<float>(nullptr)); // processing runs: "Freq low" may not pass 2000 Hz
    // From here on, each handler call checks that the lock is free.
    ProbeTheLockInEveryHandlerCall();
    ParameterChanges changes;
    // Asks for 5000 Hz, past that limit.
    changes.Add(freqLow, {{0, controller->plainParamToNormalized(freqLow, 5000)}});
    const std::map<ParamID, ParamValue> reported = ProcessOnAudioThread(&changes);
    // Nothing reaches the handler: the refused value goes back only through the output changes.
    EXPECT_EQ(handler.calls, std::vector<std::string>{});
    EXPECT_EQ(handler.callsOnProcessingThread, 0);
    ASSERT_EQ(reported.size(), 1u);
    // The single reported value is the 2000 Hz the plug-in kept.
    EXPECT_NEAR(reported.at(freqLow), controller->plainParamToNormalized(freqLow, 2000), 1e-12);
    EXPECT_NEAR(Plain(freqLow), 2000, 1e-6);
}

// A factory preset chosen through "Presets" in a block reports the values it changes in that
// block's output changes, so the host shows and automates the preset's values.
TEST_F(Vst3EffectTest, PresetLoadedInABlockReportsItsValues) {
    StartProcessing(kSample32);
    ParameterChanges changes;
    changes.Add(presetId, {{0, 4.0 / 29}}); // "Rock": targets -12, -10, -11
    const std::map<ParamID, ParamValue> reported = ProcessOnAudioThread(&changes);
    // -12, -10 and -11 give (45 + target) / 40: 33/40, 35/40 and 34/40, both in the report and in
    // the controller.
    const std::map<ParamID, ParamValue> rock = {
        {lowTarget, (45 - 12.0) / 40}, {middleTarget, (45 - 10.0) / 40}, {highTarget, 34.0 / 40}};
    // Only the three values the preset changes are reported.
    ASSERT_EQ(reported.size(), rock.size());
    for (const auto& [id, value] : rock) {
        EXPECT_NEAR(reported.at(id), value, 1e-12) << id;
        EXPECT_NEAR(controller->getParamNormalized(id), value, 1e-12) << id;
    }
    EXPECT_EQ(handler.callsOnProcessingThread, 0);
}

// Restoring a state applies its values as a whole: a saved pair of splits comes back whether
// it lies above or below the pair before it. A pair that is itself inverted is refused as a
// moved split is: "Freq low" goes back to the "Freq high" it came with, which the host hears
// of once the plug-in's lock is free.
TEST_F(Vst3EffectTest, StateBringsBackBothSplitsWhereverTheyLie) {
    StartProcessing(kSample64);
    EXPECT_TRUE(PassesAudio<double>(nullptr)); // processing runs: the refusal rule is active
    ProbeTheLockInEveryHandlerCall();
    struct Case {
        double low, high, expectedLow;
    };
    // Three pairs: above the previous pair, below it, and inverted. Only the inverted 5000/3000
    // moves: its low split is taken to the 3000 of its high.
    for (const Case& c : {Case{3000, 5000, 3000}, Case{50, 100, 50}, Case{5000, 3000, 3000}}) {
        SCOPED_TRACE(testing::Message() << c.low << " / " << c.high);
        // Each state holds the two splits, the three targets -30, -25 and -15, then 1 and three
        // zeros.
        MemoryStream state(DoublesAsBytes({c.low, c.high, -30, -25, -15, 1, 0, 0, 0}));
        EXPECT_EQ(component->setState(&state), kResultOk);
        EXPECT_NEAR(Plain(freqLow), c.expectedLow, 1e-6);
        EXPECT_NEAR(Plain(freqHigh), c.high, 1e-6);
    }
    handler.JoinProbes();
    const std::string pushedBack =
        "perform 0 " + std::to_string(controller->plainParamToNormalized(freqLow, 3000));
    // One gesture in all, for the inverted case, pushing "Freq low" back to 3000.
    EXPECT_EQ(handler.calls, (std::vector<std::string>{"begin 0", pushedBack, "end 0"}));
    EXPECT_EQ(handler.callsUnderLock, 0);
}

namespace {

// The class id as moduleinfo.json writes it: its four 32-bit numbers in hexadecimal.
std::string ClassIdText(const TUID cid) {
    // Each byte becomes two upper-case hex digits, 32 characters in all.
    const auto* b = reinterpret_cast<const unsigned char*>(cid);
#if defined(_WIN32) // the COM layout: the first number, then two 16-bit ones, little-endian
    // On Windows the id's first 32-bit number and the two 16-bit numbers after it are stored
    // little-endian, so their bytes are read back to front. The last eight bytes keep their order.
    const unsigned order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
#else
    // Elsewhere the bytes are already in text order.
    const unsigned order[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
#endif
    std::string text;
    char digits[3];
    for (unsigned i : order) {
        // digits holds the two characters and the terminator.
        std::snprintf(digits, sizeof digits, "%02X", b[i]);
        text += digits;
    }
    return text;
}

// Reads the whole file in 4096-byte pieces. A file that cannot be opened gives an empty text,
// which the test below refuses.
std::string FileText(const char* path) {
    std::string text;
    if (FILE* file = std::fopen(path, "rb")) {
        char piece[4096];
        for (size_t n; (n = std::fread(piece, 1, sizeof piece, file)) > 0;)
            text.append(piece, n);
        std::fclose(file);
    }
    return text;
}

} // namespace

// Hosts load the module inside the bundle and may list its class from moduleinfo.json
// without loading it: both must describe the class the factory registers.
TEST(Vst3Bundle, ModuleInfoDescribesTheBundledModulesClass) {
    LoadedModule bundled;
    // Loads the bundle's module, not the plain one the suite loads.
    ASSERT_TRUE(bundled.Open(bundleModulePath)) << bundleModulePath;
    IPluginFactory* factory = bundled.Factory();
    ASSERT_NE(factory, nullptr);
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(
        factory->queryInterface(IPluginFactory2::iid.Bytes(), reinterpret_cast<void**>(&factory2)),
        kResultOk);
    PClassInfo2 info{};
    EXPECT_EQ(factory2->getClassInfo2(0, &info), kResultOk);
    factory2->release();
    // The factory's last reference goes here, before the module closes at the end of the scope.
    EXPECT_EQ(factory->release(), 0u);

    const std::string moduleInfo = FileText(moduleInfoPath);
    ASSERT_FALSE(moduleInfo.empty()) << moduleInfoPath;
    // Each key is spelled as moduleinfo.json spells it and paired with the factory's value.
    const std::pair<const char*, std::string> fields[] = {{"CID", ClassIdText(info.cid)},
                                                          {"Category", info.category},
                                                          {"Name", info.name},
                                                          {"Version", info.version},
                                                          {"SDKVersion", info.sdkVersion}};
    for (const auto& [key, value] : fields) {
        // Matched as "key": "value", with exactly one space after the colon, as the file is
        // written.
        const std::string field = std::string("\"") + key + "\": \"" + value + "\"";
        EXPECT_NE(moduleInfo.find(field), std::string::npos) << field;
    }
    // The first quoted string after the list's opening bracket must be the class's subcategories.
    const size_t subCategories = moduleInfo.find("\"Sub Categories\": [");
    ASSERT_NE(subCategories, std::string::npos);
    EXPECT_EQ(moduleInfo.find("\"" + std::string(info.subCategories) + "\"", subCategories),
              moduleInfo.find('"', moduleInfo.find('[', subCategories)));
}

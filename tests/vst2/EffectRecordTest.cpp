// The effect record, the identity answers and the dispatcher's handling of bad input.
#include "Vst2Fixture.h"

#include <cstring>

namespace {

// One row of an opcode table: the opcode sent with no index, value or pointer, and the answer
// expected back.
struct OpcodeAnswer {
    VstInt32 opcode;
    VstIntPtr expected;
};

// Both exported names must resolve to the same address, and an effect created through "main" is
// still a valid record.
TEST(Vst2Entry, BothEntryNamesAreTheSameFunction) {
    const PluginLibrary& library = Quorvel2Library();
    ASSERT_TRUE(library.Loaded());
    ASSERT_NE(library.Symbol("VSTPluginMain"), nullptr);
    EXPECT_EQ(library.Symbol("main"), library.Symbol("VSTPluginMain"));

    TestHost host(library);
    ASSERT_NE(host.Create("main"), nullptr);
    EXPECT_EQ(host.effect->magic, kEffectMagic);
}

// A null host callback must not stop the effect from opening or processing. A ramp of 64 samples,
// 0.01 * i on the left and its negative on the right, must come out unchanged byte for byte.
TEST(Vst2Entry, WorksWithoutHostCallback) {
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(Quorvel2Library().Symbol("VSTPluginMain"));
    AEffect* effect = entry(nullptr);
    ASSERT_NE(effect, nullptr);
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    float left[64], right[64], outLeft[64] = {}, outRight[64] = {};
    for (int i = 0; i < 64; ++i) {
        left[i] = 0.01f * i;
        right[i] = -0.01f * i;
    }
    float* inputs[] = {left, right};
    float* outputs[] = {outLeft, outRight};
    effect->processReplacing(effect, inputs, outputs, 64);
    EXPECT_EQ(0, std::memcmp(left, outLeft, sizeof left));
    EXPECT_EQ(0, std::memcmp(right, outRight, sizeof right));
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST_F(Vst2Test, EffectRecordDescribesTheMeter) {
    const AEffect& e = *host.effect;
    EXPECT_EQ(e.magic, 0x56737450);
    // Nine parameters and thirty programs, matching the indices checked in ParameterStateTest.
    EXPECT_EQ(e.numParams, 9);
    EXPECT_EQ(e.numPrograms, 30);
    EXPECT_EQ(e.numInputs, 2);
    EXPECT_EQ(e.numOutputs, 2);
    // The editor, replacing, double replacing, mono.
    EXPECT_EQ(e.flags, 0x1019);
    EXPECT_EQ(e.uniqueID, FourCharCode("Qv7x"));
    EXPECT_EQ(e.version, 11600);
    EXPECT_EQ(e.initialDelay, 0);
    EXPECT_EQ(e.ioRatio, 1.0f);
    EXPECT_NE(e.object, nullptr);
    EXPECT_TRUE(e.dispatcher && e.process && e.processReplacing && e.processDoubleReplacing &&
                e.getParameter && e.setParameter);
}

TEST_F(Vst2Test, IdentityAnswers) {
    // The plug-in version appears both in effGetVendorVersion and, in the next test file, as the
    // first int32 of every chunk.
    const OpcodeAnswer answers[] = {
        {effGetVstVersion, 2400}, {effIdentify, 0x4E764566}, {effGetVendorVersion, 11600},
        {effGetPlugCategory, 1},  {effCanBeAutomated, 1},    {effIdle, 0},
        {effGetTailSize, 0},      {effProcessVarIo, 0},
    };
    for (const OpcodeAnswer& answer : answers) {
        EXPECT_EQ(host.Dispatch(answer.opcode), answer.expected) << "opcode " << answer.opcode;
    }
    EXPECT_EQ(host.Text(effGetEffectName), "Quorvel");
    EXPECT_EQ(host.Text(effGetVendorString), "Palund");
    // An empty product string is still answered, with nothing written into the zeroed buffer.
    EXPECT_EQ(host.Text(effGetProductString), "");
}

// Only the exact, case-sensitive "receiveVstTimeInfo" is accepted. A lower-case spelling, an empty
// string and a missing pointer all give 0.
TEST_F(Vst2Test, CanDoAnswersOnlyTimeInfo) {
    const struct {
        const char* text;
        VstIntPtr expected;
    } cases[] = {
        {"receiveVstTimeInfo", 1},  {"receiveVstEvents", 0},
        {"receiveVstMidiEvent", 0}, {"sendVstEvents", 0},
        {"sendVstMidiEvent", 0},    {"bypass", 0},
        {"receivevsttimeinfo", 0},  {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host.Dispatch(effCanDo, 0, 0, const_cast<char*>(c.text)), c.expected) << c.text;
    }
    EXPECT_EQ(host.Dispatch(effCanDo), 0);
}

TEST_F(Vst2Test, PinProperties) {
    const struct {
        VstInt32 opcode;
        int index;
        VstIntPtr expected;
        const char* label;
        VstInt32 flags;
    } cases[] = {
        {effGetInputProperties, 0, 1, "Input 1", kVstPinIsActive | kVstPinIsStereo},
        {effGetInputProperties, 1, 1, "Input 2", kVstPinIsActive},
        {effGetInputProperties, 2, 0, "", 0},
        {effGetInputProperties, -1, 0, "", 0},
        {effGetOutputProperties, 0, 1, "Output 1", kVstPinIsActive | kVstPinIsStereo},
        {effGetOutputProperties, 1, 1, "Output 2", kVstPinIsActive},
        {effGetOutputProperties, 2, 0, "", 0},
    };
    // The pin struct starts zeroed each time, so an index outside 0..1 must leave the label empty
    // and the flags 0. Only pin 0 of each side carries the stereo flag.
    for (const auto& c : cases) {
        VstPinProperties pin{};
        EXPECT_EQ(host.Dispatch(c.opcode, c.index, 0, &pin), c.expected) << c.label;
        EXPECT_STREQ(pin.label, c.label);
        EXPECT_EQ(pin.flags, c.flags) << c.label;
    }
}

TEST_F(Vst2Test, SpeakerArrangementsAreStereo) {
    VstSpeakerArrangement* inputs = nullptr;
    VstSpeakerArrangement* outputs = nullptr;
    // The value argument carries the address of the input pointer and ptr the address of the
    // output pointer; the plug-in fills both.
    EXPECT_EQ(
        host.Dispatch(effGetSpeakerArrangement, 0, reinterpret_cast<VstIntPtr>(&inputs), &outputs),
        1);
    ASSERT_TRUE(inputs && outputs);
    EXPECT_EQ(inputs->type, kSpeakerArrStereo);
    EXPECT_EQ(inputs->numChannels, 2);
    EXPECT_EQ(outputs->type, kSpeakerArrStereo);
    EXPECT_EQ(outputs->numChannels, 2);
}

// Offered with its size; a parent that is no window gives no editor window.
TEST_F(Vst2Test, EditorOpcodesOfferTheEditor) {
    ERect* rect = nullptr;
    EXPECT_EQ(host.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    // Packs both sides into one number: right 630 and bottom 500 give 630 * 1000 + 500 = 630500.
    EXPECT_EQ(rect->right * 1000 + rect->bottom, 630500);
    int parentWindow = 0;
    // A pointer to an int is not a window, so the plug-in answers 0. Closing still answers 1, and
    // the editor flag stays set.
    EXPECT_EQ(host.Dispatch(effEditOpen, 0, 0, &parentWindow), 0);
    EXPECT_EQ(host.Dispatch(effEditIdle), 0);
    EXPECT_EQ(host.Dispatch(effEditClose), 1);
    EXPECT_EQ(host.effect->flags & effFlagsHasEditor, effFlagsHasEditor);
}

// Each row sends a vendor-specific index with a parameter number, an opt value and an optional
// text buffer. It gives the expected answer and, where one is given, the text the buffer must hold
// afterwards.
TEST_F(Vst2Test, VendorSpecificCalls) {
    const struct {
        VstInt32 index;
        VstIntPtr paramIndex;
        float opt;
        const char* text; // null: no pointer given
        VstIntPtr expected;
        const char* textAfter;
    } cases[] = {
        {7, 5, 1.0f, "", 0xBEEF, "Momentary"},
        {7, 0, 0.0f, "", 0xBEEF, "20"},
        {7, 9, 0.0f, "", 0xBEEF, ""},
        {7, 5, 1.0f, nullptr, 0, nullptr},
        {27, 5, 0.0f, "Short Term", 0xBEEF, "0.50000000000000000"},
        {27, 5, 0.0f, "", 0xBEEF, ""},
        {27, -1, 0.0f, "Short Term", 0, "Short Term"},
        {27, 5, 0.0f, nullptr, 0, nullptr},
        {56, 0, 0.0f, "", 0, ""},
        {58, 11600, 0.0f, nullptr, 0, nullptr},
        {FourCharCode("stCA"), FourCharCode("Whee"), 1.0f, nullptr, 0, nullptr},
        {12345, 0, 0.0f, "", 0, ""},
    };
    for (const auto& c : cases) {
        // A zeroed 64-byte buffer, so an answer that writes nothing leaves an empty string.
        char text[64] = {};
        if (c.text) {
            std::strcpy(text, c.text);
        }
        EXPECT_EQ(
            host.Dispatch(effVendorSpecific, c.index, c.paramIndex, c.text ? text : nullptr, c.opt),
            c.expected)
            << "index " << c.index << " parameter " << c.paramIndex;
        if (c.textAfter) {
            EXPECT_STREQ(text, c.textAfter) << "index " << c.index;
        }
    }
}

// Index 8 writes how many value texts a list parameter has: 3 for parameter 5 and 2 for parameter
// 6. Non-list and out-of-range parameters answer 0.
TEST_F(Vst2Test, ValueTextCountOfListParameters) {
    int32_t count = 0;
    EXPECT_EQ(host.Dispatch(effVendorSpecific, 8, 5, &count), 0xBEEF);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(host.Dispatch(effVendorSpecific, 8, 6, &count), 0xBEEF);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(host.Dispatch(effVendorSpecific, 8, 0, &count), 0); // integer
    EXPECT_EQ(host.Dispatch(effVendorSpecific, 8, 2, &count), 0); // continuous
    EXPECT_EQ(host.Dispatch(effVendorSpecific, 8, 9, &count), 0);
}

// Pointer-taking opcodes given no pointer, indices outside the ranges and unknown opcodes:
// each gets its answer, and nothing changes.
TEST_F(Vst2Test, BadDispatcherInputIsAnsweredAndChangesNothing) {
    host.Start(48000.0f, 512);
    const float before = Get(2);
    const struct {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr expected;
    } cases[] = {
        {effSetProgramName, 0, 0},
        {effGetProgramName, 0, 0},
        {effGetParamLabel, 2, 0},
        {effGetParamDisplay, 2, 0},
        {effGetParamName, 2, 0},
        {effEditGetRect, 0, 0},
        {effEditOpen, 0, 0},
        {effEditClose, 0, 1}, // closing is answered where an editor is offered
        {effGetChunk, 0, 0},
        {effGetChunk, 1, 0},
        {effSetChunk, 1, 0},
        {effProcessEvents, 0, 0},
        {effString2Parameter, 9, 0},
        {effString2Parameter, -1, 0},
        {effString2Parameter, 2, 1},
        {effGetProgramNameIndexed, 1, 0},
        {effGetInputProperties, 0, 0},
        {effGetOutputProperties, 0, 0},
        {effGetEffectName, 0, 0},
        {effGetVendorString, 0, 0},
        {effGetProductString, 0, 0},
        {effCanDo, 0, 0},
        {effGetMidiKeyName, 0, 0},
        {effSetSpeakerArrangement, 0, 1},
        {effGetSpeakerArrangement, 0, 1},
        {9999, 0, 0},
        {-1, 0, 0},
    };
    // After every bad call the dispatcher must still answer normally, as the last check with
    // effGetVstVersion shows.
    for (const auto& c : cases) {
        EXPECT_EQ(host.Dispatch(c.opcode, c.index), c.expected) << "opcode " << c.opcode;
    }
    char text[64] = "untouched";
    // Indices 9 and -1 lie outside the nine parameters, so the buffer must keep "untouched".
    for (VstInt32 opcode : {effGetParamLabel, effGetParamDisplay, effGetParamName}) {
        EXPECT_EQ(host.Dispatch(opcode, 9, 0, text), 0);
        EXPECT_EQ(host.Dispatch(opcode, -1, 0, text), 0);
    }
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(Get(2), before);
    EXPECT_EQ(host.Dispatch(effGetVstVersion), 2400);
}

// The list holds a note, a null slot, a sysex dump and an event of unknown type 99, and the
// plug-in takes it without reading MIDI. A negative count is taken as well.
TEST_F(Vst2Test, EventsAreTakenWithoutMidiSupport) {
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.midiData[0] = char(0x90);
    char dump[] = {char(0xF0), 0x7E, char(0xF7)};
    VstMidiSysexEvent sysex{};
    sysex.type = kVstSysExType;
    sysex.byteSize = sizeof sysex;
    sysex.dumpBytes = sizeof dump;
    sysex.sysexDump = dump;
    VstEvent other{};
    other.type = 99;
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[4];
    } list{
        4,
        0,
        {reinterpret_cast<VstEvent*>(&note), nullptr, reinterpret_cast<VstEvent*>(&sysex), &other}};
    EXPECT_EQ(host.Dispatch(effProcessEvents, 0, 0, &list), 1);
    list.numEvents = -3;
    EXPECT_EQ(host.Dispatch(effProcessEvents, 0, 0, &list), 1);

    MidiKeyName key{};
    key.thisKeyNumber = 60;
    std::strcpy(key.keyName, "stale");
    // There are no key names: the answer is 0, and the stale name is cleared.
    EXPECT_EQ(host.Dispatch(effGetMidiKeyName, 0, 0, &key), 0);
    EXPECT_STREQ(key.keyName, "");
}

TEST(Vst2Entry, RecordWithoutObjectIsIgnored) {
    TestHost host(Quorvel2Library());
    ASSERT_NE(host.Create(), nullptr);
    // The copy keeps the function pointers but has no object, so every entry point must treat it
    // like a null effect: 0 from the dispatcher and getParameter, and nothing done by the others.
    // The real effect must answer afterwards.
    AEffect orphan = *host.effect;
    orphan.object = nullptr;
    float* buffers[2] = {nullptr, nullptr};
    double* doubles[2] = {nullptr, nullptr};
    for (AEffect* e : {static_cast<AEffect*>(nullptr), &orphan}) {
        EXPECT_EQ(orphan.dispatcher(e, effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
        EXPECT_EQ(orphan.dispatcher(e, effClose, 0, 0, nullptr, 0.0f), 0);
        EXPECT_EQ(orphan.getParameter(e, 0), 0.0f);
        orphan.setParameter(e, 0, 0.5f);
        orphan.process(e, buffers, buffers, 64);
        orphan.processReplacing(e, buffers, buffers, 64);
        orphan.processDoubleReplacing(e, doubles, doubles, 64);
    }
    EXPECT_EQ(host.Dispatch(effGetVstVersion), 2400);
}

} // namespace

// Parameters, programs and chunks as a VST2 host sees them.
#include "Vst2Fixture.h"

#include "framework/IEditorLink.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The display column is each parameter's default value text.
TEST_F(Vst2Test, ParameterTexts) {
    const struct {
        const char* name;
        const char* label;
        const char* display;
    } cases[] = {
        {"Freq low", "Hz", "200"},           {"Freq high", "Hz", "2000"},
        {"Low Lufs Target", "lu", "-20.0"},  {"Middle Lufs Target", "lu", "-20.0"},
        {"High Lufs Target", "lu", "-20.0"}, {"Target", "", "Integrated"},
        {"Reset on play", "", "yes"},        {"Graph when play", "", "yes"},
        {"Split by 24dB", "", "yes"},
    };
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(host.Text(effGetParamName, i), cases[i].name);
        EXPECT_EQ(host.Text(effGetParamLabel, i), cases[i].label);
        EXPECT_EQ(Display(i), cases[i].display);
    }
}

TEST_F(Vst2Test, NormalisedValuesInAndOut) {
    host.Start(48000.0f, 512);
    // -20 lies (-20 + 45) / 40 = 0.625 of the way through -45 .. -5; 0.75 gives -45 + 0.75 * 40 =
    // -15.
    EXPECT_FLOAT_EQ(Get(2), 0.625f); // -20 in -45 .. -5
    Set(2, 0.75f);
    EXPECT_FLOAT_EQ(Get(2), 0.75f);
    EXPECT_EQ(Display(2), "-15.0");
    Set(5, 1.0f);
    EXPECT_EQ(Display(5), "Momentary");

    const struct {
        int paramIndex;
        float normalised;
        const char* display;
    } outOfRange[] = {
        {0, -1.0f, "20"},  {0, 2.0f, "20000"}, {2, -0.5f, "-45.0"},
        {2, 1.5f, "-5.0"}, {2, NAN, "-5.0"}, // not a value: kept
    };
    for (const auto& c : outOfRange) {
        Set(c.paramIndex, c.normalised);
        EXPECT_EQ(Display(c.paramIndex), c.display) << c.normalised;
    }

    Set(2, 0.75f);
    // Parameters -1, 9 and 1000 do not exist: setting them is ignored, getting them gives 0, and
    // parameter 2 is untouched.
    for (int outside : {-1, 9, 1000}) {
        Set(outside, 0.1f);
        EXPECT_EQ(Get(outside), 0.0f);
    }
    EXPECT_FLOAT_EQ(Get(2), 0.75f);
}

// Records what the plug-in shows in its editor.
class RecordingEditor : public IEditorLink {
public:
    // One ShowParamValue call: the parameter, the value sent and whether that value is normalised.
    struct Shown {
        int paramIndex;
        double value;
        bool normalised;
    };

    explicit RecordingEditor(std::vector<Shown>* shown) : shown(shown) {}
    // Appends to the caller's vector, so the vector must outlive every call the plug-in makes to
    // this editor.
    void ShowParamValue(int paramIndex, double value, bool normalised) override {
        shown->push_back({paramIndex, value, normalised});
    }
    void PrepareDrawing() override {}
    void StartEditEndCountdown(int) override {}
    void CancelEditEndCountdown() override {}
    int FrameRate() const override { return 24; }
    bool HasWindowHost() const override { return true; }

private:
    std::vector<Shown>* shown;
};

TEST_F(Vst2Test, HostValuesReachTheEditor) {
    host.Start(48000.0f, 512);
    std::vector<RecordingEditor::Shown> shown;
    Object().AttachEditor(new RecordingEditor(&shown)); // the plug-in owns it from here
    EXPECT_EQ(host.effect->flags & effFlagsHasEditor, effFlagsHasEditor);
    // Cleared after attaching, so only the values set below are counted.
    shown.clear();

    // NaN shows nothing, and 1.5 clamps and shows as normalised 1.0. A list text arrives as a
    // plain value, 1.0 being the entry index of "Short Term".
    Set(2, NAN); // not a value: nothing to show
    Set(2, 1.5f);
    host.Dispatch(effString2Parameter, 5, 0, const_cast<char*>("Short Term"));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].paramIndex, 2);
    EXPECT_EQ(shown[0].value, 1.0);
    EXPECT_TRUE(shown[0].normalised);
    EXPECT_EQ(shown[1].paramIndex, 5);
    EXPECT_EQ(shown[1].value, 1.0);
    EXPECT_FALSE(shown[1].normalised);
}

// An editor with a window of its own: records what the host asks of it.
class WindowEditor : public RecordingEditor {
public:
    using RecordingEditor::RecordingEditor;
    int EditorWidth() const override { return 630; }
    int EditorHeight() const override { return 500; }
    // Returns the parent as the window handle, so the test can check which parent was opened.
    void* OpenEditorWindow(void* parent) override { return window = parent; }
    void CloseEditorWindow() override { window = nullptr; }
    void* WindowHandle() override { return window; }
    int HandleHostWheel(float delta) override {
        wheel = delta;
        return 1;
    }

    void* window = nullptr;
    float wheel = 0.0f;
};

// The rect is taken from the attached editor's size. effEditOpen without a parent answers 0, and
// with one it answers 1.
TEST_F(Vst2Test, EditorOpcodesReachTheEditorWindow) {
    std::vector<RecordingEditor::Shown> shown;
    auto* editor = new WindowEditor(&shown);
    Object().AttachEditor(editor);
    ERect* rect = nullptr;
    EXPECT_EQ(host.Dispatch(effEditGetRect, 0, 0, &rect), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->bottom, 500);
    EXPECT_EQ(rect->right, 630);

    EXPECT_EQ(host.Dispatch(effEditOpen), 0); // no parent: no window
    int parent = 0;
    EXPECT_EQ(host.Dispatch(effEditOpen, 0, 0, &parent), 1);
    EXPECT_EQ(editor->window, &parent);
    // This vendor-specific index and parameter pass opt on to HandleHostWheel. The same index with
    // another parameter number answers 0.
    EXPECT_EQ(host.Dispatch(effVendorSpecific, 0x73744341, 0x57686565, nullptr, 2.0f), 1);
    EXPECT_EQ(editor->wheel, 2.0f);
    EXPECT_EQ(host.Dispatch(effVendorSpecific, 0x73744341, 1, nullptr, 3.0f), 0);
    EXPECT_EQ(host.Dispatch(effEditClose), 1);
    EXPECT_EQ(editor->window, nullptr);
}

TEST_F(Vst2Test, String2ParameterTakesValueTexts) {
    host.Start(48000.0f, 512);
    const struct {
        int paramIndex;
        const char* text;
        VstIntPtr expected;
        const char* display;
    } cases[] = {
        {5, "Short Term", 1, "Short Term"},
        {6, "no", 1, "no"},
        {2, "-12.34", 1, "-12.3"},
        {2, "-99", 1, "-45.0"}, // clamped into the range
        {0, "1000", 1, "1000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(host.Dispatch(effString2Parameter, c.paramIndex, 0, const_cast<char*>(c.text)),
                  c.expected)
            << c.text;
        EXPECT_EQ(Display(c.paramIndex), c.display);
    }
    EXPECT_EQ(host.Dispatch(effString2Parameter, 9, 0, const_cast<char*>("1")), 0);
    // "nan" is refused, and parameter 2 keeps the clamped -45.0 from the row before.
    EXPECT_EQ(host.Dispatch(effString2Parameter, 2, 0, const_cast<char*>("nan")), 0);
    EXPECT_EQ(Display(2), "-45.0");
}

TEST_F(Vst2Test, ProgramNames) {
    EXPECT_EQ(host.Dispatch(effGetProgram), 0);
    EXPECT_EQ(host.Text(effGetProgramName), "---- default ----");
    const struct {
        int index;
        VstIntPtr expected;
        const char* name;
    } cases[] = {
        {1, 1, "Pop"},     {11, 1, "Soundtrack"}, {12, 1, "- 13 -"},
        {29, 1, "- 30 -"}, {30, 0, ""},           {-1, 0, ""},
    };
    for (const auto& c : cases) {
        char name[256] = "stale";
        EXPECT_EQ(host.Dispatch(effGetProgramNameIndexed, c.index, 0, name), c.expected);
        EXPECT_STREQ(name, c.name);
    }
}

// Each program keeps its own edited values. -25 is -45 + 0.5 * 40 and -35 is -45 + 0.25 * 40.
TEST_F(Vst2Test, SwitchingProgramsKeepsTheValuesLastUsed) {
    host.Start(48000.0f, 512);
    Set(2, 0.5f); // -25 lu in the default program
    host.Dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(host.Dispatch(effGetProgram), 1);
    EXPECT_EQ(Display(2), "-12.5"); // "Pop"
    Set(3, 0.25f);                  // -35 lu in "Pop"

    host.Dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(Display(2), "-25.0");
    EXPECT_EQ(Display(3), "-20.0");
    host.Dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(Display(2), "-12.5");
    EXPECT_EQ(Display(3), "-35.0");

    // 1 << 32 would read as program 0 if it were cut to 32 bits; it, 30 and -1 must all leave
    // program 1 current.
    for (VstIntPtr outside : {VstIntPtr(30), VstIntPtr(-1), VstIntPtr(1) << 32}) {
        host.Dispatch(effSetProgram, 0, outside);
        EXPECT_EQ(host.Dispatch(effGetProgram), 1);
        EXPECT_EQ(Display(3), "-35.0");
    }

    // The name is set on the current program, program 1, so the indexed lookup sees it too.
    host.Dispatch(effSetProgramName, 0, 0, const_cast<char*>("Mine"));
    EXPECT_EQ(host.Text(effGetProgramName), "Mine");
    EXPECT_EQ(host.Text(effGetProgramNameIndexed, 1), "Mine");
}

// Copies the chunk out of the plug-in's buffer. A size of 0 or less, or a null pointer, gives an
// empty vector.
std::vector<char> ChunkOf(TestHost& host, int index) {
    void* data = nullptr;
    const VstIntPtr size = host.Dispatch(effGetChunk, index, 0, &data);
    if (size <= 0 || !data) {
        return {};
    }
    const char* bytes = static_cast<const char*>(data);
    return std::vector<char>(bytes, bytes + size);
}

// memcpy reads a value at any offset without needing the bytes to be aligned.
template <typename T> T At(const std::vector<char>& bytes, size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

TEST_F(Vst2Test, ChunkHoldsVersionAndValuesAndRestoresThem) {
    host.Start(48000.0f, 512);
    Set(2, 0.75f);
    // Bank and program chunks share one layout of 76 bytes: a 4-byte version, 11600, then nine
    // doubles, 4 + 9 * 8 = 76. List and switch parameters are stored as plain values, so
    // "Integrated" is 0 and "yes" is 1.
    for (int index : {0, 1}) { // bank, program
        const std::vector<char> chunk = ChunkOf(host, index);
        ASSERT_EQ(chunk.size(), 76u);
        EXPECT_EQ(At<int32_t>(chunk, 0), 11600);
        const double values[] = {200, 2000, -15, -20, -20, 0, 1, 1, 1};
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(At<double>(chunk, 4 + 8 * i), values[i]) << "parameter " << i;
        }
    }

    std::vector<char> saved = ChunkOf(host, 1);
    Set(2, 0.0f);
    Set(5, 1.0f);
    EXPECT_EQ(host.Dispatch(effSetChunk, 1, VstIntPtr(saved.size()), saved.data()), 1);
    EXPECT_EQ(Display(2), "-15.0");
    EXPECT_EQ(Display(5), "Integrated");

    // 84 bytes, eight more than the values need, restored here as a bank chunk.
    saved.resize(84, 0); // bytes after the values are ignored
    Set(2, 0.0f);
    EXPECT_EQ(host.Dispatch(effSetChunk, 0, VstIntPtr(saved.size()), saved.data()), 1);
    EXPECT_EQ(Display(2), "-15.0");
}

TEST_F(Vst2Test, ShortOrDamagedChunksAreRefused) {
    host.Start(48000.0f, 512);
    std::vector<char> chunk = ChunkOf(host, 1);
    ASSERT_EQ(chunk.size(), 76u);
    // A chunk that names other values: Freq low 300 ... Target "Momentary".
    const double other[] = {300, 3000, -10, -11, -12, 2, 0, 0, 0};
    std::memcpy(chunk.data() + 4, other, sizeof other);

    // Sizes 0, 3 and -1 and a null pointer are each refused, and parameter 0 stays at 200.
    for (VstIntPtr size : {0, 3, -1}) {
        EXPECT_EQ(host.Dispatch(effSetChunk, 1, size, chunk.data()), 0) << size;
    }
    EXPECT_EQ(host.Dispatch(effSetChunk, 1, 76, nullptr), 0);
    EXPECT_EQ(Display(0), "200");

    // Cut inside the fifth value: the four complete values are taken, the rest keep theirs.
    EXPECT_EQ(host.Dispatch(effSetChunk, 1, 4 + 8 * 4 + 5, chunk.data()), 0);
    const char* expected[] = {"300",        "3000", "-10.0", "-11.0", "-20.0",
                              "Integrated", "yes",  "yes",   "yes"};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(Display(i), expected[i]) << "parameter " << i;
    }
}

// Restoring a chunk or switching programs applies the values as a whole: a pair of splits
// comes back whether it lies above or below the pair in use. A pair that is itself inverted
// is refused as a moved split is, and the host hears of the pushed-back value only once the
// plug-in's lock is free, as it does of an automated value the plug-in refuses.
TEST_F(Vst2Test, ChunksAndProgramsBringBackBothSplitsWhereverTheyLie) {
    host.Start(48000.0f, 512);
    std::vector<float> silence(64, 0.0f);
    float* channels[] = {silence.data(), silence.data()};
    // One processed block makes the split rule apply to later changes.
    host.effect->processReplacing(host.effect, channels, channels, 64); // the rule is active
    // From here each change notification is probed for being sent while the plug-in holds its
    // lock.
    host.probeLock = true;

    std::vector<char> chunk = ChunkOf(host, 1);
    ASSERT_EQ(chunk.size(), 76u);
    const auto restore = [&](double low, double high) {
        std::memcpy(chunk.data() + 4, &low, sizeof low);
        std::memcpy(chunk.data() + 12, &high, sizeof high);
        EXPECT_EQ(host.Dispatch(effSetChunk, 1, VstIntPtr(chunk.size()), chunk.data()), 1);
    };
    restore(3000, 5000);
    EXPECT_EQ(Display(0), "3000");
    EXPECT_EQ(Display(1), "5000");
    // Switching away from program 0 and back restores 3000 / 5000 as a whole, with no automation
    // sent to the host.
    host.Dispatch(effSetProgram, 0, 4); // "Rock", 200 / 2000; program 0 keeps 3000 / 5000
    EXPECT_EQ(Display(0), "200");
    EXPECT_EQ(Display(1), "2000");
    host.Dispatch(effSetProgram, 0, 0);
    EXPECT_EQ(Display(0), "3000");
    EXPECT_EQ(Display(1), "5000");
    EXPECT_EQ(host.CallCount(audioMasterAutomate), 0);

    // An inverted pair: both splits end at 3000.
    restore(5000, 3000);
    EXPECT_EQ(Display(0), "3000");
    EXPECT_EQ(Display(1), "3000");
    // Inverts a cube-law mapping of 20 .. 20000, asking for 1000 Hz, below the 3000 of "Freq low";
    // the change is refused.
    Set(1, static_cast<float>(std::cbrt((1000.0 - 20) / 19980))); // below "Freq low"
    EXPECT_EQ(Display(1), "3000");
    host.JoinProbes();
    // Two refused changes, the inverted restore and the moved split, each send one Automate inside
    // a BeginEdit / EndEdit pair. No probe stalled, so none was sent under the lock.
    EXPECT_EQ(host.CallCount(audioMasterAutomate), 2);
    EXPECT_EQ(host.CallCount(audioMasterBeginEdit), 2);
    EXPECT_EQ(host.CallCount(audioMasterEndEdit), 2);
    EXPECT_EQ(host.callsUnderLock, 0);
}

// Texts go into host buffers no longer than the interface's bounds: program names 24 bytes,
// parameter texts 32, the effect name 32, vendor and product 64, terminator included.
TEST_F(Vst2Test, TextCopiesStayWithinTheHostBuffer) {
    const std::string longName(100, 'n');
    host.Dispatch(effSetProgramName, 0, 0, const_cast<char*>(longName.c_str()));
    const struct {
        VstInt32 opcode;
        VstInt32 index;
        size_t bound;
    } cases[] = {
        {effGetProgramName, 0, 24},  {effGetProgramNameIndexed, 0, 24}, {effGetParamName, 3, 32},
        {effGetParamLabel, 3, 32},   {effGetParamDisplay, 3, 32},       {effGetEffectName, 0, 32},
        {effGetVendorString, 0, 64}, {effGetProductString, 0, 64},
    };
    for (const auto& c : cases) {
        char buffer[512];
        // Filled with 0x7f so that any byte written at or past the bound shows.
        std::memset(buffer, 0x7f, sizeof buffer);
        host.Dispatch(c.opcode, c.index, 0, buffer);
        const size_t length = strnlen(buffer, sizeof buffer);
        EXPECT_LT(length, c.bound) << "opcode " << c.opcode;
        for (size_t i = c.bound; i < sizeof buffer; ++i) {
            ASSERT_EQ(buffer[i], 0x7f) << "opcode " << c.opcode << " wrote byte " << i;
        }
    }
    // The 100-character name comes back cut to 23 characters, leaving room for the terminator in
    // 24 bytes.
    EXPECT_EQ(host.Text(effGetProgramName), std::string(23, 'n'));
    EXPECT_EQ(host.Text(effGetParamName, 3), "Middle Lufs Target");
}

// Chunks far larger than any state the plug-in writes are refused; an accepted chunk leaves
// no copy of itself behind.
TEST_F(Vst2Test, OversizedChunksAreRefusedAndNoBufferGrows) {
    host.Start(48000.0f, 512);
    std::vector<char> chunk = ChunkOf(host, 1);
    ASSERT_EQ(chunk.size(), 76u);
    const double other[] = {300, 3000, -10, -11, -12, 2, 0, 0, 0};
    std::memcpy(chunk.data() + 4, other, sizeof other);
    // The size of the program chunk buffer before any restore, compared again at the end.
    const size_t kept = static_cast<size_t>(Object().programChunk.Size());

    // 64 KiB plus one byte is refused, as is a size of 2^40. Exactly 64 KiB is taken, and the
    // trailing zeros are ignored.
    chunk.resize(64 * 1024 + 1, 0);
    EXPECT_EQ(host.Dispatch(effSetChunk, 1, VstIntPtr(chunk.size()), chunk.data()), 0);
    EXPECT_EQ(host.Dispatch(effSetChunk, 0, VstIntPtr(1) << 40, chunk.data()), 0);
    EXPECT_EQ(Display(0), "200");

    chunk.resize(64 * 1024);
    EXPECT_EQ(host.Dispatch(effSetChunk, 1, VstIntPtr(chunk.size()), chunk.data()), 1);
    EXPECT_EQ(Display(0), "300");
    // Restoring must not grow the program chunk buffer or create a bank chunk.
    EXPECT_EQ(static_cast<size_t>(Object().programChunk.Size()), kept);
    EXPECT_EQ(Object().bankChunk.Size(), 0);
}

} // namespace

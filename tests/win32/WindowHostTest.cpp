// The window host on its own: the key table and the shell calls of OpenUrl, which a test
// replaces so that nothing opens and no message box waits for a click.
#include "ProbeEditor.h"

#include "framework/offline/IEffectOffline.h"
#include "graphics/win32/IGraphicsWin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The table pins the virtual-key mapping: space and the four arrows take 0 to 4, digits on the
// main row and on the numeric pad share 6 to 15, and letters take 16 to 41 ('Z' is 'A' + 25, so 16
// + 25 = 41); every other key here, function keys included, must give -1.
TEST(WindowHostKeys, LettersDigitsAndArrowsMapAndFunctionKeysGoToTheHost) {
    const struct {
        WPARAM vk;
        int code;
    } cases[] = {
        {VK_SPACE, 0},   {VK_UP, 1},      {VK_DOWN, 2},    {VK_LEFT, 3},     {VK_RIGHT, 4},
        {'0', 6},        {'9', 15},       {VK_NUMPAD0, 6}, {VK_NUMPAD9, 15}, {'A', 16},
        {'Z', 41},       {VK_F1, -1},     {VK_F5, -1},     {VK_F11, -1},     {VK_MULTIPLY, -1},
        {VK_ESCAPE, -1}, {VK_RETURN, -1}, {VK_SHIFT, -1},  {0x7A, -1},       {0xFF, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IGraphicsWin::KeyCodeOf(c.vk), c.code) << "virtual key " << c.vk;
    }
}

// A windowless effect that carries the probe parameters, which is all IGraphicsWin needs in order
// to be built without a host.
class ProbeOffline : public IEffectOffline {
public:
    ProbeOffline() : IEffectOffline(probeConfig, HostContext{}) { DefineProbeParams(this); }
};

// State shared by the two fakes and the test: openResult is what FakeOpen hands back as its
// HINSTANCE, and answer is the button FakeMessageBox reports.
struct ShellLog {
    std::vector<std::string> calls;
    INT_PTR openResult = 42;
    int answer = IDYES;
};
ShellLog shell;

HINSTANCE WINAPI FakeOpen(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) {
    shell.calls.push_back(std::string(verb) + " " + file + " " + std::to_string(show));
    return reinterpret_cast<HINSTANCE>(shell.openResult);
}

// Logs the text and caption, and whether the box asked yes-no or only showed OK.
int WINAPI FakeMessageBox(HWND, LPCSTR text, LPCSTR caption, UINT type) {
    shell.calls.push_back(std::string("box ") + text + " / " + caption +
                          (type == MB_YESNO ? " yes-no"
                           : type == MB_OK  ? " ok"
                                            : " other"));
    return shell.answer;
}

TEST(WindowHostShell, OpenUrlAsksOpensAndReportsThroughTheReplaceableShell) {
    // shellCalls is static, so the real pair is kept here and restored at the end; otherwise later
    // tests would still call the fakes.
    const IGraphicsWin::ShellCalls real = IGraphicsWin::shellCalls;
    IGraphicsWin::shellCalls = {&FakeOpen, &FakeMessageBox};
    ProbeOffline plugin;
    IGraphicsWin editor(&plugin, 630, 500, 24);
    // The expectations: with no confirm text only the open call happens; a confirm text first
    // shows a yes-no box, and IDNO stops before anything opens; an open result of 33 counts as
    // success, while 32 or 2 count as failure and, when an error text is given, are followed by an
    // OK box.
    const struct {
        const char* confirm;
        const char* error;
        int answer;
        INT_PTR openResult;
        bool result;
        std::vector<std::string> calls;
    } cases[] = {
        {nullptr, nullptr, IDYES, 42, true, {"open https://palund.example 1"}},
        {"Visit?",
         "Failed",
         IDYES,
         33,
         true,
         {"box Visit? / Palund yes-no", "open https://palund.example 1"}},
        {"Visit?", "Failed", IDNO, 42, false, {"box Visit? / Palund yes-no"}},
        {nullptr,
         "Failed",
         IDYES,
         32,
         false,
         {"open https://palund.example 1", "box Failed / Palund ok"}},
        {nullptr, nullptr, IDYES, 2, false, {"open https://palund.example 1"}},
    };
    for (const auto& c : cases) {
        // The log is reset for each case, so the calls compared are only those of this case.
        shell = ShellLog{};
        shell.answer = c.answer;
        shell.openResult = c.openResult;
        EXPECT_EQ(editor.OpenUrl("https://palund.example", "Palund", c.confirm, c.error), c.result);
        EXPECT_EQ(shell.calls, c.calls);
    }
    IGraphicsWin::shellCalls = real;
}

TEST(WindowHostServices, FoldersEndWithTheirSeparatorAndDialogsNeedAWindow) {
    ProbeOffline plugin;
    IGraphicsWin editor(&plugin, 630, 500, 24);
    std::string folder;
    editor.PluginFolder(folder); // this test program is the module here
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    std::string program;
    editor.HostProgramFolder(program);
    EXPECT_EQ(program, folder);

    // Without an open window no dialog is shown.
    std::string file = "take.wav";
    // Without a window, ChooseFile empties the name instead of keeping "take.wav".
    editor.ChooseFile(file, 0, nullptr, "wav aif");
    EXPECT_EQ(file, "");
    Colour colour{255, 1, 2, 3};
    EXPECT_FALSE(editor.ChooseColour(colour, "Colour"));
    EXPECT_EQ(editor.HandleHostWheel(1.0f), 0);
    EXPECT_EQ(editor.OpenEditorWindow(nullptr), nullptr); // no host window, no editor window
    EXPECT_EQ(IGraphicsWin::WindowClassUsers(), 0);
}

} // namespace

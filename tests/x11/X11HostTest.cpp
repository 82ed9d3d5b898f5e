// The X11 window host on its own: the key table, OpenUrl through a replaced opener, folders,
// and the double click made of two presses.
#include "ProbeEditor.h"

#include "framework/offline/IEffectOffline.h"
#include "graphics/x11/IGraphicsX11.h"

#include <X11/keysym.h>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

class ProbeOffline : public IEffectOffline {
public:
    ProbeOffline() : IEffectOffline(probeConfig, HostContext{}) { DefineProbeParams(this); }
};

// The host with its shared double-click rule in reach.
class ClickHost : public IGraphicsX11 {
public:
    using IGraphicsX11::IGraphicsX11;
    using IGraphicsX11::IsSecondClick;
};

TEST(X11HostKeys, LettersDigitsAndArrowsMapAndFunctionKeysGoToTheHost) {
    const struct {
        unsigned long key;
        int code;
    } cases[] = {
        {XK_space, 0},   {XK_Up, 1},      {XK_Down, 2},     {XK_Left, 3},         {XK_Right, 4},
        {XK_0, 6},       {XK_9, 15},      {XK_KP_0, 6},     {XK_KP_9, 15},        {XK_a, 16},
        {XK_z, 41},      {XK_A, 16},      {XK_Z, 41},       {XK_F1, -1},          {XK_F5, -1},
        {XK_Escape, -1}, {XK_Return, -1}, {XK_Shift_L, -1}, {XK_KP_Multiply, -1}, {0, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IGraphicsX11::KeyCodeOf(c.key), c.code) << "key symbol " << c.key;
    }
}

TEST(X11HostClicks, TwoPressesCloseInTimeAndPlaceMakeOneDoubleClick) {
    ProbeOffline plugin;
    ClickHost editor(&plugin, 630, 500, 24);
    const struct {
        int x, y;
        int64_t ms;
        bool second;
    } presses[] = {
        {10, 10, 1000, false}, {12, 13, 1400, true},  // within 500 ms and 4 pixels
        {12, 13, 1450, false},                        // a third press starts a new pair
        {12, 13, 1951, false},                        // too late
        {17, 13, 2000, false},                        // too far
        {17, 13, 2500, true},  {17, 13, 2600, false}, // exactly 500 ms counts
        {17, 13, 2500, false},                        // a clock going back is no pair
    };
    for (const auto& p : presses) {
        EXPECT_EQ(editor.IsSecondClick(p.x, p.y, p.ms), p.second) << p.ms;
    }
}

bool AppearsWithin(const std::string& path, int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
        if (access(path.c_str(), F_OK) == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The opener runs detached: OpenUrl answers once it has started, not when it ends.
TEST(X11HostServices, OpenUrlStartsTheOpenerWithoutWaitingAndReportsAFailure) {
    ProbeOffline plugin;
    IGraphicsX11 editor(&plugin, 630, 500, 24);
    const char* real = IGraphicsX11::urlOpener;
    const std::string made = std::string(QUORVEL_SHOT_DIR) + "/x11-open-url.txt";
    std::remove(made.c_str());
    IGraphicsX11::urlOpener = "touch";
    EXPECT_TRUE(editor.OpenUrl(made.c_str(), "Palund", "Visit?", "Failed"));
    EXPECT_TRUE(AppearsWithin(made, 2000));
    std::remove(made.c_str());

    IGraphicsX11::urlOpener = "quorvel-no-such-opener";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(editor.OpenUrl("https://palund.example", "Palund", nullptr, "Failed"));
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_NE(reported.find("Failed"), std::string::npos) << reported;
    EXPECT_NE(reported.find("https://palund.example"), std::string::npos) << reported;
    EXPECT_FALSE(editor.OpenUrl(nullptr, "Palund", nullptr, nullptr));
    IGraphicsX11::urlOpener = real;

    // An opener that takes its time: the call still returns at once.
    IGraphicsX11::urlOpener = "sleep";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(editor.OpenUrl("3", "Palund", nullptr, nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    IGraphicsX11::urlOpener = real;
}

TEST(X11HostServices, FoldersEndWithTheirSeparatorAndNothingNeedsAWindow) {
    ProbeOffline plugin;
    IGraphicsX11 editor(&plugin, 630, 500, 24);
    std::string folder;
    editor.PluginFolder(folder); // this test program is the module here
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    std::string program;
    editor.HostProgramFolder(program);
    EXPECT_EQ(program, folder);
    EXPECT_EQ(editor.HandleHostWheel(1.0f), 0);
    EXPECT_EQ(editor.WindowEventDescriptor(), -1);
    editor.IdleWindow();                                  // nothing open: nothing happens
    EXPECT_EQ(editor.OpenEditorWindow(nullptr), nullptr); // no host window, no editor window
    EXPECT_EQ(IGraphicsX11::OpenConnections(), 0);
}

} // namespace

// The editor in a real X11 window on a virtual display: a host window opens the probe
// plug-ins' editors through their entry points (VST2 VSTPluginMain and dispatcher with its
// idle calls, VST3 factory and view with a run loop of the test's own), sends input through
// XTest, and compares the window's pixels with the windowless host's picture.
#include "ProbeHosts.h"

#include <gtest/gtest.h>

// Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <dirent.h>
#include <poll.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace vst3;

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Open file descriptors of this process.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

int WhitePixelsIn(const std::vector<uint32_t>& pixels, const Rect& r) {
    int count = 0;
    for (int y = r.T; y < r.B; ++y) {
        for (int x = r.L; x < r.R; ++x) {
            count += pixels[static_cast<size_t>(y) * 630 + x] == 0xFFFFFFu;
        }
    }
    return count;
}

class EditorX11Test : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // A virtual server that has just seen hundreds of connections come and go may turn
        // the next one away for a moment.
        for (int tries = 0; display == nullptr && tries < 100; ++tries) {
            display = XOpenDisplay(nullptr);
            if (display == nullptr) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        ASSERT_NE(display, nullptr) << "no X display (run under xvfb-run)";
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        ASSERT_TRUE(XTestQueryExtension(display, &event, &error, &major, &minor));
        host = MakeHost(GetParam(), "X11EmbedWindowID", &frame);
        ASSERT_NE(host, nullptr) << "cannot load " << GetParam();
        parent = MakeHostWindow();
    }
    void TearDown() override {
        host.reset();
        if (display != nullptr) {
            if (parent != 0) {
                XDestroyWindow(display, parent);
            }
            XCloseDisplay(display);
        }
    }

    // A host's top-level window with room for the editor; it hears keys sent to it.
    Window MakeHostWindow() {
        Window made =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 10, 10, 700, 600, 0, 0, 0);
        XSelectInput(display, made, KeyPressMask);
        XMapWindow(display, made);
        XSync(display, False);
        return made;
    }
    void* Parent() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(parent)); }

    // The host's loop for the given time: the VST2 host's idle calls, or the run loop's
    // descriptors and timers; keys its own window hears are recorded.
    void Pump(int milliseconds) {
        const int64_t end = NowMs() + milliseconds;
        do {
            XSync(display, False);
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == KeyPress && event.xkey.window == parent) {
                    hostKeys.push_back(XLookupKeysym(&event.xkey, 0));
                }
            }
            host->Idle();
            RunLoopOnce();
        } while (NowMs() < end);
    }
    void RunLoopOnce() {
        std::vector<pollfd> watched;
        for (const auto& entry : frame.eventHandlers) {
            watched.push_back(pollfd{entry.fd, POLLIN, 0});
        }
        poll(watched.data(), watched.size(), 5);
        for (const pollfd& p : watched) {
            // A handler may go while another runs: only those still registered are called.
            for (const auto& entry : frame.eventHandlers) {
                if (entry.fd == p.fd && p.revents != 0) {
                    entry.handler->onFDIsSet(p.fd);
                    break;
                }
            }
        }
        const int64_t now = NowMs();
        for (size_t i = 0; i < frame.timers.size(); ++i) {
            ITimerHandler* handler = frame.timers[i].handler;
            if (now - lastTimer >= static_cast<int64_t>(frame.timers[i].milliseconds)) {
                lastTimer = now;
                handler->onTimer();
            }
        }
    }

    Window EditorIn(Window window) {
        Window root = 0;
        Window up = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, window, &root, &up, &children, &count) && count > 0) {
            found = children[0];
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }
    void Open() {
        ASSERT_TRUE(host->Open(Parent()));
        editor = EditorIn(parent);
        ASSERT_NE(editor, 0u);
    }

    // ---- Input through XTest, at editor coordinates ----
    void MoveTo(int x, int y) {
        int rootX = 0;
        int rootY = 0;
        Window child = 0;
        XTranslateCoordinates(display, editor, DefaultRootWindow(display), x, y, &rootX, &rootY,
                              &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        Pump(20);
    }
    void Button(unsigned int button, bool down) {
        XTestFakeButtonEvent(display, button, down ? True : False, CurrentTime);
        Pump(20);
    }
    void Click(unsigned int button, int x, int y) {
        MoveTo(x, y);
        Button(button, true);
        Button(button, false);
    }
    void Key(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display, key);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        Pump(20);
    }
    void Type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            Key(*c == '-' ? XK_minus : static_cast<KeySym>(*c)); // digits are their own symbols
        }
    }

    // The window's pixels, as 0xRRGGBB.
    std::vector<uint32_t> ReadPixels() {
        std::vector<uint32_t> pixels;
        XImage* image = XGetImage(display, editor, 0, 0, 630, 500, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return pixels;
        }
        for (int y = 0; y < 500; ++y) {
            for (int x = 0; x < 630; ++x) {
                pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
            }
        }
        XDestroyImage(image);
        return pixels;
    }
    void Values(double (&out)[ProbeParamCount]) {
        for (int i = 0; i < ProbeParamCount; ++i) {
            out[i] = host->Value(i);
        }
    }
    bool HandlersLeft() const { return !frame.eventHandlers.empty() || !frame.timers.empty(); }

    Display* display = nullptr;
    RunLoopFrame frame;
    int64_t lastTimer = 0;
    std::unique_ptr<EditorHost> host;
    Window parent = 0;
    Window editor = 0;
    std::vector<KeySym> hostKeys;
};

TEST_P(EditorX11Test, ShowsTheWindowlessPictureAndTakesMouseAndKeys) {
    Open();
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_NE(focus, editor); // the editor takes the focus when clicked, not when made
    Pump(300);
    double values[ProbeParamCount];
    Values(values);
    const std::vector<uint32_t> shown = ReadPixels();
    EXPECT_EQ(DifferentPixels(shown, OfflinePicture(values, nullptr)), 0);
    SaveScreenshot(shown, ("editor-x11-" + GetParam() + ".png").c_str());

    // A drag upwards on the knob raises it, in one edit.
    const int kx = (probeKnobRect.L + probeKnobRect.R) / 2;
    const int ky = (probeKnobRect.T + probeKnobRect.B) / 2;
    const double knobBefore = host->Value(ProbeFreq);
    MoveTo(kx, ky);
    Button(1, true);
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, editor);
    MoveTo(kx, ky - 10);
    MoveTo(kx, ky - 20);
    Button(1, false);
    EXPECT_GT(host->Value(ProbeFreq), knobBefore);
    EXPECT_EQ(host->Gestures(), "B0 P0 P0 E0");
    host->ForgetGestures();

    // A click on the slope button switches it on.
    Click(1, (probeSlopeRect.L + probeSlopeRect.R) / 2, (probeSlopeRect.T + probeSlopeRect.B) / 2);
    EXPECT_DOUBLE_EQ(host->Value(ProbeSlope), 1.0);
    EXPECT_EQ(host->Gestures(), "B1 P1 E1");
    host->ForgetGestures();

    // Two wheel notches (two presses of button 4) over the slider: one edit, ended half a
    // second later by the tick.
    const double sliderBefore = host->Value(ProbeTarget);
    const int lx = (probeSliderRect.L + probeSliderRect.R) / 2;
    Click(4, lx, 120);
    Click(4, lx, 120);
    EXPECT_NEAR(host->Value(ProbeTarget), sliderBefore + 0.02, 1e-6);
    EXPECT_EQ(host->Gestures(), "B2 P2 P2");
    Pump(800);
    EXPECT_EQ(host->Gestures(), "B2 P2 P2 E2");
    host->ForgetGestures();

    // A right click opens the entry over the knob; typed text and Return set the value on
    // the next tick.
    Click(3, kx, ky);
    Pump(100);
    const std::vector<uint32_t> prompting = ReadPixels();
    SaveScreenshot(prompting, ("editor-x11-" + GetParam() + "-prompt.png").c_str());
    EXPECT_GT(WhitePixelsIn(prompting, probeKnobRect), 50); // the entry over the knob
    Type("500");                                            // replaces the selected text
    Key(XK_Home);
    Type("1");
    Key(XK_Delete);
    Key(XK_End);
    Key(XK_Left);
    Type("0"); // 1000
    Key(XK_Return);
    Pump(300);
    EXPECT_EQ(WhitePixelsIn(ReadPixels(), probeKnobRect), 0); // the entry is gone
    EXPECT_NEAR(host->Value(ProbeFreq), (1000.0 - 20.0) / 1980.0, 1e-6);
    // The right press is an edit without a value; the committed value is one of its own.
    EXPECT_EQ(host->Gestures(), "B0 E0 B0 P0 E0");
    host->ForgetGestures();

    // Escape in another prompt leaves the value as it was; BackSpace edits the text.
    Click(3, lx, 120);
    Type("-66");
    Key(XK_BackSpace);
    Key(XK_Escape);
    Pump(300);
    EXPECT_NEAR(host->Value(ProbeTarget), sliderBefore + 0.02, 1e-6);
    EXPECT_EQ(host->Gestures(), "B2 E2");
    host->ForgetGestures();

    // A click elsewhere commits an open prompt, and that click still reaches its control.
    Click(3, lx, 120);
    Type("-6");
    Click(1, (probeSlopeRect.L + probeSlopeRect.R) / 2, (probeSlopeRect.T + probeSlopeRect.B) / 2);
    Pump(300);
    EXPECT_NEAR(host->Value(ProbeTarget), (-6.0 + 45.0) / 40.0, 1e-6);
    EXPECT_DOUBLE_EQ(host->Value(ProbeSlope), 0.0);
    EXPECT_TRUE(Balanced(host->Gestures())) << host->Gestures();
    host->ForgetGestures();

    // Keys go on to the host's window: its space bar keeps working, and so do function keys.
    hostKeys.clear();
    MoveTo(kx, ky);
    Key(XK_space);
    Key(XK_F5);
    Pump(50);
    EXPECT_EQ(hostKeys, (std::vector<KeySym>{XK_space, XK_F5}));

    // The repainted window still shows what the windowless host draws for these values.
    Pump(200);
    Values(values);
    const std::vector<uint32_t> edited = ReadPixels();
    EXPECT_EQ(DifferentPixels(edited, OfflinePicture(values, nullptr)), 0);
    SaveScreenshot(edited, ("editor-x11-" + GetParam() + "-edited.png").c_str());

    host->Close();
    EXPECT_EQ(EditorIn(parent), 0u);
    EXPECT_FALSE(HandlersLeft());
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

// Opened and closed many times, with a prompt open now and then: no window, run-loop handler
// or file descriptor is left behind.
TEST_P(EditorX11Test, OpensAndClosesTwoHundredTimes) {
    const int descriptorsBefore = OpenDescriptors();
    for (int i = 0; i < 200; ++i) {
        Open();
        ASSERT_EQ(frame.eventHandlers.size(), GetParam() == "vst3" ? 1u : 0u) << i;
        if (i % 20 == 0) {
            Pump(50);
            Click(3, 90, 90);
            Pump(60);
        }
        host->Close();
        ASSERT_EQ(EditorIn(parent), 0u) << i;
        ASSERT_FALSE(HandlersLeft()) << i;
        ASSERT_EQ(OpenDescriptors(), descriptorsBefore) << i;
    }
    Pump(50);
    EXPECT_TRUE(Balanced(host->Gestures())) << host->Gestures();
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

// A host that destroys its own window first, during a wheel gesture and with a prompt open,
// then closes the editor, then opens it again in a new window.
TEST_P(EditorX11Test, SurvivesTheHostDestroyingItsWindowFirst) {
    const int descriptorsBefore = OpenDescriptors();
    Open();
    Pump(100);
    Click(4, (probeSliderRect.L + probeSliderRect.R) / 2, 120);
    Click(3, 90, 90);
    XDestroyWindow(display, parent);
    parent = 0;
    Pump(100); // the editor hears its window went
    host->Close();
    host->Close();
    Pump(100);
    EXPECT_TRUE(Balanced(host->Gestures())) << host->Gestures();
    EXPECT_FALSE(HandlersLeft());
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);

    parent = MakeHostWindow();
    Open();
    Pump(100);
    host->Close();
    EXPECT_EQ(EditorIn(parent), 0u);
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

// The host lets go of the plug-in, editor still open, within half a second of a wheel turn:
// the window goes and the gesture ends while the plug-in can still tell the host.
TEST_P(EditorX11Test, ReleasingThePlugInSoonAfterAWheelTurnEndsTheGestureFirst) {
    Open();
    Pump(50);
    Click(4, (probeSliderRect.L + probeSliderRect.R) / 2, 120);
    EXPECT_EQ(host->Gestures(), "B2 P2");
    host->Destroy();
    XSync(display, False);
    EXPECT_EQ(EditorIn(parent), 0u);
    EXPECT_EQ(host->Gestures(), "B2 P2 E2");
    EXPECT_FALSE(HandlersLeft());
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, EditorX11Test, testing::Values("vst2", "vst3"));

// The deliverables: the meter's own editor in a host's window.
class MeterX11Test : public EditorX11Test {};

TEST_P(MeterX11Test, OpensTheMeterEditorAndTakesAKnobDrag) {
    Open();
    Pump(300);
    SaveScreenshot(ReadPixels(), ("editor-x11-" + GetParam() + ".png").c_str());
    const double before = host->Value(0); // the low crossover's knob
    MoveTo(223, 155);
    Button(1, true);
    MoveTo(223, 145);
    Button(1, false);
    ExpectOneEditRaising(*host, 0, before);
    for (int i = 0; i < 20; ++i) {
        host->Close();
        ASSERT_EQ(EditorIn(parent), 0u);
        Open();
        Pump(10);
    }
    host->Close();
    EXPECT_EQ(EditorIn(parent), 0u);
    EXPECT_FALSE(HandlersLeft());
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, MeterX11Test, testing::Values("Quorvel2", "Quorvel3"));

} // namespace

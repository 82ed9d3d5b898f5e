// The editor in a real Win32 window: a host window opens the probe plug-ins' editors through
// their entry points (VST2 VSTPluginMain and dispatcher, VST3 factory and view), pumps
// messages, compares the window's pixels with the windowless host's picture, and drives
// the editor with mouse and key messages.
#include "ProbeHosts.h"

#include "graphics/win32/IGraphicsWin.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace vst3;

namespace {

std::vector<WPARAM> hostKeys; // keys that reached the host's window

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) {
        hostKeys.push_back(wParam);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A host's top-level window with room for the editor.
HWND MakeHostWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &HostWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "ProbeHostWindow";
        registered = RegisterClassA(&wc) != 0;
    }
    return CreateWindowExA(0, "ProbeHostWindow", "Probe host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                           10, 700, 600, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

void Pump(int milliseconds) {
    const DWORD end = GetTickCount() + static_cast<DWORD>(milliseconds);
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    } while (static_cast<LONG>(GetTickCount() - end) < 0);
}

HWND EditorIn(HWND parent) {
    return FindWindowExA(parent, nullptr, IGraphicsWin::className, nullptr);
}

LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}

// The window's client pixels, as 0xRRGGBB.
std::vector<uint32_t> ReadPixels(HWND window, int w, int h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(window);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    GdiFlush();
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    const auto* source = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = source[i] & 0xFFFFFFu;
    }
    SelectObject(memory, old);
    DeleteObject(dib);
    DeleteDC(memory);
    ReleaseDC(window, screen);
    return pixels;
}

// Counts what a plug-in module makes and frees of GDI fonts, device contexts and timers, by
// replacing the module's own imports of those calls. (Wine's GetGuiResources answers 0.)
struct ResourceCount {
    std::set<HGDIOBJ> fonts;
    int deviceContexts = 0;
    int timers = 0;
};
ResourceCount counted;

HFONT WINAPI CountedCreateFontA(int h, int w, int e, int o, int weight, DWORD italic,
                                DWORD underline, DWORD strike, DWORD charset, DWORD precision,
                                DWORD clip, DWORD quality, DWORD pitch, LPCSTR face) {
    HFONT font = CreateFontA(h, w, e, o, weight, italic, underline, strike, charset, precision,
                             clip, quality, pitch, face);
    if (font != nullptr) {
        counted.fonts.insert(font);
    }
    return font;
}

BOOL WINAPI CountedDeleteObject(HGDIOBJ object) {
    const BOOL deleted = DeleteObject(object);
    if (deleted) {
        counted.fonts.erase(object);
    }
    return deleted;
}

HDC WINAPI CountedGetDC(HWND window) {
    HDC dc = GetDC(window);
    counted.deviceContexts += dc != nullptr;
    return dc;
}

int WINAPI CountedReleaseDC(HWND window, HDC dc) {
    const int released = ReleaseDC(window, dc);
    counted.deviceContexts -= released != 0;
    return released;
}

UINT_PTR WINAPI CountedSetTimer(HWND window, UINT_PTR id, UINT ms, TIMERPROC proc) {
    const UINT_PTR made = SetTimer(window, id, ms, proc);
    counted.timers += made != 0;
    return made;
}

BOOL WINAPI CountedKillTimer(HWND window, UINT_PTR id) {
    const BOOL killed = KillTimer(window, id);
    counted.timers -= killed != 0;
    return killed;
}

// Points the module's import of name at hook.
bool ReplaceImport(HMODULE module, const char* name, void* hook) {
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
    for (; library->Name != 0; ++library) {
        const DWORD namesAt =
            library->OriginalFirstThunk ? library->OriginalFirstThunk : library->FirstThunk;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + namesAt);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                continue;
            }
            const auto* byName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) {
                continue;
            }
            DWORD protection = 0;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE,
                           &protection);
            slots->u1.Function = reinterpret_cast<ULONG_PTR>(hook);
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

bool CountResourcesOf(const char* moduleName) {
    HMODULE module = GetModuleHandleA(moduleName);
    if (module == nullptr) {
        return false;
    }
    counted = ResourceCount{};
    bool all = true;
    all &= ReplaceImport(module, "CreateFontA", reinterpret_cast<void*>(&CountedCreateFontA));
    all &= ReplaceImport(module, "DeleteObject", reinterpret_cast<void*>(&CountedDeleteObject));
    all &= ReplaceImport(module, "GetDC", reinterpret_cast<void*>(&CountedGetDC));
    all &= ReplaceImport(module, "ReleaseDC", reinterpret_cast<void*>(&CountedReleaseDC));
    all &= ReplaceImport(module, "SetTimer", reinterpret_cast<void*>(&CountedSetTimer));
    all &= ReplaceImport(module, "KillTimer", reinterpret_cast<void*>(&CountedKillTimer));
    return all;
}

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, &CountWindow, count);
    return TRUE;
}

// Every window of this thread, top-level ones and their children.
int ThreadWindowCount() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

class EditorWindowTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        hostKeys.clear();
        host = MakeHost(GetParam(), "HWND");
        ASSERT_NE(host, nullptr) << "cannot load the " << GetParam() << " probe";
        parent = MakeHostWindow();
        ASSERT_NE(parent, nullptr);
    }
    void TearDown() override {
        host.reset();
        if (parent != nullptr && IsWindow(parent)) {
            DestroyWindow(parent);
        }
        Pump(20);
    }
    void Send(UINT msg, WPARAM wParam, int x, int y) {
        SendMessageA(editor, msg, wParam, At(x, y));
    }
    void Values(double (&out)[ProbeParamCount]) {
        for (int i = 0; i < ProbeParamCount; ++i) {
            out[i] = host->Value(i);
        }
    }

    std::unique_ptr<EditorHost> host;
    HWND parent = nullptr;
    HWND editor = nullptr;
};

TEST_P(EditorWindowTest, ShowsTheWindowlessPictureAndTakesMouseAndKeys) {
    ASSERT_TRUE(host->Open(parent));
    editor = EditorIn(parent);
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(GetFocus(), editor); // the editor takes the focus when clicked, not when made
    Pump(300);
    double values[ProbeParamCount];
    Values(values);
    const std::vector<uint32_t> shown = ReadPixels(editor, 630, 500);
    EXPECT_EQ(DifferentPixels(shown, OfflinePicture(values, GetModuleHandleA(nullptr))), 0);
    SaveScreenshot(shown, ("editor-window-" + GetParam() + ".png").c_str());

    // A drag upwards on the knob raises it, in one edit.
    const int kx = (probeKnobRect.L + probeKnobRect.R) / 2;
    const int ky = (probeKnobRect.T + probeKnobRect.B) / 2;
    const double knobBefore = host->Value(ProbeFreq);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, kx, ky);
    EXPECT_EQ(GetFocus(), editor);
    Send(WM_MOUSEMOVE, MK_LBUTTON, kx, ky - 10);
    Send(WM_MOUSEMOVE, MK_LBUTTON, kx, ky - 20);
    Send(WM_LBUTTONUP, 0, kx, ky - 20);
    EXPECT_GT(host->Value(ProbeFreq), knobBefore);
    EXPECT_EQ(host->Gestures(), "B0 P0 P0 E0");
    host->ForgetGestures();

    // A click on the slope button switches it on.
    const int sx = (probeSlopeRect.L + probeSlopeRect.R) / 2;
    const int sy = (probeSlopeRect.T + probeSlopeRect.B) / 2;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, sx, sy);
    Send(WM_LBUTTONUP, 0, sx, sy);
    EXPECT_DOUBLE_EQ(host->Value(ProbeSlope), 1.0);
    EXPECT_EQ(host->Gestures(), "B1 P1 E1");
    host->ForgetGestures();

    // Two wheel notches over the slider: one edit, ended half a second later by the timer.
    const double sliderBefore = host->Value(ProbeTarget);
    POINT over{(probeSliderRect.L + probeSliderRect.R) / 2, 120};
    ClientToScreen(editor, &over);
    SendMessageA(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, 2 * WHEEL_DELTA), At(over.x, over.y));
    EXPECT_NEAR(host->Value(ProbeTarget), sliderBefore + 0.02, 1e-6);
    EXPECT_EQ(host->Gestures(), "B2 P2");
    Pump(800);
    EXPECT_EQ(host->Gestures(), "B2 P2 E2");
    host->ForgetGestures();

    // A right click opens the prompt; a typed value and Return set it on the next tick.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, kx, ky);
    Send(WM_RBUTTONUP, 0, kx, ky);
    HWND box = FindWindowExA(editor, nullptr, "EDIT", nullptr);
    ASSERT_NE(box, nullptr);
    for (char c : std::string("500")) {
        PostMessageA(box, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
    PostMessageA(box, WM_KEYDOWN, VK_RETURN, 1);
    Pump(300);
    EXPECT_EQ(FindWindowExA(editor, nullptr, "EDIT", nullptr), nullptr);
    EXPECT_NEAR(host->Value(ProbeFreq), (500.0 - 20.0) / 1980.0, 1e-6);
    // The right press is an edit without a value; the committed value is one of its own.
    EXPECT_EQ(host->Gestures(), "B0 E0 B0 P0 E0");
    host->ForgetGestures();

    // Escape in another prompt leaves the value as it was.
    const int lx = (probeSliderRect.L + probeSliderRect.R) / 2;
    Send(WM_RBUTTONDOWN, MK_RBUTTON, lx, 120);
    Send(WM_RBUTTONUP, 0, lx, 120);
    box = FindWindowExA(editor, nullptr, "EDIT", nullptr);
    ASSERT_NE(box, nullptr);
    for (char c : std::string("-6")) {
        PostMessageA(box, WM_CHAR, static_cast<WPARAM>(c), 1);
    }
    PostMessageA(box, WM_KEYDOWN, VK_ESCAPE, 1);
    Pump(300);
    EXPECT_EQ(FindWindowExA(editor, nullptr, "EDIT", nullptr), nullptr);
    EXPECT_NEAR(host->Value(ProbeTarget), sliderBefore + 0.02, 1e-6);
    EXPECT_EQ(host->Gestures(), "B2 E2");
    host->ForgetGestures();

    // A drag that loses the mouse capture (a message box, Alt-Tab) ends its edit.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, kx, ky);
    Send(WM_MOUSEMOVE, MK_LBUTTON, kx, ky - 5);
    ReleaseCapture();
    EXPECT_EQ(host->Gestures(), "B0 P0 E0");
    host->ForgetGestures();

    // Keys go on to the host: its space bar keeps working, and so do the function keys.
    SendMessageA(editor, WM_KEYDOWN, VK_SPACE, 1);
    SendMessageA(editor, WM_KEYDOWN, VK_F5, 1);
    Pump(50);
    EXPECT_EQ(hostKeys, (std::vector<WPARAM>{VK_SPACE, VK_F5}));

    // The repainted window still shows what the windowless host draws for these values.
    Pump(200);
    Values(values);
    const std::vector<uint32_t> edited = ReadPixels(editor, 630, 500);
    EXPECT_EQ(DifferentPixels(edited, OfflinePicture(values, GetModuleHandleA(nullptr))), 0);
    SaveScreenshot(edited, ("editor-window-" + GetParam() + "-edited.png").c_str());

    host->Close();
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

// Opened and closed many times, with a prompt open now and then: no window, timer or GDI
// object is left behind.
TEST_P(EditorWindowTest, OpensAndClosesTwoHundredTimes) {
    ASSERT_TRUE(CountResourcesOf(GetParam() == "vst2" ? "ProbeEditor2.dll" : "ProbeEditor3.vst3"));
    const int windowsBefore = ThreadWindowCount();
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userBefore = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(host->Open(parent)) << i;
        editor = EditorIn(parent);
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(counted.timers, 1) << i;
        if (i % 20 == 0) {
            Send(WM_RBUTTONDOWN, MK_RBUTTON, 90, 90);
            Send(WM_RBUTTONUP, 0, 90, 90);
            EXPECT_NE(FindWindowExA(editor, nullptr, "EDIT", nullptr), nullptr);
            EXPECT_EQ(counted.fonts.size(), 1u); // the prompt's font
            Pump(60);
        }
        host->Close();
        ASSERT_EQ(EditorIn(parent), nullptr) << i;
        EXPECT_FALSE(IsWindow(editor));
        ASSERT_EQ(ThreadWindowCount(), windowsBefore) << i;
        ASSERT_TRUE(counted.fonts.empty()) << i;
        ASSERT_EQ(counted.deviceContexts, 0) << i;
        ASSERT_EQ(counted.timers, 0) << i;
        // The timer went with the window: no tick arrives for it any more.
        MSG stray;
        EXPECT_FALSE(PeekMessageA(&stray, editor, WM_TIMER, WM_TIMER, PM_REMOVE));
    }
    Pump(50);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore);
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS), userBefore);
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

// A host that destroys its own window first, during a wheel gesture and with a prompt open,
// then closes the editor, then opens it again in a new window.
TEST_P(EditorWindowTest, SurvivesTheHostDestroyingItsWindowFirst) {
    ASSERT_TRUE(CountResourcesOf(GetParam() == "vst2" ? "ProbeEditor2.dll" : "ProbeEditor3.vst3"));
    ASSERT_TRUE(host->Open(parent));
    editor = EditorIn(parent);
    ASSERT_NE(editor, nullptr);
    Pump(100);
    POINT over{(probeSliderRect.L + probeSliderRect.R) / 2, 120};
    ClientToScreen(editor, &over);
    SendMessageA(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(over.x, over.y));
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 90, 90);
    EXPECT_EQ(counted.fonts.size(), 1u);
    DestroyWindow(parent);
    parent = nullptr;
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_TRUE(counted.fonts.empty());
    EXPECT_EQ(counted.timers, 0);
    Pump(100);
    host->Close();
    host->Close();
    Pump(800); // the wheel gesture's end still comes, once
    EXPECT_TRUE(Balanced(host->Gestures())) << host->Gestures();

    parent = MakeHostWindow();
    ASSERT_TRUE(host->Open(parent));
    editor = EditorIn(parent);
    ASSERT_NE(editor, nullptr);
    Pump(100);
    host->Close();
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

// The host closes the plug-in within half a second of a wheel turn: the gesture ends while
// the plug-in can still tell the host.
TEST_P(EditorWindowTest, ClosingSoonAfterAWheelTurnEndsTheGesture) {
    ASSERT_TRUE(host->Open(parent));
    editor = EditorIn(parent);
    POINT over{(probeSliderRect.L + probeSliderRect.R) / 2, 120};
    ClientToScreen(editor, &over);
    SendMessageA(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(over.x, over.y));
    EXPECT_EQ(host->Gestures(), "B2 P2");
    host->Close();
    EXPECT_EQ(host->Gestures(), "B2 P2 E2");
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

// The host lets go of the plug-in, editor still open, within half a second of a wheel turn:
// the window goes and the gesture ends while the plug-in can still tell the host.
TEST_P(EditorWindowTest, ReleasingThePlugInSoonAfterAWheelTurnEndsTheGestureFirst) {
    ASSERT_TRUE(host->Open(parent));
    editor = EditorIn(parent);
    POINT over{(probeSliderRect.L + probeSliderRect.R) / 2, 120};
    ClientToScreen(editor, &over);
    SendMessageA(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), At(over.x, over.y));
    host->Destroy();
    EXPECT_FALSE(IsWindow(editor));
    EXPECT_EQ(host->Gestures(), "B2 P2 E2");
    EXPECT_EQ(host->CallsUnderLock(), 0);
    Pump(100);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, EditorWindowTest, testing::Values("vst2", "vst3"));

// The deliverables: the meter's own editor in a host's window.
class MeterWindowTest : public EditorWindowTest {};

TEST_P(MeterWindowTest, OpensTheMeterEditorAndTakesAKnobDrag) {
    ASSERT_TRUE(host->Open(parent));
    editor = EditorIn(parent);
    ASSERT_NE(editor, nullptr);
    Pump(300);
    SaveScreenshot(ReadPixels(editor, 630, 500), ("editor-window-" + GetParam() + ".png").c_str());
    const double before = host->Value(0); // the low crossover's knob
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 223, 155);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 223, 145);
    Send(WM_LBUTTONUP, 0, 223, 145);
    ExpectOneEditRaising(*host, 0, before);
    for (int i = 0; i < 20; ++i) {
        host->Close();
        EXPECT_FALSE(IsWindow(editor));
        ASSERT_TRUE(host->Open(parent));
        editor = EditorIn(parent);
        Pump(10);
    }
    host->Close();
    EXPECT_EQ(EditorIn(parent), nullptr);
    EXPECT_EQ(host->CallsUnderLock(), 0);
}

INSTANTIATE_TEST_SUITE_P(Deliverables, MeterWindowTest, testing::Values("Quorvel2", "Quorvel3"));

} // namespace

// The editor in a real Win32 window: a host window opens the probe plug-ins' editors through
// their entry points (VST2 VSTPluginMain and dispatcher, VST3 factory and view), pumps
// messages, compares the window's pixels with the windowless host's picture, and drives
// the editor with mouse and key messages.
#include "ProbeEditor.h"

#include "../vst2/TestHost.h"
#include "../vst3/HostObjects.h"
#include "../vst3/LoadedModule.h"

#include "framework/offline/IEffectOffline.h"
#include "graphics/offline/IGraphicsOffline.h"
#include "graphics/win32/IGraphicsWin.h"
#include "raster/RasterBitmap.h"
#include "raster/RasterPngWriter.h"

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

// The windowless host's picture of the probe editor with the given normalised values.
class ProbeOffline : public IEffectOffline {
public:
    ProbeOffline() : IEffectOffline(probeConfig, HostContext{}) { DefineProbeParams(this); }
};

std::vector<uint32_t> OfflinePicture(const double (&values)[ProbeParamCount]) {
    ProbeOffline plugin;
    auto* editor = new IGraphicsOffline(&plugin, 630, 500, 24, GetModuleHandleA(nullptr));
    BuildProbeEditor(&plugin, editor);
    plugin.AttachEditor(editor);
    for (int i = 0; i < ProbeParamCount; ++i) {
        plugin.ParamAt(i)->SetFromNormalized(values[i]);
        editor->ShowParamValue(i, values[i], true);
    }
    editor->OpenEditorWindow(nullptr);
    editor->Tick();
    RasterBitmap& picture = editor->Picture();
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 500; ++y) {
        const Pixel32* row = picture.Pixels() + static_cast<size_t>(y) * picture.RowSpan();
        for (int x = 0; x < 630; ++x) {
            pixels.push_back(row[x] & 0xFFFFFFu);
        }
    }
    editor->CloseEditorWindow();
    return pixels;
}

int DifferentPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int different = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            const int da = static_cast<int>((a[i] >> shift) & 0xFF);
            const int db = static_cast<int>((b[i] >> shift) & 0xFF);
            if (std::abs(da - db) > 2) {
                ++different;
                break;
            }
        }
    }
    return different;
}

void SaveScreenshot(const std::vector<uint32_t>& pixels, const char* name) {
    RasterMemBitmap shot(630, 500, 4);
    for (int y = 0; y < 500; ++y) {
        Pixel32* row = shot.Pixels() + static_cast<size_t>(y) * shot.RowSpan();
        for (int x = 0; x < 630; ++x) {
            row[x] = 0xFF000000u | pixels[static_cast<size_t>(y) * 630 + x];
        }
    }
    const std::string path = std::string(QUORVEL_SHOT_DIR) + "/" + name;
    EXPECT_TRUE(WritePngFile(path.c_str(), shot)) << path;
}

// What a test needs of a plug-in kind: opening and closing its editor the host's way, the
// values and edit gestures the host saw, and host calls made while the plug-in held its lock.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    virtual bool Open(HWND parent) = 0;
    virtual void Close() = 0;
    // The host lets go of the plug-in itself, with the editor still open.
    virtual void Destroy() = 0;
    virtual double Value(int param) = 0;
    // "B0 P0 E0": begin, perform and end of edits, in order.
    virtual std::string Gestures() = 0;
    virtual void ForgetGestures() = 0;
    virtual int CallsUnderLock() = 0;
};

class Vst2Editor : public EditorHost {
public:
    explicit Vst2Editor(const PluginLibrary& library) : host(library) {
        host.Create();
        if (host.effect != nullptr) {
            host.Start(48000.0f, 512);
            host.probeLock = true;
        }
    }
    ~Vst2Editor() override { host.Close(); }
    bool Ready() const { return host.effect != nullptr; }
    bool Open(HWND parent) override { return host.Dispatch(effEditOpen, 0, 0, parent) == 1; }
    void Close() override { host.Dispatch(effEditClose); }
    void Destroy() override { host.Close(); }
    double Value(int param) override { return host.effect->getParameter(host.effect, param); }
    std::string Gestures() override {
        std::string text;
        for (const HostCall& call : host.calls) {
            const char* kind = call.opcode == audioMasterBeginEdit  ? "B"
                               : call.opcode == audioMasterAutomate ? "P"
                               : call.opcode == audioMasterEndEdit  ? "E"
                                                                    : nullptr;
            if (kind != nullptr) {
                text += (text.empty() ? "" : " ") + std::string(kind) + std::to_string(call.index);
            }
        }
        return text;
    }
    void ForgetGestures() override { host.calls.clear(); }
    int CallsUnderLock() override {
        host.JoinProbes();
        return host.callsUnderLock;
    }

    TestHost host;
};

class Vst3Editor : public EditorHost {
public:
    explicit Vst3Editor(const char* path) {
        if (!module.Open(path) || (factory = module.Factory()) == nullptr) {
            return;
        }
        PClassInfo info{};
        void* created = nullptr;
        if (factory->getClassInfo(0, &info) != kResultOk ||
            factory->createInstance(info.cid, IComponent::iid.Bytes(), &created) != kResultOk) {
            return;
        }
        component = static_cast<IComponent*>(created);
        void* found = nullptr;
        component->queryInterface(IEditController::iid.Bytes(), &found);
        controller = static_cast<IEditController*>(found);
        component->initialize(&application);
        controller->setComponentHandler(&handler);
        handler.lockProbe = [this] {
            MemoryStream stream;
            controller->getState(&stream); // takes the plug-in's lock
        };
    }
    ~Vst3Editor() override {
        Destroy();
        handler.JoinProbes();
        if (factory != nullptr) {
            factory->release();
        }
    }
    void Destroy() override {
        if (component != nullptr) {
            component->terminate();
        }
        if (view != nullptr) {
            view->release();
        }
        if (component != nullptr) {
            controller->release();
            component->release();
        }
        view = nullptr;
        controller = nullptr;
        component = nullptr;
    }
    bool Ready() const { return controller != nullptr; }
    bool Open(HWND parent) override {
        if (view == nullptr) {
            view = controller->createView("editor");
        }
        if (view == nullptr || view->isPlatformTypeSupported("HWND") != kResultTrue) {
            return false;
        }
        ViewRect size{};
        if (view->getSize(&size) != kResultOk || size.right != 630 || size.bottom != 500) {
            return false;
        }
        view->setFrame(&frame);
        return view->attached(parent, "HWND") == kResultOk;
    }
    void Close() override {
        if (view != nullptr) {
            view->removed();
            view->setFrame(nullptr);
        }
    }
    double Value(int param) override {
        return controller->getParamNormalized(static_cast<ParamID>(param));
    }
    std::string Gestures() override {
        std::string text;
        for (const std::string& call : handler.calls) {
            const size_t space = call.find(' ');
            const std::string kind = call.substr(0, space);
            const std::string rest = call.substr(space + 1);
            const std::string id = rest.substr(0, rest.find(' '));
            const char* letter = kind == "begin"     ? "B"
                                 : kind == "perform" ? "P"
                                 : kind == "end"     ? "E"
                                                     : nullptr;
            if (letter != nullptr) {
                text += (text.empty() ? "" : " ") + std::string(letter) + id;
            }
        }
        return text;
    }
    void ForgetGestures() override { handler.calls.clear(); }
    int CallsUnderLock() override {
        handler.JoinProbes();
        return handler.callsUnderLock;
    }

    LoadedModule module;
    IPluginFactory* factory = nullptr;
    IComponent* component = nullptr;
    IEditController* controller = nullptr;
    IPlugView* view = nullptr;
    HostApplication application{u"Probe host"};
    ComponentHandler handler;
    PlugFrame frame;
};

// Every end follows a begin of the same parameter, and nothing stays open.
bool Balanced(const std::string& gestures) {
    std::vector<std::string> open;
    size_t at = 0;
    while (at < gestures.size()) {
        size_t end = gestures.find(' ', at);
        if (end == std::string::npos) {
            end = gestures.size();
        }
        const std::string g = gestures.substr(at, end - at);
        at = end + 1;
        if (g[0] == 'B') {
            open.push_back(g.substr(1));
        } else if (g[0] == 'E') {
            if (open.empty() || open.back() != g.substr(1)) {
                return false;
            }
            open.pop_back();
        } else if (open.empty() || open.back() != g.substr(1)) {
            return false; // a perform outside its edit
        }
    }
    return open.empty();
}

const PluginLibrary& MeterLibrary() {
    static PluginLibrary library(QUORVEL2_METER_LIBRARY);
    return library;
}

// "vst2" and "vst3" are the probe plug-ins; "Quorvel2" and "Quorvel3" the deliverables.
std::unique_ptr<EditorHost> MakeHost(const std::string& kind) {
    if (kind == "vst2" || kind == "Quorvel2") {
        auto host =
            std::make_unique<Vst2Editor>(kind == "vst2" ? Quorvel2Library() : MeterLibrary());
        return host->Ready() ? std::move(host) : nullptr;
    }
    auto host =
        std::make_unique<Vst3Editor>(kind == "vst3" ? QUORVEL3_MODULE : QUORVEL3_METER_MODULE);
    return host->Ready() ? std::move(host) : nullptr;
}

class EditorWindowTest : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        hostKeys.clear();
        host = MakeHost(GetParam());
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
    EXPECT_EQ(DifferentPixels(shown, OfflinePicture(values)), 0);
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
    EXPECT_EQ(DifferentPixels(edited, OfflinePicture(values)), 0);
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
    EXPECT_GT(host->Value(0), before);
    const std::string gestures = host->Gestures();
    EXPECT_EQ(gestures.rfind("B0 P0", 0), 0u) << gestures; // one edit, with its values
    EXPECT_TRUE(Balanced(gestures)) << gestures;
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

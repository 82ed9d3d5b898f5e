/*
 * Hosts the editor in a Win32 child window of the host's window. WindowProc finds the instance
 * stored in the window's user data, and HandleMessage turns paint, timer, mouse and key messages
 * into the IGraphics entry points; keys are also posted on to the parent window. Value and text
 * prompts are EDIT or COMBOBOX children subclassed through PromptProc, which only records the
 * outcome in promptState for the next tick to act on. A static count of users keeps the window
 * class registered while any instance has a window. Closing is guarded against re-entry, and
 * ForgetWindow clears the state whether this code or the host destroyed the window. File, colour
 * and URL requests go through the common dialogs and the shell.
 */
#include "graphics/win32/IGraphicsWin.h"

#include "framework/IEffectBase.h"
#include "framework/PlugParam.h"
#include "graphics/ITextControl.h"
#include "raster/RasterPng.h"
#include "raster/RasterSysBitmap.h"

#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>

// Shared by every instance in the module: it counts the instances currently holding the registered
// window class.
int IGraphicsWin::windowClassUsers = 0;
// OpenUrl reaches the shell-open and message-box functions only through these pointers, which
// start as the system functions.
IGraphicsWin::ShellCalls IGraphicsWin::shellCalls{&ShellExecuteA, &MessageBoxA};

namespace {

// The module this code is linked into: the plug-in's DLL, or a test program.
HMODULE ThisModule() {
    HMODULE module = nullptr;
    // Passing this function's own address with FROM_ADDRESS finds the module that contains it.
    // UNCHANGED_REFCOUNT means no FreeLibrary is owed, and on failure the result stays null.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

int SignedLow(LPARAM l) {
    // The coordinates packed into lParam are signed 16-bit values, and the cast through short
    // keeps negatives: a cursor dragged 3 px left of the window arrives as 0xFFFD and becomes -3.
    return static_cast<short>(LOWORD(static_cast<DWORD_PTR>(l)));
}

int SignedHigh(LPARAM l) {
    return static_cast<short>(HIWORD(static_cast<DWORD_PTR>(l)));
}

RECT ToRECT(const Rect& r) {
    return RECT{r.L, r.T, r.R, r.B};
}

} // namespace

IGraphicsWin::IGraphicsWin(IEffectBase* plugin, int width, int height, int frameRate)
    : IGraphicsWindowHost(plugin, width, height, frameRate), moduleInstance(ThisModule()) {}

IGraphicsWin::~IGraphicsWin() {
    CloseEditorWindow();
}

// ---- Keys ----

// Letters and digits by their virtual keys (the number pad's digits too); the function keys
// and everything else are left to the host.
int IGraphicsWin::KeyCodeOf(WPARAM vk) {
    // Codes: space 0, arrows 1 to 4, digits 6 to 15, letters 16 to 41, and -1 for anything else; 5
    // is never produced here. For example 'C' gives 2 + 16 = 18, and VK_NUMPAD7 gives 13, the same
    // as '7'.
    switch (vk) {
    case VK_SPACE:
        return 0;
    case VK_UP:
        return 1;
    case VK_DOWN:
        return 2;
    case VK_LEFT:
        return 3;
    case VK_RIGHT:
        return 4;
    default:
        break;
    }
    if (vk >= '0' && vk <= '9') {
        return static_cast<int>(vk - '0') + 6;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) {
        return static_cast<int>(vk - VK_NUMPAD0) + 6;
    }
    if (vk >= 'A' && vk <= 'Z') {
        return static_cast<int>(vk - 'A') + 16;
    }
    return -1;
}

// No control consumes keys, so every key also goes on to the host's window: its shortcuts
// (the transport's space bar) keep working while the editor has the focus.
void IGraphicsWin::PassKeyToHost(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The message is posted rather than sent, so the host handles it after this handler returns.
    // With no window or no parent, the key goes nowhere.
    HWND parent = window ? GetParent(window) : nullptr;
    if (parent != nullptr) {
        PostMessageA(parent, msg, wParam, lParam);
    }
}

MouseMods IGraphicsWin::ModsOf(WPARAM wParam) const {
    MouseMods mods;
    mods.left = (wParam & MK_LBUTTON) != 0;
    mods.right = (wParam & MK_RBUTTON) != 0;
    mods.shift = (wParam & MK_SHIFT) != 0;
    mods.ctrl = (wParam & MK_CONTROL) != 0;
    // Alt has no MK_ flag in wParam, so it is read from the key state, where a negative value
    // means the key is down.
    mods.alt = GetKeyState(VK_MENU) < 0;
    return mods;
}

// ---- Window class ----

bool IGraphicsWin::RegisterClassUser() {
    // Only the first user registers the class; later users just add to the count.
    if (windowClassUsers == 0) {
        WNDCLASSA wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = &WindowProc;
        wc.hInstance = moduleInstance;
        wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.lpszClassName = className;
        // A class whose last window went with the host's window may still be registered.
        if (RegisterClassA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            return false;
        }
    }
    // Counted even when registration found the class already present, so the unregister at zero
    // still happens.
    ++windowClassUsers;
    // Marks that this instance holds exactly one count, so ForgetWindow or a failed open releases
    // it only once.
    classCounted = true;
    return true;
}

void IGraphicsWin::ReleaseClassUser() {
    // Guarded so that a release never takes the count below zero.
    if (windowClassUsers > 0) {
        --windowClassUsers;
    }
}

// ---- Opening and closing ----

void* IGraphicsWin::OpenEditorWindow(void* parent) {
    HWND host = static_cast<HWND>(parent);
    int x = 0;
    int y = 0;
    int w = width;
    int h = height;
    // Reopening while a window exists: the old window's offset from the host window and its size
    // are read before it is closed, and the new window is created with them.
    if (window != nullptr) {
        RECT parentRect{};
        RECT ownRect{};
        GetWindowRect(host, &parentRect);
        GetWindowRect(window, &ownRect);
        CloseEditorWindow();
        x = ownRect.left - parentRect.left;
        y = ownRect.top - parentRect.top;
        w = ownRect.right - ownRect.left;
        h = ownRect.bottom - ownRect.top;
    }
    // Fails if the old window is still known after closing, if a close is already in progress, if
    // there is no parent, or if the class cannot be registered.
    if (window != nullptr || closing || host == nullptr || !RegisterClassUser()) {
        return nullptr;
    }
    parentWindow = host;
    // this is passed as the creation parameter. WindowProc stores it and sets window at
    // WM_NCCREATE, so window is already set when this call returns.
    HWND made = CreateWindowExA(0, className, "IEffect", WS_CHILD | WS_VISIBLE, x, y, w, h, host,
                                nullptr, moduleInstance, this);
    if (made == nullptr) {
        // Creation may have set window at WM_NCCREATE, so it is cleared here. The class count is
        // given back, and the class is unregistered once no user remains.
        window = nullptr;
        if (classCounted) {
            classCounted = false;
            ReleaseClassUser();
        }
        if (windowClassUsers == 0) {
            UnregisterClassA(className, moduleInstance);
        }
        return nullptr;
    }
    // A newly opened window is painted in full.
    MarkBackgroundChanged();
    return window;
}

// Safe to call again from inside itself (a host closing the editor while it hears the end
// of a wheel gesture) and after the host destroyed the window.
void IGraphicsWin::CloseEditorWindow() {
    if (window == nullptr || closing) {
        return;
    }
    // The flag turns any nested call into a no-op. Each step below checks window again, because a
    // host called from the step before may have destroyed the window, and its WM_NCDESTROY forgets
    // it.
    closing = true;
    FlushEditEnd();
    if (window != nullptr) {
        MouseCaptureLost(); // a drag in progress ends with its edit
    }
    if (window != nullptr) {
        DropPrompt(); // dropped unapplied
        // DestroyWindow sends WM_NCDESTROY, which calls ForgetWindow and clears window, so the
        // next check normally finds it null.
        DestroyWindow(window);
    }
    if (window != nullptr) {
        ForgetWindow(); // not destroyable from this thread: forget it all the same
    }
    // Unregisters only when no instance still counts on the class.
    if (windowClassUsers == 0) {
        UnregisterClassA(className, moduleInstance);
    }
    closing = false;
}

void IGraphicsWin::ForgetWindow() {
    if (window == nullptr) {
        return;
    }
    HWND gone = window;
    window = nullptr; // first: a host called from here finds the editor closed
    parentWindow = nullptr;
    // The timer is killed on the old handle, and the user data is cleared so WindowProc no longer
    // routes this window's messages to this instance.
    KillTimer(gone, timerId);
    SetWindowLongPtrA(gone, GWLP_USERDATA, 0);
    MouseCaptureLost(); // a press or drag in progress ends with its edit
    ForgetPromptBox();  // the box went with its parent already
    if (classCounted) {
        classCounted = false;
        ReleaseClassUser();
    }
}

// ---- Window procedure ----

LRESULT CALLBACK IGraphicsWin::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries lpCreateParams. The instance is linked here so
    // that messages sent during creation, such as WM_CREATE, already reach HandleMessage.
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* self = static_cast<IGraphicsWin*>(create->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        self->window = hwnd;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    auto* self = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // Messages for a handle this instance has forgotten, or that arrive before it was linked, get
    // default processing.
    if (self == nullptr || self->window != hwnd) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    // WM_NCDESTROY is a window's last message, so forgetting the window here also covers a window
    // the host destroyed along with its own.
    if (msg == WM_NCDESTROY) {
        self->ForgetWindow();
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    return self->HandleMessage(msg, wParam, lParam);
}

LRESULT IGraphicsWin::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND hwnd = window;
    // While the user is typing in a prompt box, a right press anywhere in the editor only cancels
    // the prompt; the WM_RBUTTONDOWN case below does the same whatever the prompt's state.
    if (textBox != nullptr && promptState == PromptTyping && msg == WM_RBUTTONDOWN) {
        promptState = PromptCancel;
        return 0;
    }
    // Decoded for every message but meaningful only for mouse messages. WM_MOUSEWHEEL carries
    // screen coordinates, which are converted in its case.
    const int x = SignedLow(lParam);
    const int y = SignedHigh(lParam);
    switch (msg) {
    case WM_CREATE: {
        // The timer that drives Tick starts when the window is created.
        SetTimer(hwnd, timerId, static_cast<UINT>(TickIntervalMs()), nullptr);
        return 0;
    }
    case WM_PAINT: {
        RECT update{};
        // Read before BeginPaint, which validates the update region.
        const BOOL any = GetUpdateRect(hwnd, &update, FALSE);
        PAINTSTRUCT ps;
        paintDC = BeginPaint(hwnd, &ps);
        // PaintArea presents through PresentArea, which draws on paintDC while it is set.
        if (any && update.right > update.left && update.bottom > update.top) {
            PaintArea(Rect{update.left, update.top, update.right, update.bottom});
        }
        EndPaint(hwnd, &ps);
        // Cleared so that presents outside WM_PAINT fetch their own DC.
        paintDC = nullptr;
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // every pixel is painted
    case WM_CLOSE:
        CloseEditorWindow();
        return 0;
    case WM_MOUSEACTIVATE:
        // A click gives the editor the keyboard focus, so it then receives WM_KEYDOWN.
        SetFocus(hwnd);
        return MA_ACTIVATE;
    case WM_KEYDOWN: {
        const int code = KeyCodeOf(wParam);
        if (code >= 0) {
            POINT p{};
            // Key messages carry no position, so keys are reported at the cursor's position in
            // client coordinates.
            GetCursorPos(&p);
            ScreenToClient(hwnd, &p);
            KeyPressed(p.x, p.y, code);
        }
        PassKeyToHost(msg, wParam, lParam);
        return 0;
    }
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
        PassKeyToHost(msg, wParam, lParam);
        return 0;
    case WM_TIMER:
        if (wParam == timerId) {
            Tick();
        }
        return 0;
    case WM_COMMAND:
        // A list prompt tells its parent of a chosen entry.
        if (textBox != nullptr && reinterpret_cast<HWND>(lParam) == textBox &&
            HIWORD(wParam) == CBN_SELCHANGE) {
            promptState = PromptCommit;
        }
        return 0;
    case WM_MOUSEMOVE:
        // With a button down, moves are reported as drags only while this window holds the
        // capture. Otherwise they are hovers, and when MouseHovered returns true, TME_LEAVE
        // requests a single WM_MOUSELEAVE.
        if (wParam & (MK_LBUTTON | MK_RBUTTON)) {
            if (GetCapture() == hwnd) {
                MouseDragged(x, y, ModsOf(wParam));
            }
        } else if (MouseHovered(x, y, ModsOf(wParam))) {
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, HOVER_DEFAULT};
            TrackMouseEvent(&track);
        }
        return 0;
    case WM_RBUTTONDOWN:
        if (textBox != nullptr) {
            promptState = PromptCancel; // cancels the prompt, reaches no control
            return 0;
        }
        // With no prompt open, a right press goes on as an ordinary press, and the mods tell
        // MousePressed which button was used.
        [[fallthrough]];
    case WM_LBUTTONDOWN:
        SetFocus(hwnd); // before the commit mark: the box's losing the focus clears its state
        if (textBox != nullptr) {
            promptState = PromptCommit; // a click elsewhere commits the prompt
        }
        // With the capture held, the drag and the release still arrive here when the cursor leaves
        // the window.
        SetCapture(hwnd);
        MousePressed(x, y, ModsOf(wParam));
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // Released before the capture goes, so that the lost capture finds no drag to end.
        MouseReleased(x, y, ModsOf(wParam));
        // window is checked again because the release may have closed the editor.
        if (window != nullptr && GetCapture() == hwnd) {
            ReleaseCapture();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // A message box, Alt-Tab or another window took the mouse during a drag: the drag
        // ends as if released.
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            MouseCaptureLost();
        }
        return 0;
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // The capture is taken only when the double click asks for it and the window still exists.
        if (MouseDoubleClicked(x, y, ModsOf(wParam)) && window != nullptr) {
            SetCapture(hwnd);
        }
        return 0;
    case WM_MOUSEWHEEL: {
        RECT own{};
        GetWindowRect(hwnd, &own);
        // WHEEL_DELTA units per notch, and integer division drops partial notches: a fine-grained
        // delta of 60 gives 0, while -240 gives -2. The screen position is made relative to the
        // window's outer rectangle.
        const int notches = static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA;
        // The low word of wParam holds the MK_ key flags.
        MouseWheeled(x - own.left, y - own.top, ModsOf(LOWORD(wParam)), notches);
        return 0;
    }
    case WM_MOUSELEAVE:
        MouseLeftWindow();
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// ---- The tick ----

void IGraphicsWin::ReadPromptText(char* out, size_t size) {
    // WM_GETTEXT copies at most size characters, the terminator included.
    SendMessageA(textBox, WM_GETTEXT, size, reinterpret_cast<LPARAM>(out));
}

// The area is painted at once, except where the prompt box lies over the editor.
void IGraphicsWin::PaintNow(const Rect& area) {
    if (window == nullptr) {
        return;
    }
    const RECT r = ToRECT(area);
    // Invalidated without erasing. The prompt box's area is then validated again so the editor
    // does not paint over the box, and UpdateWindow sends WM_PAINT at once.
    InvalidateRect(window, &r, FALSE);
    if (textBox != nullptr) {
        RECT box{};
        GetClientRect(textBox, &box);
        // Maps the box's client rectangle, as two points, into the editor's client coordinates.
        MapWindowPoints(textBox, window, reinterpret_cast<POINT*>(&box), 2);
        ValidateRect(window, &box);
    }
    UpdateWindow(window);
}

void IGraphicsWin::DropPrompt() {
    if (textBox != nullptr) {
        HWND box = textBox;
        // The box's original window procedure is restored and textBox is cleared before
        // destruction, so the messages the box gets while being destroyed bypass
        // HandlePromptMessage.
        SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(textBoxOldProc));
        textBox = nullptr;
        DestroyWindow(box);
    }
    ForgetPromptBox();
}

void IGraphicsWin::ForgetPromptBox() {
    textBox = nullptr;
    textBoxOldProc = nullptr;
    ForgetPromptTarget();
    // The font is deleted only here, after the box that used it is gone.
    if (textBoxFont != nullptr) {
        DeleteObject(textBoxFont);
        textBoxFont = nullptr;
    }
}

// ---- Painting ----

bool IGraphicsWin::PresentArea(const Rect& area) {
    RasterSysBitmap* surface = Surface();
    // Returns true with nothing drawn when there is no window, no surface or an empty area.
    if (window == nullptr || surface == nullptr || area.IsEmpty()) {
        return true;
    }
    HDC source = static_cast<HDC>(surface->DeviceContext());
    // Inside WM_PAINT the DC from BeginPaint is used; otherwise a window DC is borrowed and
    // released below.
    HDC target = paintDC != nullptr ? paintDC : GetDC(window);
    if (source != nullptr && target != nullptr) {
        BitBlt(target, area.L, area.T, area.Width(), area.Height(), source, area.L, area.T,
               SRCCOPY);
    }
    if (paintDC == nullptr && target != nullptr) {
        ReleaseDC(window, target);
    }
    return true;
}

// The window takes the new size; ancestors that are plain child windows grow only as far as
// the editor no longer fits (a host that resized them already is left as it is).
void IGraphicsWin::SetEditorSize(int w, int h) {
    // The same size does nothing. The old client area is kept so that it can be repainted after
    // the resize.
    if (w == width && h == height) {
        return;
    }
    RECT oldClient{};
    if (window != nullptr) {
        GetClientRect(window, &oldClient);
    }
    IGraphics::SetEditorSize(w, h);
    if (window == nullptr) {
        return;
    }
    const UINT keep = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    SetWindowPos(window, nullptr, 0, 0, w, h, keep);
    HWND inner = window;
    // Walks up at most two ancestors, stopping at a top-level window, an MDI child or a missing
    // parent. Example: the editor grows to 600 px wide inside a parent whose client area is 500 px
    // wide, so growX is 100 and the parent window widens by 100 px.
    for (int level = 0; level < 2; ++level) {
        const LONG style = GetWindowLongA(inner, GWL_STYLE);
        const LONG exStyle = GetWindowLongA(inner, GWL_EXSTYLE);
        HWND outer = GetParent(inner);
        if (!(style & WS_CHILD) || (exStyle & WS_EX_MDICHILD) || outer == nullptr) {
            break;
        }
        RECT innerRect{};
        RECT outerClient{};
        RECT outerRect{};
        GetWindowRect(inner, &innerRect);
        // The inner window's screen rectangle is mapped into the outer window's client
        // coordinates, so it can be compared with the client rectangle.
        MapWindowPoints(HWND_DESKTOP, outer, reinterpret_cast<POINT*>(&innerRect), 2);
        GetClientRect(outer, &outerClient);
        GetWindowRect(outer, &outerRect);
        // 0L matches RECT's LONG fields, since std::max needs both arguments of one type.
        const int growX = std::max(0L, innerRect.right - outerClient.right);
        const int growY = std::max(0L, innerRect.bottom - outerClient.bottom);
        if (growX > 0 || growY > 0) {
            SetWindowPos(outer, nullptr, 0, 0, outerRect.right - outerRect.left + growX,
                         outerRect.bottom - outerRect.top + growY, keep);
        }
        inner = outer;
    }
    InvalidateRect(window, &oldClient, FALSE);
    UpdateWindow(window);
}

// ---- Prompts ----

void IGraphicsWin::AdoptPrompt(HWND box, IControl* control, PlugParam* param, HFONT font) {
    textBox = box;
    AdoptPromptTarget(control, param);
    textBoxFont = font;
    SetFocus(box);
    textBoxOldProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PromptProc)));
    SetWindowLongPtrA(box, GWLP_USERDATA, promptMarker);
    if (font != nullptr) {
        SendMessageA(box, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
}

void IGraphicsWin::PromptParamValue(IControl* control, PlugParam* param, bool compact) {
    if (control == nullptr || param == nullptr || textBox != nullptr || window == nullptr) {
        return;
    }
    const Rect& r = control->drawRect;
    // The control's centre, halved through float and truncated: L 10 and R 61 give 35.5, so 35.
    const int cx = static_cast<int>(static_cast<float>(r.R + r.L) * 0.5f);
    const int cy = static_cast<int>(static_cast<float>(r.T + r.B) * 0.5f);
    char current[128];
    param->FormatValue(param->Value(), false, current, sizeof current);
    // A list is offered only for choice or toggle parameters that have value texts; every other
    // parameter gets an edit box.
    const bool listed = param->ValueTextCount() > 0 &&
                        (param->Kind() == ParamChoice || param->Kind() == ParamToggle);
    HWND box = nullptr;
    const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(promptId));
    if (!listed) {
        DWORD style = WS_CHILD | WS_VISIBLE | ES_MULTILINE;
        int x = r.L;
        int y = r.T;
        int w = r.Width();
        int h = r.Height();
        if (compact) {
            char wide[128];
            // The compact width fits the text of the value 1.0 formatted with the flag set, at 7
            // px per character plus 6, with at least 32: a 5-character text gives 41. The box is
            // 16 px tall and centred on the control.
            param->FormatValue(1.0, true, wide, sizeof wide);
            w = std::max(32, 7 * static_cast<int>(std::strlen(wide)) + 6);
            x = cx - w / 2;
            y = cy - 8;
            h = 16;
            style |= ES_CENTER;
        }
        box = CreateWindowExA(0, "EDIT", current, style, x, y, w, h, window, id, moduleInstance,
                              nullptr);
        if (box != nullptr) {
            // Everything is selected, so typing replaces the current value.
            SendMessageA(box, EM_SETSEL, 0, -1);
        }
    } else {
        int w = 24;
        int selection = -1;
        const int count = param->ValueTextCount();
        for (int i = 0; i < count; ++i) {
            const char* text = param->valueTexts[static_cast<size_t>(i)].text;
            // The width is 8 px per character plus 16, never less than 24. The selected entry is
            // the one whose text equals the formatted current value; if none matches, selection
            // stays -1 and CB_SETCURSEL clears the selection.
            w = std::max(w, 8 * static_cast<int>(std::strlen(text)) + 16);
            if (std::strcmp(text, current) == 0) {
                selection = i;
            }
        }
        int x = cx - w / 2;
        int y = cy;
        // The combo box's height includes its drop-down list: 36 px per entry plus one more. When
        // not compact, the control's own rectangle is used, with the top moved to the centre line.
        int h = 36 * (count + 1);
        if (!compact) {
            x = r.L;
            y = cy;
            w = r.Width();
            h = r.Height();
        }
        box = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, x, y, w,
                              h, window, id, moduleInstance, nullptr);
        if (box != nullptr) {
            for (const PlugParam::ValueText& entry : param->valueTexts) {
                SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.text));
            }
            SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
        }
    }
    if (box != nullptr) {
        // Each prompt gets its own font, which textBoxFont owns until ForgetPromptBox deletes it.
        // When no box was made, no font is created.
        HFONT font = CreateFontA(14, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                 OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                 DEFAULT_PITCH, "Arial");
        AdoptPrompt(box, control, param, font);
    }
}

void IGraphicsWin::EditTextInPlace(IControl* control) {
    auto* textControl = dynamic_cast<ITextControl*>(control);
    if (textControl == nullptr || textBox != nullptr || window == nullptr) {
        return;
    }
    // Null for a plain text control, which is then neither read-only nor a password box.
    auto* editable = dynamic_cast<IEditableTextControl*>(control);
    const TextStyle& ts = textControl->style;
    DWORD style = WS_CHILD | WS_VISIBLE;
    // align 0 is left, 2 is right, and any other value is centred.
    style |= ts.align == 0 ? ES_LEFT : ts.align == 2 ? ES_RIGHT : ES_CENTER;
    if (editable != nullptr && !editable->editable) {
        style |= ES_READONLY;
    }
    style |= (editable != nullptr && editable->password) ? ES_PASSWORD : ES_MULTILINE;
    char text[ITextControl::capacity];
    textControl->GetText(text, sizeof text);
    const Rect& r = control->drawRect;
    HWND box = CreateWindowExA(0, "EDIT", text, style, r.L, r.T, r.Width(), r.Height(), window,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(promptId)),
                               moduleInstance, nullptr);
    if (box == nullptr) {
        return;
    }
    SendMessageA(box, EM_SETSEL, 0, -1);
    // Style bit 1 selects bold and bit 2 italic; the height is the style's size.
    HFONT font = CreateFontA(ts.size, 0, 0, 0, (ts.style & 1) ? FW_BOLD : FW_DONTCARE,
                             (ts.style & 2) != 0, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, ts.fontName);
    AdoptPrompt(box, control, nullptr, font);
}

LRESULT CALLBACK IGraphicsWin::PromptProc(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND parent = GetParent(box);
    // The instance is found through the parent's user data. Messages are handled only while the
    // parent is the current editor window and the box is the current prompt; anything else goes to
    // DefWindowProcA.
    auto* self = parent != nullptr
                     ? reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrA(parent, GWLP_USERDATA))
                     : nullptr;
    if (self == nullptr || self->window != parent || self->textBox != box) {
        return DefWindowProcA(box, msg, wParam, lParam);
    }
    return self->HandlePromptMessage(box, msg, wParam, lParam);
}

// Return commits and Escape cancels, both on the next tick; their characters never reach
// the box.
LRESULT IGraphicsWin::HandlePromptMessage(HWND box, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC own = textBoxOldProc;
    switch (msg) {
    case WM_SETFOCUS:
        promptState = PromptTyping;
        break;
    case WM_KILLFOCUS:
        promptState = PromptIdle;
        break;
    case WM_GETDLGCODE: {
        // The original procedure answers first; Return and Escape key-downs then add
        // DLGC_WANTALLKEYS, so a dialog-style host passes those keys to the box instead of using
        // them itself.
        LRESULT code = CallWindowProcA(own, box, msg, wParam, lParam);
        const auto* pending = reinterpret_cast<const MSG*>(lParam);
        if (pending != nullptr && pending->message == WM_KEYDOWN &&
            (pending->wParam == VK_RETURN || pending->wParam == VK_ESCAPE)) {
            code |= DLGC_WANTALLKEYS;
        }
        return code;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            char name[16] = {};
            GetClassNameA(box, name, sizeof name);
            if (lstrcmpiA(name, "EDIT") == 0) {
                // For an edit box, a start of -1 removes the selection before the commit is
                // marked.
                SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(-1), 0);
            }
            promptState = PromptCommit;
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            promptState = PromptCancel;
            return 0;
        }
        // Any other key puts the prompt back into the typing state.
        promptState = PromptTyping;
        break;
    case WM_CHAR:
        // The characters from Return and Escape are swallowed, so a multiline edit box never
        // inserts a line break.
        if (wParam == '\r' || wParam == '\n' || wParam == VK_ESCAPE) {
            return 0;
        }
        break;
    case WM_COMMAND:
        if (HIWORD(wParam) == 1) {
            promptState = PromptCommit;
            return 0;
        }
        break;
    default:
        break;
    }
    return CallWindowProcA(own, box, msg, wParam, lParam);
}

// ---- Host wheel ----

int IGraphicsWin::HandleHostWheel(float delta) {
    POINT cursor{};
    // Only when the cursor is over the editor window itself; over a prompt box, WindowFromPoint
    // returns the box and the wheel is declined.
    if (window == nullptr || !GetCursorPos(&cursor) || WindowFromPoint(cursor) != window) {
        return 0;
    }
    RECT own{};
    GetWindowRect(window, &own);
    MouseMods mods;
    mods.shift = GetKeyState(VK_SHIFT) < 0;
    mods.ctrl = GetKeyState(VK_CONTROL) < 0;
    mods.alt = GetKeyState(VK_MENU) < 0;
    // The delta is truncated toward zero, as with the offline host.
    MouseWheeled(cursor.x - own.left, cursor.y - own.top, mods, static_cast<int>(delta));
    return 1;
}

// ---- Services ----

void IGraphicsWin::ModuleFolder(HMODULE module, std::string& out) {
    out.clear();
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, path, MAX_PATH);
    // Zero means failure and MAX_PATH means the path was truncated; either way out stays empty.
    if (length == 0 || length >= MAX_PATH) {
        return;
    }
    const char* last = std::strrchr(path, '\\');
    if (last == nullptr || last[1] == '\0') {
        return;
    }
    // The trailing backslash is kept: C:\Host\app.exe gives C:\Host\.
    out.assign(path, static_cast<size_t>(last - path) + 1);
}

void IGraphicsWin::HostProgramFolder(std::string& out) {
    ModuleFolder(nullptr, out);
}

void IGraphicsWin::PluginFolder(std::string& out) {
    ModuleFolder(moduleInstance, out);
}

void IGraphicsWin::ChooseFile(std::string& inOut, int mode, const char* initialDir,
                              const char* extensions) {
    if (window == nullptr) {
        inOut.clear();
        return;
    }
    char file[MAX_PATH] = {};
    // At most 255 characters are copied into the zeroed buffer, so the name stays terminated.
    std::strncpy(file, inOut.c_str(), 255);
    std::string folder;
    if (initialDir != nullptr && *initialDir != '\0') {
        folder = initialDir;
    } else {
        HostProgramFolder(folder);
    }
    std::string patterns;
    std::string defaultExtension;
    if (extensions != nullptr && *extensions != '\0') {
        const char* p = extensions;
        // A space-separated list such as "wav aif" gives the pattern *.wav;*.aif and the default
        // extension wav.
        while (*p != '\0') {
            while (*p == ' ') {
                ++p;
            }
            const char* start = p;
            while (*p != '\0' && *p != ' ') {
                ++p;
            }
            if (p > start) {
                if (defaultExtension.empty()) {
                    defaultExtension.assign(start, p);
                }
                patterns += (patterns.empty() ? "*." : ";*.") + std::string(start, p);
            }
        }
    }
    // The filter holds the patterns twice, as display text and then as pattern, each
    // null-terminated, with a final null ending the list. Appending char values keeps the embedded
    // nulls in the string.
    std::string filter = patterns + '\0' + patterns + '\0' + '\0';
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = window;
    ofn.lpstrFilter = patterns.empty() ? nullptr : filter.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrTitle = "Select audio sample";
    ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    BOOL chosen;
    // Mode 1 opens a save dialog that asks before overwriting; any other mode opens an open
    // dialog.
    if (mode == 1) {
        ofn.Flags |= OFN_OVERWRITEPROMPT;
        chosen = GetSaveFileNameA(&ofn);
    } else {
        chosen = GetOpenFileNameA(&ofn);
    }
    // A cancelled or failed dialog leaves an empty string.
    inOut = chosen ? file : "";
}

namespace {

UINT_PTR CALLBACK ColourDialogHook(HWND dialog, UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_INITDIALOG) {
        const auto* choose = reinterpret_cast<const CHOOSECOLORA*>(lParam);
        // The title travels in lCustData. Returning 0 leaves the rest of the dialog's processing
        // to its default handling.
        if (choose != nullptr && choose->lCustData != 0) {
            SetWindowTextA(dialog, reinterpret_cast<const char*>(choose->lCustData));
        }
    }
    return 0;
}

} // namespace

bool IGraphicsWin::ChooseColour(Colour& inOut, const char* title) {
    if (window == nullptr) {
        return false;
    }
    CHOOSECOLORA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = window;
    choose.rgbResult = RGB(inOut.R, inOut.G, inOut.B);
    // The custom colours are kept in this instance between calls.
    choose.lpCustColors = customColours;
    choose.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_SOLIDCOLOR | CC_RGBINIT | CC_ENABLEHOOK;
    choose.lpfnHook = &ColourDialogHook;
    choose.lCustData = reinterpret_cast<LPARAM>(title);
    // A cancelled dialog leaves inOut unchanged.
    if (!ChooseColorA(&choose)) {
        return false;
    }
    inOut.R = GetRValue(choose.rgbResult);
    inOut.G = GetGValue(choose.rgbResult);
    inOut.B = GetBValue(choose.rgbResult);
    return true;
}

bool IGraphicsWin::OpenUrl(const char* url, const char* caption, const char* confirmText,
                           const char* errorText) {
    if (url == nullptr) {
        return false;
    }
    // With confirmText, a yes/no box comes first, and any answer but Yes returns false without
    // opening anything.
    if (confirmText != nullptr &&
        shellCalls.messageBox(window, confirmText, caption, MB_YESNO) != IDYES) {
        return false;
    }
    const HINSTANCE result = shellCalls.open(window, "open", url, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success with a value greater than 32.
    if (reinterpret_cast<INT_PTR>(result) > 32) {
        return true;
    }
    if (errorText != nullptr) {
        shellCalls.messageBox(window, errorText, caption, MB_OK);
    }
    return false;
}

RasterBitmap* IGraphicsWin::LoadBitmapResource(int id, const char*) {
    return LoadPngResource(moduleInstance, id, nullptr);
}

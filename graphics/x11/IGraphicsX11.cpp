#include "graphics/x11/IGraphicsX11.h"

#include "framework/IEffectBase.h"
#include "framework/PlugParam.h"
#include "graphics/GraphicsText.h"
#include "graphics/ITextControl.h"
#include "raster/RasterFont.h"
#include "raster/RasterPng.h"
#include "raster/RasterSysBitmap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

const char* IGraphicsX11::urlOpener = "xdg-open";
int IGraphicsX11::openConnections = 0;

// Catches the Xlib errors of one editor's connection while it runs its own calls; errors of
// other connections go to the handler that was installed before. Traps nest; each restores
// the handler it found.
class X11ErrorTrap {
public:
    explicit X11ErrorTrap(IGraphicsX11* host)
        : host(host), outer(active), previous(XSetErrorHandler(&Handle)) {
        active = this;
    }
    ~X11ErrorTrap() {
        Sync();
        XSetErrorHandler(previous);
        active = outer;
    }
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Waits for the server's answers so far: true when none was an error.
    bool Sync() {
        const int before = host->trapErrors;
        if (host->display != nullptr) {
            XSync(host->display, False);
        }
        return host->trapErrors == before;
    }

private:
    static int Handle(Display* display, XErrorEvent* error) {
        for (X11ErrorTrap* trap = active; trap != nullptr; trap = trap->outer) {
            if (trap->host->display == display) {
                ++trap->host->trapErrors;
                return 0;
            }
        }
        X11ErrorTrap* outermost = active;
        while (outermost != nullptr && outermost->outer != nullptr) {
            outermost = outermost->outer;
        }
        return outermost != nullptr && outermost->previous != nullptr
                   ? outermost->previous(display, error)
                   : 0;
    }

    static X11ErrorTrap* active;
    IGraphicsX11* host;
    X11ErrorTrap* outer;
    int (*previous)(Display*, XErrorEvent*);
};

X11ErrorTrap* X11ErrorTrap::active = nullptr;

namespace {

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MouseMods ModsOf(unsigned int state, unsigned int button) {
    MouseMods mods;
    mods.left = (state & Button1Mask) != 0 || button == Button1;
    mods.right = (state & Button3Mask) != 0 || button == Button3;
    mods.shift = (state & ShiftMask) != 0;
    mods.ctrl = (state & ControlMask) != 0;
    mods.alt = (state & Mod1Mask) != 0;
    return mods;
}

// The folder (with its final '/') of a file path; empty when it has none.
void FolderOf(const char* path, std::string& out) {
    out.clear();
    const char* last = path != nullptr ? std::strrchr(path, '/') : nullptr;
    if (last != nullptr) {
        out.assign(path, static_cast<size_t>(last - path) + 1);
    }
}

// Inserts a Latin-1 character (what XLookupString gives) as UTF-8; returns the bytes added.
size_t InsertLatin1(std::string& text, size_t at, unsigned int code) {
    char bytes[2] = {static_cast<char>(code), 0};
    size_t length = 1;
    if (code >= 0x80) {
        bytes[0] = static_cast<char>(0xC0 | (code >> 6));
        bytes[1] = static_cast<char>(0x80 | (code & 0x3F));
        length = 2;
    }
    text.insert(at, bytes, length);
    return length;
}

// The start of the character before, or after, the byte position at.
size_t PreviousCharacter(const std::string& text, size_t at) {
    while (at > 0 && (static_cast<unsigned char>(text[--at]) & 0xC0) == 0x80) {
    }
    return at;
}

size_t NextCharacter(const std::string& text, size_t at) {
    while (at < text.size() && (static_cast<unsigned char>(text[++at]) & 0xC0) == 0x80) {
    }
    return std::min(at, text.size());
}

} // namespace

IGraphicsX11::IGraphicsX11(IEffectBase* plugin, int width, int height, int frameRate)
    : IGraphicsWindowHost(plugin, width, height, frameRate) {}

IGraphicsX11::~IGraphicsX11() {
    CloseEditorWindow();
}

// ---- Keys ----

// Letters and digits (the number pad's too); the function keys and everything else are left
// to the host.
int IGraphicsX11::KeyCodeOf(unsigned long key) {
    switch (key) {
    case XK_space:
        return 0;
    case XK_Up:
        return 1;
    case XK_Down:
        return 2;
    case XK_Left:
        return 3;
    case XK_Right:
        return 4;
    default:
        break;
    }
    if (key >= XK_0 && key <= XK_9) {
        return static_cast<int>(key - XK_0) + 6;
    }
    if (key >= XK_KP_0 && key <= XK_KP_9) {
        return static_cast<int>(key - XK_KP_0) + 6;
    }
    if (key >= XK_a && key <= XK_z) {
        return static_cast<int>(key - XK_a) + 16;
    }
    if (key >= XK_A && key <= XK_Z) {
        return static_cast<int>(key - XK_A) + 16;
    }
    return -1;
}

// ---- Opening and closing ----

void* IGraphicsX11::OpenEditorWindow(void* parent) {
    if (display != nullptr) {
        CloseEditorWindow();
    }
    const auto host = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
    if (display != nullptr || closing || host == 0) {
        return nullptr;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return nullptr;
    }
    ++openConnections;
    Display* d = display;
    {
        X11ErrorTrap trap(this);
        XWindowAttributes parentAttributes{};
        const bool parentFound = XGetWindowAttributes(d, host, &parentAttributes) != 0;
        Visual* v = parentAttributes.visual;
        // The surface's pixels go out as they are: 8 bits per colour, red highest.
        const bool usable = parentFound && trap.Sync() && v != nullptr &&
                            (parentAttributes.depth == 24 || parentAttributes.depth == 32) &&
                            v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 &&
                            v->blue_mask == 0xFF;
        if (usable) {
            XSetWindowAttributes attributes{};
            attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask |
                                    PointerMotionMask | EnterWindowMask | LeaveWindowMask |
                                    KeyPressMask | KeyReleaseMask | FocusChangeMask |
                                    StructureNotifyMask;
            attributes.background_pixmap = None;
            attributes.border_pixel = 0;
            attributes.colormap = parentAttributes.colormap;
            window = XCreateWindow(
                d, host, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                parentAttributes.depth, InputOutput, v,
                CWEventMask | CWBackPixmap | CWBorderPixel | CWColormap, &attributes);
            visual = v;
            depth = parentAttributes.depth;
            parentWindow = host;
            gc = XCreateGC(d, window, 0, nullptr);
            XMapWindow(d, window);
            if (!trap.Sync()) {
                ForgetWindow(); // the host's window went while this one was made
            }
        }
    }
    if (window == 0) {
        CloseConnection();
        return nullptr;
    }
    MarkBackgroundChanged();
    return WindowHandle();
}

// Safe to call again from inside itself (a host closing the editor while it hears the end
// of a wheel gesture) and after the host destroyed the window.
void IGraphicsX11::CloseEditorWindow() {
    if (display == nullptr || closing) {
        return;
    }
    closing = true;
    FlushEditEnd();
    if (window != 0) {
        MouseCaptureLost(); // a drag in progress ends with its edit
    }
    if (window != 0) {
        ForgetPromptBox(); // dropped unapplied; the window goes with it
        X11ErrorTrap trap(this);
        XDestroyWindow(display, window);
        ForgetWindow();
    }
    CloseConnection();
    closing = false;
}

void IGraphicsX11::CloseConnection() {
    if (display == nullptr) {
        return;
    }
    if (gc != nullptr) {
        XFreeGC(display, static_cast<GC>(gc));
        gc = nullptr;
    }
    XCloseDisplay(display);
    display = nullptr;
    --openConnections;
}

void IGraphicsX11::ForgetWindow() {
    if (window == 0) {
        return;
    }
    window = 0; // first: a host called from here finds the editor closed
    parentWindow = 0;
    MouseCaptureLost(); // a press or drag in progress ends with its edit
    ForgetPromptBox();
}

void* IGraphicsX11::WindowHandle() {
    return window != 0 ? reinterpret_cast<void*>(static_cast<uintptr_t>(window)) : nullptr;
}

// ---- Events ----

int IGraphicsX11::WindowEventDescriptor() {
    return display != nullptr ? ConnectionNumber(display) : -1;
}

// A host may close the editor from inside any event (an edit it hears of): the loop ends
// as soon as the connection is gone.
void IGraphicsX11::HandleWindowEvents() {
    if (display == nullptr) {
        return;
    }
    X11ErrorTrap trap(this);
    _XDisplay* const connection = display;
    while (display == connection && XPending(connection) > 0) {
        XEvent event;
        XNextEvent(connection, &event);
        Dispatch(event);
    }
}

// Events the connection has read already (an XSync reads them off the socket, so its
// descriptor no longer shows them) are run first.
void IGraphicsX11::WindowTimerTick() {
    HandleWindowEvents();
    if (window != 0) {
        X11ErrorTrap trap(this);
        Tick();
    }
}

void IGraphicsX11::IdleWindow() {
    if (window != 0 && TickDue(NowMs())) {
        WindowTimerTick();
    } else {
        HandleWindowEvents();
    }
}

void IGraphicsX11::Dispatch(XEvent& event) {
    if (window == 0 || event.xany.window != window) {
        return;
    }
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        PaintArea(Rect{e.x, e.y, e.x + e.width, e.y + e.height});
        break;
    }
    case ButtonPress:
        Pressed(event);
        break;
    case ButtonRelease:
        Released(event);
        break;
    case MotionNotify: {
        const XMotionEvent& e = event.xmotion;
        if (e.state & (Button1Mask | Button3Mask)) {
            MouseDragged(e.x, e.y, ModsOf(e.state, 0));
        } else {
            MouseHovered(e.x, e.y, ModsOf(e.state, 0));
        }
        break;
    }
    case EnterNotify:
        MouseHovered(event.xcrossing.x, event.xcrossing.y, ModsOf(event.xcrossing.state, 0));
        break;
    case LeaveNotify:
        // While a button is held the window keeps the mouse; the release ends the drag.
        if (!(event.xcrossing.state & (Button1Mask | Button3Mask))) {
            MouseLeftWindow();
        }
        break;
    case KeyPress:
        KeyDown(event);
        break;
    case KeyRelease:
        if (!promptOpen) {
            PassKeyToHost(event);
        }
        break;
    case FocusIn:
        if (promptOpen) {
            promptState = PromptTyping;
        }
        break;
    case FocusOut:
        if (promptOpen && event.xfocus.mode == NotifyNormal) {
            promptState = PromptIdle;
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == window) {
            ForgetWindow();
        }
        break;
    default:
        break;
    }
}

void IGraphicsX11::TakeFocus() {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
}

// Buttons 4 and 5 are the wheel, one notch each; a second left press soon after the first,
// at the same place, is a double click.
void IGraphicsX11::Pressed(XEvent& event) {
    const XButtonEvent& e = event.xbutton;
    if (e.button == Button4 || e.button == Button5) {
        MouseWheeled(e.x, e.y, ModsOf(e.state, 0), e.button == Button4 ? 1 : -1);
        return;
    }
    if (e.button != Button1 && e.button != Button3) {
        return;
    }
    const MouseMods mods = ModsOf(e.state, e.button);
    if (promptOpen) {
        if (e.button == Button3) {
            promptState = PromptCancel; // cancels the prompt, reaches no control
            return;
        }
        if (e.x >= promptRect.L && e.x < promptRect.R && e.y >= promptRect.T &&
            e.y < promptRect.B) {
            promptState = PromptTyping;
            return; // a press in the entry stays there
        }
    }
    TakeFocus();
    if (promptOpen) {
        promptState = PromptCommit; // a click elsewhere commits the prompt
    }
    if (e.button == Button1 && IsSecondClick(e.x, e.y, static_cast<int64_t>(e.time))) {
        MouseDoubleClicked(e.x, e.y, mods);
        return;
    }
    MousePressed(e.x, e.y, mods);
}

void IGraphicsX11::Released(XEvent& event) {
    const XButtonEvent& e = event.xbutton;
    if (e.button == Button1 || e.button == Button3) {
        MouseReleased(e.x, e.y, ModsOf(e.state & ~(Button1Mask | Button3Mask), 0));
    }
}

void IGraphicsX11::KeyDown(XEvent& event) {
    if (promptOpen) {
        PromptKey(event);
        return;
    }
    const int code = KeyCodeOf(XLookupKeysym(&event.xkey, 0));
    if (code >= 0) {
        KeyPressed(event.xkey.x, event.xkey.y, code);
    }
    if (window != 0) {
        PassKeyToHost(event);
    }
}

// No control consumes keys, so every key also goes on to the host's window: its shortcuts
// (the transport's space bar) keep working while the editor has the focus.
void IGraphicsX11::PassKeyToHost(XEvent& event) {
    if (parentWindow == 0) {
        return;
    }
    XEvent copy = event;
    copy.xkey.window = parentWindow;
    copy.xkey.subwindow = 0;
    const long mask = event.type == KeyPress ? KeyPressMask : KeyReleaseMask;
    XSendEvent(display, parentWindow, False, mask, &copy);
}

// ---- Prompts ----

// Return commits and Escape cancels, both on the next tick; other keys edit the text. The
// text starts selected, so the first character typed replaces it.
void IGraphicsX11::PromptKey(XEvent& event) {
    char typed[8] = {};
    KeySym key = NoSymbol;
    const int count = XLookupString(&event.xkey, typed, sizeof typed, &key, nullptr);
    if (key == XK_Return || key == XK_KP_Enter) {
        promptSelected = false;
        promptState = PromptCommit;
        return;
    }
    if (key == XK_Escape) {
        promptState = PromptCancel;
        return;
    }
    promptState = PromptTyping;
    if (!EditPromptText(key, count == 1 ? static_cast<unsigned char>(typed[0]) : 0u,
                        (event.xkey.state & ControlMask) != 0)) {
        return;
    }
    promptSelected = false;
    PresentArea(promptRect);
}

// The caret keys move through the text (from the whole selection to its start or end);
// BackSpace and Delete remove a character, or the selected text; a character typed replaces
// the selection or goes in at the caret. False when the key changes nothing.
bool IGraphicsX11::EditPromptText(unsigned long key, unsigned int typed, bool control) {
    const size_t end = promptText.size();
    const size_t caret = promptSelected && (key == XK_Left || key == XK_Home) ? 0
                         : promptSelected                                     ? end
                                                                              : promptCaret;
    switch (key) {
    case XK_Left:
        promptCaret = promptSelected ? 0 : PreviousCharacter(promptText, caret);
        return true;
    case XK_Right:
        promptCaret = promptSelected ? end : NextCharacter(promptText, caret);
        return true;
    case XK_Home:
        promptCaret = 0;
        return true;
    case XK_End:
        promptCaret = end;
        return true;
    default:
        break;
    }
    if (promptReadOnly) {
        return false;
    }
    if ((key == XK_BackSpace || key == XK_Delete) && promptSelected) {
        promptText.clear();
        promptCaret = 0;
        return true;
    }
    if (key == XK_BackSpace && caret > 0) {
        promptCaret = PreviousCharacter(promptText, caret);
        promptText.erase(promptCaret, caret - promptCaret);
        return true;
    }
    if (key == XK_Delete && caret < end) {
        promptText.erase(caret, NextCharacter(promptText, caret) - caret);
        promptCaret = caret;
        return true;
    }
    if (typed < 0x20 || typed == 0x7F || control || key == XK_BackSpace || key == XK_Delete) {
        return false;
    }
    if (promptSelected) {
        promptText.clear();
    }
    const size_t at = promptSelected ? 0 : caret;
    promptCaret = at;
    if (promptText.size() < 1000) {
        promptCaret += InsertLatin1(promptText, at, typed);
    }
    return true;
}

void IGraphicsX11::PromptParamValue(IControl* control, PlugParam* param, bool compact) {
    if (control == nullptr || param == nullptr || promptOpen || window == 0) {
        return;
    }
    if (param->ValueTextCount() > 0 &&
        (param->Kind() == ParamChoice || param->Kind() == ParamToggle)) {
        OpenListPrompt(control, param); // X11 has no list box: the editor's own popup list
        return;
    }
    const Rect& r = control->drawRect;
    char current[128];
    param->FormatValue(param->Value(), false, current, sizeof current);
    TextStyle style;
    style.size = 14;
    style.colour = Colour{255, 0, 0, 0};
    Rect box = r;
    if (compact) {
        char wide[128];
        param->FormatValue(1.0, true, wide, sizeof wide);
        const int w = std::max(32, 7 * static_cast<int>(std::strlen(wide)) + 6);
        const int cx = static_cast<int>(static_cast<float>(r.R + r.L) * 0.5f);
        const int cy = static_cast<int>(static_cast<float>(r.T + r.B) * 0.5f);
        box = Rect{cx - w / 2, cy - 8, cx - w / 2 + w, cy + 8};
        style.align = 1;
    }
    promptReadOnly = false;
    promptPassword = false;
    OpenPromptBox(control, param, box, current, style);
}

void IGraphicsX11::EditTextInPlace(IControl* control) {
    auto* textControl = dynamic_cast<ITextControl*>(control);
    if (textControl == nullptr || promptOpen || window == 0) {
        return;
    }
    auto* editable = dynamic_cast<IEditableTextControl*>(control);
    char text[ITextControl::capacity];
    textControl->GetText(text, sizeof text);
    TextStyle style = textControl->style;
    style.colour = Colour{255, 0, 0, 0};
    promptReadOnly = editable != nullptr && !editable->editable;
    promptPassword = editable != nullptr && editable->password;
    OpenPromptBox(control, nullptr, control->drawRect, text, style);
}

void IGraphicsX11::OpenPromptBox(IControl* control, PlugParam* param, const Rect& box,
                                 const char* text, const TextStyle& style) {
    promptOpen = true;
    promptRect = box;
    promptText = text;
    promptStyle = style;
    promptSelected = true;
    promptCaret = promptText.size();
    AdoptPromptTarget(control, param);
    TakeFocus(); // keys now go to the entry
    promptState = PromptTyping;
    PresentArea(promptRect);
}

void IGraphicsX11::ReadPromptText(char* out, size_t size) {
    if (size == 0) {
        return;
    }
    const size_t n = std::min(size - 1, promptText.size());
    std::memcpy(out, promptText.data(), n);
    out[n] = '\0';
}

// The entry's area shows the editor again.
void IGraphicsX11::DropPrompt() {
    if (!promptOpen) {
        return;
    }
    const Rect area = promptRect;
    ForgetPromptBox();
    if (window != 0) {
        PaintNow(area);
    }
}

void IGraphicsX11::ForgetPromptBox() {
    promptOpen = false;
    promptText.clear();
    promptRect = Rect{};
    promptStyle.cachedFont = nullptr;
    ForgetPromptTarget();
}

// A white entry with a dark frame; selected text on blue, otherwise the caret.
void IGraphicsX11::DrawPromptBox() {
    const Rect& r = promptRect;
    FillRect(Colour{255, 255, 255, 255}, r, nullptr);
    const Colour frame{255, 90, 90, 90};
    FillRect(frame, Rect{r.L, r.T, r.R, r.T + 1}, nullptr);
    FillRect(frame, Rect{r.L, r.B - 1, r.R, r.B}, nullptr);
    FillRect(frame, Rect{r.L, r.T, r.L + 1, r.B}, nullptr);
    FillRect(frame, Rect{r.R - 1, r.T, r.R, r.B}, nullptr);
    const Rect inner{r.L + 2, r.T + 1, r.R - 2, r.B - 1};
    const std::string shown = promptPassword ? std::string(promptText.size(), '*') : promptText;
    promptStyle.colour = Colour{255, 0, 0, 0};
    DrawText(promptStyle, shown.c_str(), inner);
    auto widthOf = [this, &inner](const char* text, int length) {
        if (promptStyle.cachedFont == nullptr || length <= 0) {
            return 0;
        }
        return std::min(MeasureStyleText(promptStyle.cachedFont, Surface(), text, length, inner,
                                         RasterTextSingleLine),
                        inner.Width());
    };
    const int textWidth = widthOf(shown.c_str(), static_cast<int>(shown.size()));
    int left = inner.L;
    if (promptStyle.align == 1) {
        left += (inner.Width() - textWidth) / 2;
    } else if (promptStyle.align != 0) {
        left = inner.R - textWidth;
    }
    const int lineBottom = std::min(inner.B, inner.T + promptStyle.size + 2);
    if (promptSelected && textWidth > 0) {
        FillRect(Colour{255, 51, 120, 215}, Rect{left, inner.T, left + textWidth, lineBottom},
                 nullptr);
        promptStyle.colour = Colour{255, 255, 255, 255};
        DrawText(promptStyle, shown.c_str(), inner);
    } else if (!promptReadOnly) {
        const int before = widthOf(shown.c_str(), static_cast<int>(promptCaret));
        const int caret = std::min(left + before, inner.R - 1);
        FillRect(Colour{255, 0, 0, 0}, Rect{caret, inner.T, caret + 1, lineBottom}, nullptr);
    }
}

// ---- Painting ----

void IGraphicsX11::PaintNow(const Rect& area) {
    if (window != 0) {
        PaintArea(area);
    }
}

// The open entry is drawn over the surface before every put, so the window shows it
// whatever was painted beneath.
bool IGraphicsX11::PresentArea(const Rect& area) {
    RasterSysBitmap* surface = Surface();
    if (window == 0 || surface == nullptr || area.IsEmpty()) {
        return true;
    }
    if (promptOpen) {
        DrawPromptBox();
    }
    const int l = std::max(0, area.L);
    const int t = std::max(0, area.T);
    const int r = std::min(surface->Width(), area.R);
    const int b = std::min(surface->Height(), area.B);
    if (r <= l || b <= t) {
        return true;
    }
    Display* d = display;
    XImage* image = XCreateImage(
        d, static_cast<Visual*>(visual), static_cast<unsigned>(depth), ZPixmap, 0,
        reinterpret_cast<char*>(surface->Pixels()), static_cast<unsigned>(surface->Width()),
        static_cast<unsigned>(surface->Height()), 32, surface->RowSpan() * 4);
    if (image == nullptr) {
        return false;
    }
    image->byte_order = LSBFirst; // the surface's pixels as this machine stores them
    XPutImage(d, window, static_cast<GC>(gc), image, l, t, l, t, static_cast<unsigned>(r - l),
              static_cast<unsigned>(b - t));
    image->data = nullptr; // the surface keeps its pixels
    XDestroyImage(image);
    XFlush(d);
    return true;
}

void IGraphicsX11::SetEditorSize(int w, int h) {
    if (w == width && h == height) {
        return;
    }
    IGraphics::SetEditorSize(w, h);
    if (window != 0) {
        X11ErrorTrap trap(this);
        XResizeWindow(display, window, static_cast<unsigned>(w), static_cast<unsigned>(h));
        PaintNow(Rect{0, 0, w, h});
    }
}

// ---- Host wheel ----

int IGraphicsX11::HandleHostWheel(float delta) {
    if (window == 0) {
        return 0;
    }
    X11ErrorTrap trap(this);
    Window root = 0;
    Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int state = 0;
    if (!XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y, &state) || x < 0 ||
        y < 0 || x >= width || y >= height) {
        return 0;
    }
    MouseWheeled(x, y, ModsOf(state, 0), static_cast<int>(delta));
    return 1;
}

// ---- Services ----

void IGraphicsX11::HostProgramFolder(std::string& out) {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    path[length > 0 ? length : 0] = '\0';
    FolderOf(path, out);
}

void IGraphicsX11::PluginFolder(std::string& out) {
    Dl_info info{};
    FolderOf(dladdr(reinterpret_cast<void*>(&FolderOf), &info) != 0 ? info.dli_fname : nullptr,
             out);
}

// The opener runs detached (its parent, a short-lived child, is waited for at once), so the
// editor never waits on it; a pipe closed by a successful exec tells whether it started.
// X11 has no message box: a confirmation is not asked, and a failure is reported on stderr.
bool IGraphicsX11::OpenUrl(const char* url, const char*, const char*, const char* errorText) {
    if (url == nullptr) {
        return false;
    }
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const char* opener = urlOpener;
    char* const argv[] = {const_cast<char*>(opener), const_cast<char*>(url), nullptr};
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        if (fork() == 0) {
            execvp(opener, argv);
            const int error = errno;
            (void)!write(report[1], &error, sizeof error);
        }
        _exit(0);
    }
    close(report[1]);
    int error = 0;
    bool started = child > 0;
    if (started) {
        waitpid(child, nullptr, 0);
        ssize_t got;
        do {
            got = read(report[0], &error, sizeof error);
        } while (got < 0 && errno == EINTR);
        started = got == 0;
    } else {
        error = errno;
    }
    close(report[0]);
    if (!started) {
        std::fprintf(stderr, "%s: %s %s: %s\n", errorText != nullptr ? errorText : "Cannot open",
                     opener, url, std::strerror(error));
    }
    return started;
}

RasterBitmap* IGraphicsX11::LoadBitmapResource(int id, const char*) {
    return LoadPngResource(nullptr, id, nullptr);
}

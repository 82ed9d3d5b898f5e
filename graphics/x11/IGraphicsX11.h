#pragma once

#include "graphics/IGraphicsWindowHost.h"

#include <string>

struct _XDisplay;
union _XEvent;

// The editor in an X11 child window of the host's window, on a display connection of its own.
// X11 has no thread or timer of its own here: the host runs the connection's events and the
// timer tick (a VST3 host through its run loop, a VST2 host through its idle calls).
// The picture is put with XPutImage; a value prompt is a text entry the editor draws itself
// over the control, since X11 offers no edit control.
//
// A host may destroy its own window before it closes the editor: the window's DestroyNotify
// forgets it, its prompt and its pending press, and Xlib errors about the vanished window
// are caught rather than ending the host (the handler is installed only around this host's
// own calls, and passes errors of other connections on).
class IGraphicsX11 : public IGraphicsWindowHost {
public:
    IGraphicsX11(IEffectBase* plugin, int width, int height, int frameRate);
    ~IGraphicsX11() override;

    // The program OpenUrl starts with the address; a test replaces it.
    static const char* urlOpener;

    // Display connections (one per open editor) this process holds now.
    static int OpenConnections() { return openConnections; }

    // The key code of a key symbol for KeyPressed, or -1 for a key no control takes.
    static int KeyCodeOf(unsigned long keySymbol);

    // IGraphics window operations.
    bool PresentArea(const Rect& area) override;
    void SetEditorSize(int w, int h) override;
    void EditTextInPlace(IControl* control) override;
    void PromptParamValue(IControl* control, PlugParam* param, bool compact) override;
    void HostProgramFolder(std::string& out) override;
    void PluginFolder(std::string& out) override;
    void ChooseFile(std::string& inOut, int, const char*, const char*) override { inOut.clear(); }
    bool ChooseColour(Colour&, const char*) override { return false; }
    bool OpenUrl(const char* url, const char* caption, const char* confirmText,
                 const char* errorText) override;
    int HandleHostWheel(float delta) override;
    void* OpenEditorWindow(void* parent) override;
    void CloseEditorWindow() override;
    void* WindowHandle() override;
    void HideTooltip() override {}
    RasterBitmap* LoadBitmapResource(int id, const char* name) override;

    // The run loop's entry points.
    int WindowEventDescriptor() override;
    void HandleWindowEvents() override;
    void WindowTimerTick() override;
    void IdleWindow() override;

    // The prompt as shown.
    bool PromptOpen() const { return promptOpen; }
    const std::string& PromptText() const { return promptText; }
    const Rect& PromptRect() const { return promptRect; }

private:
    friend class X11ErrorTrap;

    bool PromptShown() const override { return promptOpen; }
    void ReadPromptText(char* out, size_t size) override;
    void DropPrompt() override;
    void PaintNow(const Rect& area) override;

    void Dispatch(_XEvent& event);
    void Pressed(_XEvent& event);
    void Released(_XEvent& event);
    void KeyDown(_XEvent& event);
    void PromptKey(_XEvent& event);
    bool EditPromptText(unsigned long key, unsigned int typed, bool control);
    void PassKeyToHost(_XEvent& event);
    void TakeFocus();
    void OpenPromptBox(IControl* control, PlugParam* param, const Rect& box, const char* text,
                       const TextStyle& style);
    void DrawPromptBox();
    // The box is gone (closed, or its window destroyed): forgets it.
    void ForgetPromptBox();
    // The window is gone (destroyed by us or with the host's window).
    void ForgetWindow();
    void CloseConnection();

    static int openConnections;

    _XDisplay* display = nullptr;
    unsigned long window = 0;
    unsigned long parentWindow = 0;
    void* visual = nullptr; // the parent's Visual
    int depth = 0;
    void* gc = nullptr; // the window's graphics context
    bool closing = false;
    int trapErrors = 0; // Xlib errors caught for this connection

    bool promptOpen = false;
    std::string promptText;
    Rect promptRect;
    TextStyle promptStyle;
    bool promptSelected = false; // the whole text is selected: typing replaces it
    size_t promptCaret = 0;      // a byte position in promptText, at a character's start
    bool promptReadOnly = false;
    bool promptPassword = false;
};

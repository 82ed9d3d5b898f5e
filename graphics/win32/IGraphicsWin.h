#pragma once

#include "graphics/IGraphicsWindowHost.h"

#include <windows.h>

#include <string>

// The editor in a Win32 child window of the host's window: the window class, the redraw
// timer, window messages turned into the IGraphics entry points, the value prompts as EDIT
// and COMBOBOX children, and the module's resources. Everything runs on the thread that
// created the window.
//
// A host may destroy its own window before it closes the editor: WM_NCDESTROY forgets the
// window, its timer, its prompt and its share of the window class, so nothing stale remains.
// Every step that can reach the host (an edit's begin, perform or end) checks afterwards
// whether the window still exists, since a host may close the editor from inside such a call.
class IGraphicsWin : public IGraphicsWindowHost {
public:
    IGraphicsWin(IEffectBase* plugin, int width, int height, int frameRate);
    ~IGraphicsWin() override;

    // The shell calls OpenUrl makes; a test replaces them so that nothing opens or blocks.
    struct ShellCalls {
        HINSTANCE(WINAPI* open)
        (HWND owner, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT show);
        int(WINAPI* messageBox)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
    };
    static ShellCalls shellCalls;

    // Editor windows of this module that use the window class now.
    static int WindowClassUsers() { return windowClassUsers; }
    static constexpr const char* className = "IEffectWndClass";
    static constexpr UINT_PTR timerId = 2;
    static constexpr int promptId = 99;
    static constexpr LONG_PTR promptMarker = 0xdeadf00b;

    // The key code of a virtual key for KeyPressed, or -1 for a key no control takes.
    static int KeyCodeOf(WPARAM virtualKey);

    // IGraphics window operations.
    bool PresentArea(const Rect& area) override;
    void SetEditorSize(int w, int h) override;
    void EditTextInPlace(IControl* control) override;
    void PromptParamValue(IControl* control, PlugParam* param, bool compact) override;
    void HostProgramFolder(std::string& out) override;
    void PluginFolder(std::string& out) override;
    void ChooseFile(std::string& inOut, int mode, const char* initialDir,
                    const char* extensions) override;
    bool ChooseColour(Colour& inOut, const char* title) override;
    bool OpenUrl(const char* url, const char* caption, const char* confirmText,
                 const char* errorText) override;
    int HandleHostWheel(float delta) override;
    void* OpenEditorWindow(void* parent) override;
    void CloseEditorWindow() override;
    void* WindowHandle() override { return window; }
    void HideTooltip() override {}
    RasterBitmap* LoadBitmapResource(int id, const char* name) override;

    HWND PromptWindow() const { return textBox; }

    HINSTANCE moduleInstance = nullptr; // the module holding this code and its resources

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK PromptProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static void ModuleFolder(HMODULE module, std::string& out);

    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandlePromptMessage(HWND box, UINT msg, WPARAM wParam, LPARAM lParam);
    bool PromptShown() const override { return textBox != nullptr; }
    void ReadPromptText(char* out, size_t size) override;
    void PaintNow(const Rect& area) override;
    // Installs the prompt procedure, marker and font on a freshly made box.
    void AdoptPrompt(HWND box, IControl* control, PlugParam* param, HFONT font);
    void DropPrompt() override;
    // The box is gone (destroyed by us or with the editor's window): forgets it.
    void ForgetPromptBox();
    // The window is gone (destroyed by us or with the host's window).
    void ForgetWindow();
    void PassKeyToHost(UINT msg, WPARAM wParam, LPARAM lParam);
    MouseMods ModsOf(WPARAM wParam) const;
    bool RegisterClassUser();
    static void ReleaseClassUser();

    static int windowClassUsers;

    HWND window = nullptr;
    HWND parentWindow = nullptr;
    HWND textBox = nullptr;
    WNDPROC textBoxOldProc = nullptr;
    HFONT textBoxFont = nullptr;
    bool closing = false;
    bool classCounted = false;
    HDC paintDC = nullptr; // the paint context while WM_PAINT runs
    COLORREF customColours[16] = {};
};

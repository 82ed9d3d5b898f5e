#pragma once

// The calls the plug-in base and the host adapters make on an attached editor. The graphics
// library's editor implements them; the framework knows nothing else of it.
class IEditorLink {
public:
    virtual ~IEditorLink() = default;

    // Host -> controls: a parameter's value, plain or normalised.
    virtual void ShowParamValue(int paramIndex, double value, bool normalised) = 0;
    virtual void PrepareDrawing() = 0;
    // The delayed end of a wheel gesture, counted in timer ticks.
    virtual void StartEditEndCountdown(int ticks) = 0;
    virtual void CancelEditEndCountdown() = 0;
    virtual int FrameRate() const = 0;

    // Whether hosts are offered the editor: only an editor with a window host of its
    // platform can open a window. One without draws, but hosts never see it.
    virtual bool HasWindowHost() const { return false; }
    // Window services for the host adapters; an editor without a window answers with null
    // and zero.
    virtual int EditorWidth() const { return 0; }
    virtual int EditorHeight() const { return 0; }
    virtual void* OpenEditorWindow(void* /*parent*/) { return nullptr; }
    virtual void CloseEditorWindow() {}
    virtual void* WindowHandle() { return nullptr; }
    virtual bool IsWindowOpen() { return WindowHandle() != nullptr; }
    // A wheel turn the host forwards: 1 when the editor took it.
    virtual int HandleHostWheel(float /*delta*/) { return 0; }

    // A window system whose events the host's loop runs (X11): the descriptor the host
    // watches for them, -1 where the platform delivers events itself (Win32) or no window
    // is open.
    virtual int WindowEventDescriptor() { return -1; }
    // The window system's pending events.
    virtual void HandleWindowEvents() {}
    // One timer tick of the editor, from the host's timer.
    virtual void WindowTimerTick() {}
    // The host's idle call: the pending events, and the tick when one is due.
    virtual void IdleWindow() {}
};

#pragma once

#include "graphics/IGraphics.h"

#include <cstddef>
#include <cstdint>

// What the window hosts of every platform share: the value prompt's state and the rules
// that close it, the timer tick, the delayed end of a wheel gesture, and a double click made
// from two presses where the window system reports none. A platform host supplies the
// window, the prompt box and the painting.
class IGraphicsWindowHost : public IGraphics {
public:
    // The prompt's state: the next tick commits or cancels it as asked.
    enum PromptStates : int {
        PromptIdle = 0,
        PromptTyping = 1,
        PromptCancel = 2,
        PromptCommit = 3
    };

    // Two presses this close in time (ms) and place (pixels) make a double click.
    static constexpr int64_t doubleClickMs = 500;
    static constexpr int doubleClickSlop = 4;

    IGraphicsWindowHost(IEffectBase* plugin, int width, int height, int frameRate);

    bool HasWindowHost() const override { return true; }
    void StartEditEndCountdown(int ticks) override { editEndCountdown = ticks; }
    void CancelEditEndCountdown() override { editEndCountdown = 0; }

    int PromptState() const { return promptState; }
    int EditEndCountdown() const { return editEndCountdown; }
    // The time between ticks, from the frame rate (24 a second when none is set).
    int TickIntervalMs() const;

protected:
    // One timer tick: a finished prompt is applied and closed, the dirty and the
    // always-repainted areas are painted, and a wheel gesture's countdown runs.
    void Tick();
    // For hosts that run the tick themselves: true when a tick is due at nowMs (and counts
    // it as run).
    bool TickDue(int64_t nowMs);
    // True when a press at (x, y) at timeMs completes a double click with the press before.
    bool IsSecondClick(int x, int y, int64_t timeMs);

    // The platform's prompt box.
    virtual bool PromptShown() const = 0;
    virtual void ReadPromptText(char* out, size_t size) = 0;
    // Destroys the box and forgets it, unapplied.
    virtual void DropPrompt() = 0;
    virtual void PaintNow(const Rect& area) = 0;

    void AdoptPromptTarget(IControl* control, PlugParam* param);
    // The prompt's control, parameter and state: cleared where the box goes.
    void ForgetPromptTarget();
    // At closing: a wheel gesture's pending end is told to the plug-in now.
    void FlushEditEnd();

    IControl* promptControl = nullptr;
    PlugParam* promptParam = nullptr;
    int promptState = PromptIdle;
    int editEndCountdown = 0;

private:
    void CloseFinishedPrompt();

    int64_t lastTickMs = INT64_MIN;
    int64_t lastPressMs = INT64_MIN;
    int lastPressX = 0;
    int lastPressY = 0;
};

#include "graphics/IGraphicsWindowHost.h"

#include "framework/IEffectBase.h"

#include <cstdlib>

IGraphicsWindowHost::IGraphicsWindowHost(IEffectBase* plugin, int width, int height, int frameRate)
    : IGraphics(plugin, width, height, frameRate) {}

int IGraphicsWindowHost::TickIntervalMs() const {
    const double rate = frameRate > 0 ? frameRate : 24;
    return static_cast<int>(1000.0 / rate);
}

void IGraphicsWindowHost::Tick() {
    if (PromptShown() && promptState != PromptIdle) {
        if (promptState == PromptCommit) {
            char text[1001] = {};
            ReadPromptText(text, sizeof text);
            ApplyEnteredText(promptControl, promptParam, text);
            if (WindowHandle() == nullptr) {
                return; // the host closed the editor while it heard of the value
            }
        }
        if (promptState == PromptCancel || promptState == PromptCommit) {
            CloseFinishedPrompt();
        } else {
            promptState = PromptIdle;
        }
    }
    Rect dirty;
    if (CollectDirtyArea(dirty)) {
        PaintNow(dirty);
    }
    if (alwaysRepaintRect.Width() > 0) {
        PaintNow(alwaysRepaintRect);
    }
    if (editEndCountdown != 0 && --editEndCountdown == 0 && plugin != nullptr) {
        plugin->FlushDelayedEditEnd();
    }
}

bool IGraphicsWindowHost::TickDue(int64_t nowMs) {
    if (lastTickMs != INT64_MIN && nowMs - lastTickMs < TickIntervalMs() && nowMs >= lastTickMs) {
        return false;
    }
    lastTickMs = nowMs;
    return true;
}

// A third press after a double click starts a new pair.
bool IGraphicsWindowHost::IsSecondClick(int x, int y, int64_t timeMs) {
    const bool second = lastPressMs != INT64_MIN && timeMs >= lastPressMs &&
                        timeMs - lastPressMs <= doubleClickMs &&
                        std::abs(x - lastPressX) <= doubleClickSlop &&
                        std::abs(y - lastPressY) <= doubleClickSlop;
    lastPressMs = second ? INT64_MIN : timeMs;
    lastPressX = x;
    lastPressY = y;
    return second;
}

void IGraphicsWindowHost::AdoptPromptTarget(IControl* control, PlugParam* param) {
    promptControl = control;
    promptParam = param;
    promptState = PromptIdle;
}

void IGraphicsWindowHost::ForgetPromptTarget() {
    promptControl = nullptr;
    promptParam = nullptr;
    promptState = PromptIdle;
}

void IGraphicsWindowHost::FlushEditEnd() {
    if (editEndCountdown != 0 && plugin != nullptr) {
        plugin->FlushDelayedEditEnd();
    }
}

// The control repaints; its value is not sent again (a committed value went to the host in
// its own edit, a cancelled one never changed), as in the windowless host.
void IGraphicsWindowHost::CloseFinishedPrompt() {
    IControl* control = promptControl;
    DropPrompt();
    if (control != nullptr) {
        control->MarkChanged(false);
        control->MarkPaintPending();
    }
}

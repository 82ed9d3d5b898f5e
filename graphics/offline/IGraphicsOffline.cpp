/*
 * Runs the editor without a window, driven entirely by its caller. Each Tick applies any stored
 * prompt answer, paints the dirty area and the always-repainted area, and counts down the delayed
 * edit end. PresentArea copies each painted area from the drawing surface into a memory picture,
 * which the caller can read or save as PNG. Prompts are not shown on screen: they are recorded,
 * and the answer given through AnswerPrompt or CancelPrompt waits in answer and answerText until
 * the next tick applies it.
 */
#include "graphics/offline/IGraphicsOffline.h"

#include "framework/IEffectBase.h"
#include "graphics/ITextControl.h"
#include "raster/RasterDraw.h"
#include "raster/RasterPng.h"
#include "raster/RasterPngWriter.h"
#include "raster/RasterSysBitmap.h"

IGraphicsOffline::IGraphicsOffline(IEffectBase* plugin, int width, int height, int frameRate,
                                   void* module)
    : IGraphics(plugin, width, height, frameRate), module(module) {}

IGraphicsOffline::~IGraphicsOffline() {
    delete picture;
}

void IGraphicsOffline::Tick() {
    // The answer is applied first, so a control it marks for repaint can be picked up by the
    // dirty-area pass just below.
    ApplyPromptAnswer();
    Rect dirty;
    if (CollectDirtyArea(dirty)) {
        PaintArea(dirty);
    }
    if (alwaysRepaintRect.Width() > 0) {
        PaintArea(alwaysRepaintRect);
    }
    // The decrement happens only when the countdown is nonzero, so zero means nothing is pending.
    // A countdown started at 3 flushes on the third tick after it was started.
    if (editEndCountdown != 0 && --editEndCountdown == 0 && plugin != nullptr) {
        plugin->FlushDelayedEditEnd();
    }
}

// ---- Prompts ----

void IGraphicsOffline::PromptParamValue(IControl* control, PlugParam* param, bool compact) {
    // A second prompt is ignored while one is open. The first one stays until it is answered or
    // cancelled, or until the window closes.
    if (control == nullptr || param == nullptr || prompt.open) {
        return;
    }
    char current[64];
    // The value is formatted into a 64-byte buffer and then copied into the Prompt's std::string.
    param->FormatValue(param->Value(), false, current, sizeof current);
    prompt = Prompt{true, control, param, compact, current};
    answer = PromptAnswer::None;
}

void IGraphicsOffline::EditTextInPlace(IControl* control) {
    auto* textControl = dynamic_cast<ITextControl*>(control);
    if (textControl == nullptr || prompt.open) {
        return;
    }
    char current[ITextControl::capacity];
    textControl->GetText(current, sizeof current);
    prompt = Prompt{true, control, nullptr, false, current};
    answer = PromptAnswer::None;
}

void IGraphicsOffline::AnswerPrompt(const char* text) {
    if (prompt.open) {
        answer = PromptAnswer::Commit;
        // A null text commits as an empty string.
        answerText = text ? text : "";
    }
}

void IGraphicsOffline::CancelPrompt() {
    if (prompt.open) {
        answer = PromptAnswer::Cancel;
    }
}

// The control repaints after its prompt closes, whatever the answer. Its value is not sent
// again: a committed value went to the host inside its own edit, and a cancelled one never
// changed.
void IGraphicsOffline::ApplyPromptAnswer() {
    if (!prompt.open || answer == PromptAnswer::None) {
        return;
    }
    IControl* control = prompt.control;
    if (answer == PromptAnswer::Commit) {
        ApplyEnteredText(control, prompt.param, answerText.c_str());
    }
    control->MarkChanged(false);
    control->MarkPaintPending();
    ForgetPrompt();
}

void IGraphicsOffline::ForgetPrompt() {
    // Resets to a default Prompt: closed, with null control and param.
    prompt = Prompt{};
    answer = PromptAnswer::None;
    answerText.clear();
}

// ---- Window ----

void* IGraphicsOffline::OpenEditorWindow(void*) {
    // Returns this as the window handle, which is also what WindowHandle reports while the window
    // is open.
    windowOpen = true;
    MarkBackgroundChanged();
    return this;
}

void IGraphicsOffline::CloseEditorWindow() {
    if (!windowOpen) {
        return;
    }
    // A pending delayed edit end is delivered at close instead of waiting for ticks to count it
    // down.
    if (editEndCountdown != 0 && plugin != nullptr) {
        plugin->FlushDelayedEditEnd();
    }
    windowOpen = false;
    // An unanswered prompt is dropped without being applied.
    ForgetPrompt();
}

int IGraphicsOffline::HandleHostWheel(float delta) {
    if (!windowOpen) {
        return 0;
    }
    // Uses the base's last mouse position. The delta is truncated toward zero, so 0.5 gives no
    // notch.
    MouseWheeled(mouseX, mouseY, MouseMods{}, static_cast<int>(delta));
    return 1;
}

bool IGraphicsOffline::OpenUrl(const char* url, const char*, const char*, const char*) {
    lastUrl = url ? url : "";
    // Records the URL for inspection and reports that nothing was opened.
    return false;
}

RasterBitmap* IGraphicsOffline::LoadBitmapResource(int id, const char*) {
    return LoadPngResource(module, id, nullptr);
}

// ---- The picture ----

void IGraphicsOffline::SetEditorSize(int w, int h) {
    IGraphics::SetEditorSize(w, h);
    // Everything presented so far is discarded along with the picture.
    delete picture; // made anew at the new size
    picture = nullptr;
}

bool IGraphicsOffline::PresentArea(const Rect& area) {
    RasterBitmap& shown = Picture();
    RasterSysBitmap* source = Surface();
    // The area is copied at the same coordinates. An empty area, or no surface, still counts as a
    // present.
    if (source != nullptr && !area.IsEmpty()) {
        const RasterRect from{area.L, area.T, area.R, area.B};
        RasterBlit(&shown, source, area.L, area.T, &from, 1.0f, BlendCopy);
    }
    ++presentCount;
    lastPresented = area;
    return true;
}

RasterBitmap& IGraphicsOffline::Picture() {
    if (picture == nullptr) {
        // Created on first use at the current editor size and filled once, so any area never
        // presented shows that fill.
        picture = new RasterMemBitmap(width, height, 4);
        RasterFillRect(picture, 0, 0, width, height, 0xFF000000u, 1.0f, BlendCopy);
    }
    return *picture;
}

bool IGraphicsOffline::SavePng(const char* path) {
    // Creates the picture first if nothing has been presented yet.
    return WritePngFile(path, Picture());
}

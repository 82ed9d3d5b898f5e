/*
 * Supplies the default behaviour of every control. Input handlers turn presses, double clicks and
 * wheel notches into a new normalised value. MarkChanged clamps that value to clampLow..clampHigh,
 * sets the needs-paint mark and, for user edits, reports it to the plug-in. Paint state is two
 * bits of one atomic byte, and ClearPaintFlag moves the pending bit into the needs-paint bit.
 */
#include "graphics/IControl.h"

#include "framework/IEffectBase.h"
#include "graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

IControl::IControl(IEffectBase* plugin, const Rect& rect, int paramIndex)
    : plugin(plugin), drawRect(rect), hitRect(rect), paramIndex(paramIndex) {}

void IControl::HandlePress(int, int, const MouseMods* mods) {
    if (graphics == nullptr) {
        return;
    }
    // Any press that is not a right press only clears the popup state, so a later right press may
    // prompt again.
    if (mods == nullptr || !mods->right) {
        graphics->ClearOpenPopup();
        return;
    }
    if (paramIndex < 0 || noValuePrompt) {
        return;
    }
    // The right press that closed a popup list opens no new prompt.
    if (graphics->OpenPopup() != nullptr || graphics->PopupClosedMark()) {
        graphics->ClearOpenPopup();
        return;
    }
    OpenValuePrompt();
}

void IControl::HandleRelease(int, int, const MouseMods*) {}
void IControl::HandleFileDrop(int, int, const char*) {}
void IControl::HandleDrag(int, int, int, int, const MouseMods*) {}

void IControl::HandleDoubleClick(int, int, const MouseMods*) {
    // defaultValue stays negative until the first host value sets it; before that a double click
    // does nothing.
    if (defaultValue >= 0.0) {
        value = defaultValue.load();
        MarkChanged(true);
    }
}

// One notch moves a continuous or integer parameter by a hundredth of its range, a list
// parameter by half an entry; Ctrl or Shift gives the fine step.
void IControl::HandleWheel(int, int, const MouseMods* mods, int notches) {
    if (paramIndex < 0 || plugin == nullptr) {
        return;
    }
    const PlugParam* param = plugin->ParamAt(paramIndex);
    if (param == nullptr) {
        return;
    }
    float step = 0.01f;
    if (param->Kind() != ParamContinuous && param->Kind() != ParamInteger) {
        // Without value texts the entries are the plain values of the range.
        int entries = param->ValueTextCount();
        if (entries <= 0) {
            // Example: a list parameter from 0 to 3 with no texts counts 4 entries, so one notch
            // moves 0.5 / 4 = 0.125.
            entries = std::max(1, static_cast<int>(param->MaxValue() - param->MinValue()) + 1);
        }
        step = 0.5f / static_cast<float>(entries);
    }
    if (mods != nullptr && (mods->ctrl || mods->shift)) {
        step *= 0.1f;
    }
    value = value + static_cast<double>(step * static_cast<float>(notches));
    MarkChanged(true);
}

void IControl::HandleKey(int, int, int) {}
void IControl::HandleHover(int, int, const MouseMods*) {}
void IControl::HandleHoverEnd() {}

void IControl::TakeHostValue(double normalised) {
    if (std::isnan(normalised)) {
        return;
    }
    // The first host value also becomes the default and is applied even when it equals the current
    // value.
    if (defaultValue < 0.0) {
        defaultValue = normalised;
    } else if (normalised == value) {
        return;
    }
    value = normalised;
    // A host value is not sent back to the plug-in, but it still marks this pass and the next for
    // paint.
    MarkChanged(false);
    MarkPaintPending();
}

void IControl::TakeUserValue(double normalised) {
    if (std::isnan(normalised)) {
        return;
    }
    value = normalised;
    MarkChanged(true);
    MarkPaintPending();
}

void IControl::TakePopupChoice(const char*, int) {}

void IControl::SetHidden(bool hide) {
    hidden = hide;
    MarkPaintPending();
    MarkChanged(false);
}

void IControl::SetDimmed(bool dim) {
    dimmed = dim;
    // A dimmed control draws at a quarter of full weight, and the editor's hit test skips it.
    blend.weight = dim ? 0.25f : 1.0f;
    MarkChanged(false);
}

bool IControl::ContainsPoint(int x, int y) {
    return hitRect.L <= x && x <= hitRect.R && hitRect.T <= y && y <= hitRect.B;
}

void IControl::MarkChanged(bool notifyPlugin) {
    const double v = value;
    if (!std::isnan(v)) {
        value = std::min(std::max(v, clampLow), clampHigh);
    }
    paintFlags.fetch_or(needsPaintBit);
    if (notifyPlugin && paramIndex >= 0 && plugin != nullptr) {
        plugin->SetParameterFromEditor(paramIndex, value);
    }
}

void IControl::ClearPaintFlag() {
    uint8_t flags = paintFlags.load();
    uint8_t next;
    do {
        // Example: both marks (3) become needs-paint only (1), and needs-paint alone becomes 0;
        // the loop retries if another thread changed the byte meanwhile.
        next = (flags & paintPendingBit) ? needsPaintBit : 0;
    } while (!paintFlags.compare_exchange_weak(flags, next));
}

bool IControl::NeedsPaint() {
    return (paintFlags.load() & needsPaintBit) != 0;
}

// A parameter with a list of entries gets a popup list centred on this control; any other
// gets the window host's text box.
void IControl::OpenValuePrompt() {
    PlugParam* param = plugin ? plugin->ParamAt(paramIndex) : nullptr;
    if (param == nullptr) {
        return;
    }
    // Only choice and toggle parameters with value texts get the list.
    const bool listed = param->ValueTextCount() > 0 &&
                        (param->Kind() == ParamChoice || param->Kind() == ParamToggle);
    if (!listed) {
        graphics->PromptParamValue(this, param, true);
    } else {
        graphics->OpenListPrompt(this, param);
    }
    MarkPaintPending();
}

// Centred on this control, kept 6 pixels inside the editor.
void IControl::CentrePopupOnSelf(IControl* popup) {
    auto offset = [](int ownSize, int popupStart, int popupSize, int editorSize) {
        // Example: own width 40 and popup width 70 starting at 100 in a 400-wide editor give d =
        // -15, so the popup starts at 85, centred.
        int d = static_cast<int>((ownSize - popupSize) * 0.5);
        // A start at 5 or less moves to 6; a popup ending past the far edge minus 6 is pulled back
        // to end there.
        if (popupStart + d > 5) {
            if (editorSize - 6 < popupStart + d + popupSize) {
                d = editorSize - popupStart - popupSize - 6;
            }
        } else {
            d = 6 - popupStart;
        }
        return d;
    };
    const Rect& p = popup->drawRect;
    const int dx = offset(drawRect.Width(), p.L, p.Width(), graphics->width);
    const int dy = offset(drawRect.Height(), p.T, p.Height(), graphics->height);
    // Draw and hit rectangles move together, so the popup answers where it is drawn.
    for (Rect* r : {&popup->drawRect, &popup->hitRect}) {
        r->L += dx;
        r->R += dx;
        r->T += dy;
        r->B += dy;
    }
}

/*
 * Implements an image slider. The constructor derives the handle's travel and its zone from the
 * track length. A press in the zone starts a drag, and each press or drag maps the mouse to a
 * normalised value through SetValueFromMouse. Paint reads the value back, from the parameter when
 * there is one, and places the handle with HandleRect, the inverse mapping.
 */
#include "editor/ISliderImg.h"

#include "editor/EditorWidgets.h"
#include "framework/IEffectBase.h"
#include "framework/Rounding.h"
#include "graphics/IGraphics.h"

#include <cmath>
#include <cstdlib>

ISliderImg::ISliderImg(IEffectBase* plugin, int paramIndex, const Rect& rect,
                       const BitmapRef& handle, const TextStyle& valueText, int trackLength,
                       int horizontal, float hoverWeight)
    : IControl(plugin, rect, paramIndex), valueText(valueText), handle(handle),
      trackLength(std::abs(trackLength)), vertical(horizontal == 0), reversed(trackLength < 0),
      hoverWeight(hoverWeight) {
    const int n = this->trackLength;
    // c is the rectangle's horizontal centre; the zone is centred on it across or along the track.
    const float c = static_cast<float>(rect.L + rect.R) / 2.0f;
    if (vertical) {
        travel = n - handle.height;
        handleZone = Rect{RoundHalfAway(c - handle.width / 2.0f), rect.T,
                          RoundHalfAway(c + handle.width / 2.0f), rect.T + n};
    } else {
        travel = n - handle.width;
        // n / 2 is integer division. For the editor's rect 64..189 with a 125-pixel track, c is
        // 126.5, so the zone spans RoundHalfAway(64.5) = 65 to 189.
        handleZone = Rect{RoundHalfAway(c - n / 2), rect.T, RoundHalfAway(c + n / 2),
                          rect.T + handle.height};
    }
}

void ISliderImg::HandlePress(int x, int y, const MouseMods* mods) {
    // A right press goes to IControl's handler instead of moving the handle.
    if (mods != nullptr && mods->right) {
        IControl::HandlePress(x, y, mods);
        return;
    }
    const Rect& z = handleZone;
    // A press outside the zone neither moves the handle nor starts a drag.
    if (z.L <= x && x <= z.R && z.T <= y && y <= z.B) {
        // Clearing hovered makes Paint fade the handle while hover tracking is on.
        hovered = false;
        dragging = true;
        SetValueFromMouse(x, y);
    }
}

void ISliderImg::HandleRelease(int, int, const MouseMods*) {
    dragging = false;
}

void ISliderImg::HandleDrag(int x, int y, int, int, const MouseMods*) {
    if (dragging) {
        SetValueFromMouse(x, y);
    }
}

void ISliderImg::HandleHover(int, int, const MouseMods*) {
    if (!hovered) {
        hovered = true;
        MarkChanged(false);
    }
}

void ISliderImg::HandleHoverEnd() {
    hovered = false;
    MarkChanged(false);
}

// The handle's centre follows the mouse; MarkChanged clamps the value to the track's ends.
void ISliderImg::SetValueFromMouse(int x, int y) {
    if (travel == 0) {
        return; // a handle as long as its track cannot move
    }
    if (vertical) {
        // The mouse is taken as the handle's centre, so half the handle's height is subtracted to
        // get its top. A vertical slider is flipped so that its top end is 1 unless reversed.
        // Example: travel 100, handle 20, y 60 below the zone top gives (60 - 10) / 100 = 0.5, so
        // the value is 0.5.
        const float v = static_cast<float>(y - handleZone.T) - handle.height / 2.0f;
        const double u = static_cast<double>(v) / travel;
        value = reversed ? u : 1.0 - u;
    } else {
        const float h = static_cast<float>(x - handleZone.L) - handle.width / 2.0f;
        const double u = static_cast<double>(h) / travel;
        value = reversed ? 1.0 - u : u;
    }
    MarkChanged(true);
}

Rect ISliderImg::HandleRect(double normalised) const {
    const double n = reversed ? 1.0 - normalised : normalised;
    if (vertical) {
        // Value 1 puts the handle at the zone's top; value 0 puts it travel pixels lower.
        const int y = RoundHalfAway(travel * (1.0 - n) + handleZone.T);
        return Rect{handleZone.L, y, handleZone.R, y + handle.height};
    }
    // Example: travel 100, zone left 65, value 0.5 gives x = 115. The horizontal handle runs down
    // to the control's bottom rather than the zone's.
    const float x =
        static_cast<float>(travel) * static_cast<float>(n) + static_cast<float>(handleZone.L);
    return Rect{RoundHalfAway(x), handleZone.T, RoundHalfAway(x + handle.width), drawRect.B};
}

bool ISliderImg::Paint(IGraphics* graphics) {
    if (valueText.size > 0) {
        char text[96];
        FormatParamText(plugin, paramIndex, true, text, sizeof text);
        valueText.align = 1;
        graphics->DrawText(valueText, text,
                           Rect{drawRect.L, drawRect.B - valueText.size, drawRect.R, drawRect.B});
    }
    // The parameter's value comes first, so the handle also follows changes made elsewhere. The
    // control's own value is the fallback when there is no parameter.
    const PlugParam* param = plugin ? plugin->ParamAt(paramIndex) : nullptr;
    const double n = param ? param->NormalizedValue() : value.load();
    const BlendSpec faded{0, 1.0f - hoverWeight};
    // With hover tracking on, a handle not under the mouse is drawn at 1 - hoverWeight; otherwise
    // IControl's blend is used.
    const bool fade = Graphics() != nullptr && Graphics()->hoverTracking && !hovered;
    return graphics->DrawBitmapFrame(handle, HandleRect(n), 1, fade ? &faded : &blend, true);
}

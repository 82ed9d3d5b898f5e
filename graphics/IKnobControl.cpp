/*
 * Turns a knob by dragging. Each drag step adds the moved pixels, divided by the signed extent of
 * the rectangle and by the gearing, to the value, then marks the change as the user's.
 */
#include "graphics/IKnobControl.h"

#include <cmath>

IKnobControl::IKnobControl(IEffectBase* plugin, const Rect& rect, int paramIndex, int direction,
                           double gearing)
    : IControl(plugin, rect, paramIndex), direction(direction), gearing(gearing) {}

void IKnobControl::HandleDrag(int, int, int dx, int dy, const MouseMods* mods) {
    double g = gearing;
    if (mods != nullptr && (mods->ctrl || mods->shift)) {
        g *= 10.0;
    }
    const bool vertical = direction == 0;
    const double travel =
        vertical ? drawRect.T - drawRect.B : drawRect.R - drawRect.L; // negative: up raises
    if (travel == 0.0 || g == 0.0 || !std::isfinite(g)) {
        return; // a knob without travel or gearing cannot be turned
    }
    // For example, a height of 100, a gearing of 4 and a dy of -50 give -50 / -100 / 4, which adds
    // 0.125.
    value = value + (vertical ? dy : dx) / travel / g;
    MarkChanged(true);
}

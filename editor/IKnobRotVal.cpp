/*
 * Draws a rotary knob whose pointer angle follows the normalised value. When the bitmap has been
 * split, a separate cap is drawn under the pointer, and the parameter text goes below.
 * IKnobControl handles the dragging; this class adds snapping on release, hover state and
 * painting.
 */
#include "editor/IKnobRotVal.h"

#include "editor/EditorWidgets.h"
#include "framework/Rounding.h"
#include "graphics/IGraphics.h"

#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;

// A split's left piece has an id of -2 or below.
bool HasPointer(const BitmapRef& bitmap) {
    return bitmap.linkedId < -1;
}

} // namespace

IKnobRotVal::IKnobRotVal(IEffectBase* plugin, const Rect& rect, int paramIndex,
                         const TextStyle& valueText, const BitmapRef& bitmap, int centreX,
                         int centreY, int textGap, int rotationRange, int16_t steps,
                         float hoverWeight, bool showLabel, int direction, double gearing)
    : IKnobControl(plugin, rect, paramIndex, direction, gearing), valueText(valueText),
      bitmap(bitmap), centreX(centreX), centreY(centreY), textGap(textGap),
      rotationRange(rotationRange), steps(steps), hoverWeight(hoverWeight), showLabel(showLabel) {}

// Always reports the value again, moved or not.
void IKnobRotVal::HandleRelease(int, int, const MouseMods*) {
    if (steps > 0) {
        // Example: with 4 steps, a value of 0.6 becomes floor(2.4 + 0.5) / 4 = 0.5.
        value = std::floor(steps * value + 0.5) / steps;
    }
    MarkChanged(true);
}

void IKnobRotVal::HandleHover(int, int, const MouseMods*) {
    if (!hovered) {
        hovered = true;
        MarkChanged(false);
    }
}

void IKnobRotVal::HandleHoverEnd() {
    hovered = false;
    MarkChanged(false);
}

double IKnobRotVal::PointerAngle() const {
    // half is the range / 2 in radians. With 300 degrees it is 2.618, so value 0 gives -2.618, 0.5
    // gives 0 and 1 gives 2.618.
    const float half = static_cast<float>(rotationRange) * pi / 360.0f;
    return static_cast<double>(half) * (2.0 * value) + static_cast<double>(-half);
}

bool IKnobRotVal::Paint(IGraphics* graphics) {
    // drawBlend is a member, so it is reset on each paint before the hover case may change it.
    drawBlend = BlendSpec{0, 1.0f};
    const bool pointer = HasPointer(bitmap);
    if (hovered && pointer) {
        drawBlend = HoverBlend(hoverWeight);
    }
    const double v = value;
    // Goes from 0 at the middle value to -1 at either end; value 0.25 gives -0.5.
    const float shift = -static_cast<float>(std::fabs(v - 0.5) * 2.0);
    BitmapRef turned = bitmap;
    if (pointer) {
        // The cap is skipped only when the knob is not hovered and hoverWeight is 0 or less.
        if (hovered || hoverWeight > 0.0f) {
            // The cap is centred on centreX at the bitmap's width and runs from the control's top
            // down to just above the gap and the text.
            const Rect cap{RoundHalfAway(centreX - bitmap.width / 2.0), drawRect.T,
                           RoundHalfAway(centreX + bitmap.width / 2.0),
                           drawRect.B - textGap - valueText.size};
            graphics->DrawBitmapFrame(bitmap, cap, 1, &drawBlend, false);
        }
        if (hovered) {
            // The pointer goes back to full strength, so only the cap shows the hover fade.
            drawBlend = BlendSpec{0, 1.0f};
        }
        turned = graphics->FindBitmap(bitmap.linkedId);
    }
    graphics->DrawRotatedBitmap(turned, centreX, centreY, PointerAngle(), &drawBlend, shift, shift);

    // The editor passes a size-0 style, so its knobs stop here.
    if (valueText.size <= 0) {
        return true;
    }
    char text[96];
    FormatParamText(plugin, paramIndex, showLabel, text, sizeof text);
    if (text[0] != '\0') {
        valueText.align = 1;
        // A non-negative gap keeps the text on the control's bottom edge.
        const Rect r = textGap < 0
                           ? Rect{drawRect.L, drawRect.B - valueText.size + textGap, drawRect.R,
                                  drawRect.B + textGap}
                           : Rect{drawRect.L, drawRect.B - valueText.size, drawRect.R, drawRect.B};
        graphics->DrawText(valueText, text, r);
    }
    return true;
}

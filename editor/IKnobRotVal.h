#pragma once

#include "graphics/IKnobControl.h"

// A rotary knob: a fixed cap with a separate pointer turned about the knob's centre. The cap
// is the bitmap; the pointer is the bitmap linked to it by a split (its linkedId), or, for a
// bitmap without one, the bitmap itself turns.
class IKnobRotVal : public IKnobControl {
public:
    IKnobRotVal(IEffectBase* plugin, const Rect& rect, int paramIndex, const TextStyle& valueText,
                const BitmapRef& bitmap, int centreX, int centreY, int textGap = 12,
                int rotationRange = 300, int16_t steps = -1, float hoverWeight = 0.2f,
                bool showLabel = true, int direction = 0, double gearing = 4.0);

    void HandleRelease(int x, int y, const MouseMods* mods) override;
    void HandleHover(int x, int y, const MouseMods* mods) override;
    void HandleHoverEnd() override;
    bool Paint(IGraphics* graphics) override;

    // The pointer's angle in radians for the current value: 0 at the middle, -range/2 at 0
    // and +range/2 at 1.
    double PointerAngle() const;

    TextStyle valueText; // size 0: no value text
    BitmapRef bitmap;
    int32_t centreX;
    int32_t centreY;
    int32_t textGap;       // negative: the text moves up by that much
    int32_t rotationRange; // degrees
    int16_t steps;         // snapping on release; 0 or less: none
    float hoverWeight;
    bool showLabel;
    bool hovered = false;
    BlendSpec drawBlend;
};

#pragma once

#include "graphics/IControl.h"

// A slider whose handle is a small bitmap moving along a straight track. A press inside the
// handle zone jumps the handle's centre to the mouse and starts a drag; the handle is drawn
// where the bound parameter's value puts it.
class ISliderImg : public IControl {
public:
    // trackLength: pixels along the track; negative reverses the direction (value 1 at the
    // left or the bottom).
    ISliderImg(IEffectBase* plugin, int paramIndex, const Rect& rect, const BitmapRef& handle,
               const TextStyle& valueText, int trackLength, int horizontal, float hoverWeight);

    void HandlePress(int x, int y, const MouseMods* mods) override;
    void HandleRelease(int x, int y, const MouseMods* mods) override;
    void HandleDrag(int x, int y, int dx, int dy, const MouseMods* mods) override;
    void HandleHover(int x, int y, const MouseMods* mods) override;
    void HandleHoverEnd() override;
    bool Paint(IGraphics* graphics) override;

    // Where the handle is drawn for a normalised value.
    Rect HandleRect(double normalised) const;

    TextStyle valueText; // size 0: no value text
    Rect handleZone;
    BitmapRef handle;
    int32_t trackLength;
    int32_t travel; // track length minus the handle's size along the track
    bool vertical;
    bool hovered = false;
    bool dragging = false;
    bool reversed;
    float hoverWeight; // a handle not under the mouse is drawn at 1 - this weight

private:
    void SetValueFromMouse(int x, int y);
};

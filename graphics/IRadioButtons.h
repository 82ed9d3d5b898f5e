#pragma once

#include "graphics/IControl.h"

#include <vector>

// A row (or column) of N buttons drawn from one image of their lit states, N being the
// image's frame count. The unlit buttons belong to the background: the control adds the lit
// segment and, under the mouse, a faint preview of another. A press selects the segment that
// hover tracking reported last.
class IRadioButtons : public IControl {
public:
    IRadioButtons(IEffectBase* plugin, const Rect& rect, int paramIndex, const BitmapRef& buttons,
                  bool vertical = false, std::vector<int> boundaries = {0},
                  float hoverWeight = 0.2f);

    void HandlePress(int x, int y, const MouseMods* mods) override;
    void HandleWheel(int, int, const MouseMods*, int) override {}
    void HandleHover(int x, int y, const MouseMods* mods) override;
    void HandleHoverEnd() override;
    bool Paint(IGraphics* graphics) override;

    int SegmentCount() const { return buttons.frameCount < 1 ? 1 : buttons.frameCount; }
    int SelectedSegment() const;
    // Start and end of segment i in pixels from the left (or top) edge.
    void SegmentSpan(int i, int& start, int& end) const;
    int SegmentAt(int x, int y) const;

    BitmapRef buttons;
    bool vertical;
    int32_t hoveredIndex = -1;
    std::vector<int> boundaries; // segment ends; a first entry below 1 means equal segments
    float hoverWeight;

private:
    bool UsesBoundaries() const { return !boundaries.empty() && boundaries[0] >= 1; }
    int ImageExtent() const { return vertical ? buttons.height : buttons.width; }
    bool DrawSegment(IGraphics* graphics, int start, int end, const BlendSpec* blend);
};

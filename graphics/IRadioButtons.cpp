/*
 * Converts between the value, a segment index and pixel offsets in one image of lit buttons.
 * SelectedSegment rounds the value to an index. SegmentSpan and SegmentAt map between index and
 * pixels, using either the boundaries list or equal slices. Hover records the segment under the
 * mouse, and a press turns that recorded index into the value index/(N-1). Paint copies the
 * hovered segment faintly, then the selected one, from the image to the same offset in the
 * control.
 */
#include "graphics/IRadioButtons.h"

#include "framework/Rounding.h"
#include "graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

IRadioButtons::IRadioButtons(IEffectBase* plugin, const Rect& rect, int paramIndex,
                             const BitmapRef& buttons, bool vertical, std::vector<int> boundaries,
                             float hoverWeight)
    : IControl(plugin, rect, paramIndex), buttons(buttons), vertical(vertical),
      boundaries(std::move(boundaries)), hoverWeight(hoverWeight) {}

int IRadioButtons::SelectedSegment() const {
    const double v = value;
    if (std::isnan(v)) {
        return 0;
    }
    // With 4 segments, a value of 0.5 gives 3 * 0.5 = 1.5, which rounds to segment 2. A NaN value
    // falls back to segment 0 above.
    const int k = static_cast<int>(RoundHalfAway((SegmentCount() - 1) * v));
    return std::min(std::max(k, 0), SegmentCount() - 1);
}

void IRadioButtons::SegmentSpan(int i, int& start, int& end) const {
    const int n = SegmentCount();
    const int extent = ImageExtent();
    if (UsesBoundaries()) {
        const int last = static_cast<int>(boundaries.size()) - 1;
        // Segment i runs from boundary i-1 to boundary i. An index past the list starts at the
        // last boundary and ends at the image's extent.
        start = i == 0 ? 0 : boundaries[std::min(i - 1, last)];
        end = i <= last ? boundaries[i] : extent;
        return;
    }
    // With equal slices, an extent of 100 and 3 segments, segment 1 starts at floor(33.3) = 33 and
    // is round(33.3) = 33 pixels long.
    start = static_cast<int>(std::floor(static_cast<float>(i) * extent / n));
    end = start + static_cast<int>(RoundHalfAway(static_cast<double>(extent) / n));
}

int IRadioButtons::SegmentAt(int x, int y) const {
    const int n = SegmentCount();
    const int offset = vertical ? y - drawRect.T : x - drawRect.L;
    if (UsesBoundaries()) {
        // Boundaries are tested in order. An offset beyond every tested boundary belongs to the
        // last segment.
        const int last = std::min(n - 1, static_cast<int>(boundaries.size()));
        for (int i = 0; i < last; ++i) {
            if (offset < boundaries[i]) {
                return i;
            }
        }
        return n - 1;
    }
    const int extent = ImageExtent();
    if (extent <= 0) {
        return 0;
    }
    const int i = static_cast<int>(std::floor(static_cast<double>(offset) * n / extent));
    return std::min(std::max(i, 0), n - 1);
}

void IRadioButtons::HandleHover(int x, int y, const MouseMods*) {
    const int i = SegmentAt(x, y);
    if (i != hoveredIndex) {
        hoveredIndex = i;
        MarkChanged(false);
    }
}

void IRadioButtons::HandleHoverEnd() {
    hoveredIndex = -1;
    MarkChanged(false);
}

void IRadioButtons::HandlePress(int, int, const MouseMods* mods) {
    if (mods != nullptr && mods->right) {
        return;
    }
    const int n = SegmentCount();
    // The index comes from the last hover report, not from this press's position. A single segment
    // always gives 0.
    value = n < 2 ? 0.0 : static_cast<double>(hoveredIndex) / (n - 1);
    MarkChanged(true);
}

bool IRadioButtons::DrawSegment(IGraphics* graphics, int start, int end,
                                const BlendSpec* segmentBlend) {
    const Rect& r = drawRect;
    if (vertical) {
        return graphics->DrawBitmap(buttons, Rect{r.L, r.T + start, r.R, r.T + end}, 0, start,
                                    segmentBlend);
    }
    return graphics->DrawBitmap(buttons, Rect{r.L + start, r.T, r.L + end, r.B}, start, 0,
                                segmentBlend);
}

bool IRadioButtons::Paint(IGraphics* graphics) {
    const int k = SelectedSegment();
    int start = 0;
    int end = 0;
    if (hoveredIndex >= 0 && hoveredIndex != k && hoveredIndex < SegmentCount()) {
        SegmentSpan(hoveredIndex, start, end);
        const BlendSpec preview{0, hoverWeight};
        DrawSegment(graphics, start, end, &preview);
    }
    SegmentSpan(k, start, end);
    // Here start is recomputed from the value as (N-1)*v*height/N. With 4 segments, a height of
    // 200 and v = 0.5, that gives 75, so a value between segments places the lit strip between
    // them.
    if (vertical) {
        // A vertical selector places the lit segment by the value itself.
        const int length = end - start;
        const double v = std::isnan(value.load()) ? 0.0 : value.load();
        start = static_cast<int>(
            RoundHalfAway((SegmentCount() - 1) * v * buttons.height / SegmentCount()));
        end = start + length;
    }
    return DrawSegment(graphics, start, end, &blend);
}

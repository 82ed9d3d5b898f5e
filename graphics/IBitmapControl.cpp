/*
 * Draws the frame of a strip bitmap that the control's normalised value selects, numbering frames
 * from 1.
 */
#include "graphics/IBitmapControl.h"

#include "graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

IBitmapControl::IBitmapControl(IEffectBase* plugin, const Rect& rect, int paramIndex,
                               const BitmapRef& bitmap, bool framesVertical)
    : IControl(plugin, rect, paramIndex), framesVertical(framesVertical), bitmap(bitmap) {}

int IBitmapControl::FrameForValue() const {
    const int n = bitmap.frameCount;
    const double v = value;
    if (n < 2 || std::isnan(v)) {
        return 1;
    }
    // Rounds to the nearest frame: with 5 frames, value 0.6 gives floor(2.9) + 1 = 3; the clamp
    // keeps values outside 0..1 on the end frames.
    const double f = std::floor((n - 1) * v + 0.5) + 1;
    return static_cast<int>(std::min<double>(n, std::max(1.0, f)));
}

bool IBitmapControl::Paint(IGraphics* graphics) {
    return graphics->DrawBitmapFrame(bitmap, drawRect, FrameForValue(), &blend, framesVertical);
}

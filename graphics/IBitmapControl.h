#pragma once

#include "graphics/IControl.h"

// Shows one frame of a bitmap, chosen from the value: 0 the first frame, 1 the last.
class IBitmapControl : public IControl {
public:
    IBitmapControl(IEffectBase* plugin, const Rect& rect, int paramIndex, const BitmapRef& bitmap,
                   bool framesVertical = true);

    bool Paint(IGraphics* graphics) override;
    // 1..frameCount for the current value.
    int FrameForValue() const;

    bool framesVertical;
    BitmapRef bitmap;
};

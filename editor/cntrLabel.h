#pragma once

#include "graphics/IControl.h"

class CLS_QUORVEL;

// A band's difference readout: how far the chosen reading lies from the band's target, red
// when more than half a loudness unit too loud, green when more than half a unit too quiet,
// white in between. Blank while the band has no reading above -100 LUFS. Repaints on every
// tick.
class cntrLabel : public IControl {
public:
    cntrLabel(IEffectBase* plugin, const Rect& rect, int band);

    bool Paint(IGraphics* graphics) override;
    bool NeedsPaint() override { return true; }

    // The readout's text and colour for a reading and a target; false when it stays blank.
    static bool FormatDifference(double measured, float target, char* text, int size,
                                 Colour& colour);

    int32_t band;
    CLS_QUORVEL* meterSource = nullptr; // null: the readout draws nothing
    TextStyle readoutText;
};

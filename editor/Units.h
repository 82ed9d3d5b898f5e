#pragma once

#include "graphics/IControl.h"

// The loudness scale: -60 to 0 LUFS in 5 dB steps down the left edge, each number centred
// on the band panels' grid line of its level.
class Units : public IControl {
public:
    static constexpr int numberCount = 13;

    Units(IEffectBase* plugin, const Rect& rect);

    bool Paint(IGraphics* graphics) override;

    // The rectangle of the i-th number from the bottom (i = 0 is -60 LUFS).
    Rect NumberRect(int i) const;
    // Its text: "-60" ... "-5", and " 0" at the top.
    static void FormatNumber(int i, char* out, int size);

    TextStyle numberText;
};

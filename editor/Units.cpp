/*
 * Draws the scale's thirteen numbers from bottom to top, each placed by NumberRect and written by
 * FormatNumber.
 */
#include "editor/Units.h"

#include "graphics/IGraphics.h"

#include <cstdio>

Units::Units(IEffectBase* plugin, const Rect& rect)
    : IControl(plugin, rect),
      numberText(MakeTextStyle("Arial", 14, Colour{170, 255, 255, 255}, 1, 1)) {}

Rect Units::NumberRect(int i) const {
    // For a height h, the top number (i = 12) lands 12*(5h-65)/60 = h-13 above the bottom, so its
    // box starts at the top edge.
    const int step = (drawRect.B - drawRect.T) * 5 - 65;
    const int y = drawRect.B - i * step / 60;
    return Rect{drawRect.L, y - 13, drawRect.R, y + 3};
}

void Units::FormatNumber(int i, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "%2d", 5 * i - 60);
}

bool Units::Paint(IGraphics* graphics) {
    for (int i = 0; i < numberCount; ++i) {
        char text[8];
        FormatNumber(i, text, sizeof text);
        graphics->DrawText(numberText, text, NumberRect(i));
    }
    return true;
}

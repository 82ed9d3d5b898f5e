/*
 * Rectangle set operations, the mapping from a blend spec to raster flags, and a text-style
 * builder. Since only the all-zero rectangle counts as empty, union skips it and returns the other
 * rectangle, while intersection returns it when there is no overlap.
 */
#include "graphics/GraphicsTypes.h"

#include "framework/TextCopy.h"
#include "raster/RasterDraw.h"

#include <algorithm>

bool RectsIntersect(const Rect& a, const Rect& b) {
    return !a.IsEmpty() && !b.IsEmpty() && a.L < b.R && b.L < a.R && a.T < b.B && b.T < a.B;
}

Rect IntersectRects(const Rect& a, const Rect& b) {
    if (!RectsIntersect(a, b)) {
        return Rect{};
    }
    // For example, {0,0,10,10} and {5,5,20,20} give {5,5,10,10}.
    return Rect{std::max(a.L, b.L), std::max(a.T, b.T), std::min(a.R, b.R), std::min(a.B, b.B)};
}

Rect UnionRects(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) {
        return b;
    }
    if (b.IsEmpty()) {
        return a;
    }
    return Rect{std::min(a.L, b.L), std::min(a.T, b.T), std::max(a.R, b.R), std::max(a.B, b.B)};
}

int RasterModeOf(const BlendSpec* blend) {
    // A null blend takes the default case, ordinary source-alpha blending.
    switch (blend ? blend->mode : 0) {
    case 1:
        return BlendCopy;
    case 2:
        return BlendAdd | BlendUseSourceAlpha;
    case 3:
        return BlendDodge | BlendUseSourceAlpha;
    default:
        return BlendCopy | BlendUseSourceAlpha;
    }
}

TextStyle MakeTextStyle(const char* fontName, int size, const Colour& colour, int style, int align,
                        int orientation, int quality) {
    TextStyle s;
    CopyText(s.fontName, sizeof s.fontName, fontName);
    s.size = size;
    s.colour = colour;
    s.style = style;
    s.align = align;
    s.orientation = orientation;
    s.quality = quality;
    return s;
}

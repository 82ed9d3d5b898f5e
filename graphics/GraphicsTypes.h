#pragma once

#include "raster/RasterBitmap.h"

#include <cstdint>

class RasterCachedFont;

// A rectangle in pixels from the top left. All four values 0 is the empty rectangle; nothing
// else counts as empty.
struct Rect {
    int32_t L = 0, T = 0, R = 0, B = 0;

    int Width() const { return R - L; }
    int Height() const { return B - T; }
    bool IsEmpty() const { return L == 0 && T == 0 && R == 0 && B == 0; }
    bool operator==(const Rect& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
    bool operator!=(const Rect& o) const { return !(*this == o); }
};

// Overlap with strict inequalities: rectangles that only touch do not intersect.
bool RectsIntersect(const Rect& a, const Rect& b);
// Empty when either is empty or they do not intersect.
Rect IntersectRects(const Rect& a, const Rect& b);
Rect UnionRects(const Rect& a, const Rect& b);

// Each channel 0..255, alpha first.
struct Colour {
    int32_t A = 255, R = 0, G = 0, B = 0;
};

inline Pixel32 PackColour(const Colour& c) {
    return static_cast<Pixel32>(c.A & 0xFF) << 24 | static_cast<Pixel32>(c.R & 0xFF) << 16 |
           static_cast<Pixel32>(c.G & 0xFF) << 8 | static_cast<Pixel32>(c.B & 0xFF);
}

// mode 1 plain copy; 2 additive and 3 colour dodge, both weighted by source alpha; anything
// else ordinary alpha blending.
struct BlendSpec {
    int32_t mode = 0;
    float weight = 1.0f;
};

// The raster mode a blend selects; a null blend is ordinary alpha blending.
int RasterModeOf(const BlendSpec* blend);
inline float WeightOf(const BlendSpec* blend) {
    return blend ? blend->weight : 1.0f;
}

// A bitmap of the caches (never owned by the reference) with its frame layout.
struct BitmapRef {
    RasterBitmap* bitmap = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameCount = 1;
    int32_t linkedId = 0; // the cache id of the other half of a split bitmap, or 0
};

struct TextStyle {
    static constexpr int fontNameSize = 32;

    char fontName[fontNameSize] = "Arial";
    int32_t size = 12;
    Colour colour;
    int32_t style = 0;       // bit 0 bold, bit 1 italic
    int32_t align = 0;       // 0 left, 1 centred, other right
    int32_t orientation = 0; // degrees
    int32_t quality = 0;     // 0 default, 2 antialiased, 3 ClearType, other not antialiased
    RasterCachedFont* cachedFont = nullptr; // found on first use, owned by the font cache
};

// Builds a style; the name is cut to fit.
TextStyle MakeTextStyle(const char* fontName, int size, const Colour& colour, int style = 0,
                        int align = 0, int orientation = 0, int quality = 0);

struct MouseMods {
    bool left = false;
    bool right = false;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

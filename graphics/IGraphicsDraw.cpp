// The bitmap operations and drawing primitives of IGraphics: everything paints into the
// off-screen surface; bitmap drawing is clipped to the area being painted.
#include "graphics/GraphicsCaches.h"
#include "graphics/GraphicsText.h"
#include "graphics/IGraphics.h"
#include "raster/RasterDraw.h"
#include "raster/RasterFont.h"
#include "raster/RasterSysBitmap.h"

#include <cmath>

namespace {

constexpr float pi = 3.14159265358979f;
constexpr float alphaScale = 1.0f / 255.0f;

BitmapRef RefTo(RasterBitmap* bitmap, int frameCount, int linkedId = 0) {
    BitmapRef ref;
    if (bitmap != nullptr) {
        ref.bitmap = bitmap;
        ref.width = bitmap->Width();
        ref.height = bitmap->Height();
    }
    // A frame count below 1 becomes 1; a null bitmap leaves the pointer and sizes at their
    // defaults.
    ref.frameCount = frameCount < 1 ? 1 : frameCount;
    ref.linkedId = linkedId;
    return ref;
}

// A piece of the source, w pixels wide from column x.
RasterBitmap* CopyColumns(RasterBitmap* source, int x, int w) {
    const int h = source->Height();
    auto* piece = new RasterMemBitmap(w, h, 4);
    const RasterRect from{x, 0, x + w, h};
    // Copy mode replaces the piece's pixels instead of blending into them.
    RasterBlit(piece, source, 0, 0, &from, 1.0f, BlendCopy);
    return piece;
}

} // namespace

// ---- Bitmaps ----

BitmapRef IGraphics::LoadBitmap(int resourceId, const char* name, int frameCount) {
    BitmapCache& cache = BitmapCache::Instance();
    // Each resource id is loaded once per process; later requests, from any editor, share the
    // cached bitmap.
    RasterBitmap* bitmap = cache.Find(resourceId);
    if (bitmap == nullptr) {
        bitmap = cache.Add(resourceId, LoadBitmapResource(resourceId, name));
    }
    return RefTo(bitmap, frameCount);
}

BitmapRef IGraphics::FindBitmap(int id) {
    return RefTo(BitmapCache::Instance().Find(id), 1);
}

// A split of the same bitmap at the same fraction is made once per process; every editor
// that asks gets the same pieces and ids.
BitmapRef IGraphics::SplitBitmap(BitmapRef& source, float fraction) {
    // The negated range test also rejects a NaN fraction.
    if (source.bitmap == nullptr || !(fraction >= 0.0f && fraction <= 1.0f)) {
        return BitmapRef{};
    }
    BitmapCache& cache = BitmapCache::Instance();
    BitmapCache::Split split{};
    if (!cache.FindSplit(source.bitmap, fraction, split)) {
        const int w = source.bitmap->Width();
        // Both widths truncate, so they can sum to one less than the source: width 101 at 0.5
        // gives 50 and 50, and the last column is dropped.
        const int leftWidth = static_cast<int>(static_cast<float>(w) * fraction);
        const int rightWidth = static_cast<int>((1.0f - fraction) * static_cast<float>(w));
        split = cache.AddSplit(source.bitmap, fraction, CopyColumns(source.bitmap, 0, leftWidth),
                               CopyColumns(source.bitmap, leftWidth, rightWidth));
    }
    // nextSplitId remembers the left piece's id, and the right piece carries the same id as its
    // linkedId.
    nextSplitId = split.leftId;
    source = RefTo(split.right, 1, split.leftId);
    return RefTo(split.left, 1);
}

// ---- Drawing ----

bool IGraphics::DrawBitmap(const BitmapRef& ref, const Rect& dest, int srcX, int srcY,
                           const BlendSpec* blend) {
    if (ref.bitmap == nullptr || surface == nullptr) {
        return false;
    }
    // Only the part of dest inside the current paint area is copied.
    const Rect c = IntersectRects(dest, paintArea);
    if (c.IsEmpty()) {
        // A call that is clipped away entirely still reports success.
        return true;
    }
    // The source origin moves by as much as dest was cut: a dest starting at (10,20) clipped to
    // (15,20) reads from srcX + 5.
    const int x = srcX + c.L - dest.L;
    const int y = srcY + c.T - dest.T;
    const RasterRect from{x, y, x + c.Width(), y + c.Height()};
    RasterBlit(surface, ref.bitmap, c.L, c.T, &from, WeightOf(blend), RasterModeOf(blend));
    return true;
}

bool IGraphics::DrawBitmapFrame(const BitmapRef& ref, const Rect& dest, int frame,
                                const BlendSpec* blend, bool vertical) {
    int srcX = 0;
    int srcY = 0;
    // Frame 1, or a strip of one frame, draws from the origin.
    if (ref.frameCount >= 2 && frame >= 2) {
        const int size = vertical ? ref.height : ref.width;
        // Example: a vertical strip 300 high with 3 frames draws frame 3 from row 300 * 2 / 3 =
        // 200; size is the whole strip, so frames are equal slices.
        const int offset =
            static_cast<int>(static_cast<double>(size) * (frame - 1) / ref.frameCount + 0.5);
        (vertical ? srcY : srcX) = offset;
    }
    return DrawBitmap(ref, dest, srcX, srcY, blend);
}

bool IGraphics::DrawRotatedBitmap(const BitmapRef& ref, int centreX, int centreY, double angle,
                                  const BlendSpec* blend, float srcX, float srcY) {
    if (ref.bitmap == nullptr || surface == nullptr || !std::isfinite(angle) ||
        !std::isfinite(srcX) || !std::isfinite(srcY)) {
        return false;
    }
    // Width is halved in integers before the float conversion: a width of 41 puts the left edge 20
    // pixels left of centreX.
    const int x = static_cast<int>(static_cast<float>(centreX) - static_cast<float>(ref.width / 2));
    const int y =
        static_cast<int>(static_cast<float>(centreY) - static_cast<float>(ref.height / 2));
    RasterRotatedBlit(surface, ref.bitmap, x, y, ref.width, ref.height, srcX, srcY,
                      static_cast<float>(ref.width), static_cast<float>(ref.height),
                      static_cast<float>(angle), false, WeightOf(blend),
                      RasterModeOf(blend) | FilterBilinear, 0.0f, 0.0f);
    return true;
}

bool IGraphics::DrawLine(const Colour& colour, float x1, float y1, float x2, float y2,
                         const BlendSpec* blend, bool antialias) {
    if (surface == nullptr) {
        return false;
    }
    RasterLineF(surface, x1, y1, x2, y2, PackColour(colour),
                static_cast<float>(colour.A) * alphaScale, RasterModeOf(blend), antialias);
    return true;
}

bool IGraphics::DrawRoundRect(const Colour& colour, const Rect& r, int q, const BlendSpec* blend,
                              bool antialias) {
    if (surface == nullptr) {
        return false;
    }
    const Pixel32 c = PackColour(colour);
    const float w = static_cast<float>(colour.A) * alphaScale;
    const int mode = RasterModeOf(blend);
    // R and B are exclusive, so the outline's right column and bottom row sit one pixel inside
    // them.
    const int right = r.R - 1;
    const int bottom = r.B - 1;
    // Each straight side stops q + 1 pixels short of the corners, where the quarter arcs take
    // over.
    RasterLine(surface, r.L + q + 1, r.T, right - q - 1, r.T, c, w, mode, antialias);
    RasterLine(surface, right, r.T + q + 1, right, bottom - q - 1, c, w, mode, antialias);
    RasterLine(surface, r.L + q + 1, bottom, right - q - 1, bottom, c, w, mode, antialias);
    RasterLine(surface, r.L, r.T + q + 1, r.L, bottom - q - 1, c, w, mode, antialias);
    const float fq = static_cast<float>(q);
    auto arc = [&](int cx, int cy, float from, float to) {
        RasterArc(surface, static_cast<float>(cx), static_cast<float>(cy), fq, from, to, c, w, mode,
                  antialias);
    };
    // Each arc has radius q and is centred q pixels in from both edges of its corner.
    arc(r.L + q, r.T + q, -pi / 2, 0.0f);
    arc(right - q, r.T + q, 0.0f, pi / 2);
    arc(right - q, bottom - q, pi / 2, pi);
    arc(r.L + q, bottom - q, pi, 3 * pi / 2);
    return true;
}

bool IGraphics::FillRoundRect(const Colour& colour, const Rect& r, int q, int corners,
                              const BlendSpec* blend, bool antialias) {
    // Any corners value other than 4, 2 or -2 draws nothing and returns false.
    if (surface == nullptr || (corners != 4 && corners != 2 && corners != -2)) {
        return false;
    }
    const Pixel32 c = PackColour(colour);
    const float rectWeight = WeightOf(blend);
    // Rectangles use blend's weight, while the corner sectors use the colour's alpha.
    const float arcWeight = static_cast<float>(colour.A) * alphaScale;
    const int mode = RasterModeOf(blend);
    const int w = r.R - r.L;
    const int h = r.B - r.T;
    const float fq = static_cast<float>(q);
    auto rect = [&](int x, int y, int rw, int rh) {
        RasterFillRect(surface, x, y, rw, rh, c, rectWeight, mode);
    };
    auto sector = [&](int cx, int cy, float from, float to) {
        RasterFillArc(surface, static_cast<float>(cx), static_cast<float>(cy), fq, from, to, c,
                      arcWeight, mode, antialias);
    };
    const bool top = corners != -2;
    const bool bottom = corners != 2;
    // The middle band spans the full width; with corners 4, height 40 and q 5 it is 28 rows tall,
    // starting at r.T + 6.
    if (corners == 4) {
        rect(r.L, r.T + q + 1, w, h - 2 * q - 2);
    } else if (corners == 2) {
        // With the top corners only, the band runs down to the bottom edge.
        rect(r.L, r.T + q + 1, w, h - q - 1);
    } else {
        rect(r.L, r.T, w, h - q - 1);
    }
    if (top) {
        // Bands q + 1 rows tall fill the space between each pair of corner sectors.
        rect(r.L + q + 1, r.T, w - 2 * q - 2, q + 1);
        sector(r.L + q, r.T + q, -pi / 2, 0.0f);
        sector(r.R - q - 1, r.T + q, 0.0f, pi / 2);
    }
    if (bottom) {
        rect(r.L + q + 1, r.B - q - 1, w - 2 * q - 2, q + 1);
        sector(r.R - q - 1, r.B - q - 1, pi / 2, pi);
        sector(r.L + q, r.B - q - 1, pi, 3 * pi / 2);
    }
    return true;
}

bool IGraphics::FillRect(const Colour& colour, const Rect& r, const BlendSpec* blend) {
    if (surface == nullptr) {
        return false;
    }
    RasterFillRect(surface, r.L, r.T, r.R - r.L, r.B - r.T, PackColour(colour), WeightOf(blend),
                   RasterModeOf(blend));
    return true;
}

// ---- Text ----

bool IGraphics::DrawText(TextStyle& style, const char* text, const Rect& r) {
    // A null or empty text counts as drawn, even with no surface.
    if (text == nullptr || text[0] == '\0') {
        return true;
    }
    if (surface == nullptr) {
        return false;
    }
    // The font is looked up once per style and kept in style.cachedFont; styles with the same
    // size, orientation, style and name share one cached font.
    if (style.cachedFont == nullptr) {
        FontCache& cache = FontCache::Instance();
        RasterCachedFont* font =
            cache.Find(style.size, style.orientation, style.style, style.fontName);
        if (font == nullptr) {
            font = cache.Add(style.size, style.orientation, style.style, style.fontName,
                             CreateStyleFont(style));
        }
        if (font == nullptr) {
            return false; // the next draw tries again
        }
        style.cachedFont = font;
    }
    int flags = RasterTextNoClip;
    // The colour's alpha is applied only when the colour is not fully opaque.
    if (style.colour.A != 255) {
        flags |= RasterTextUseColourAlpha;
    }
    // align 1 centres, 0 adds no alignment flag, and any other value aligns right.
    if (style.align == 1) {
        flags |= RasterTextCentre;
    } else if (style.align != 0) {
        flags |= RasterTextRight;
    }
    return DrawStyleText(style.cachedFont, surface, text, r, PackColour(style.colour), flags);
}

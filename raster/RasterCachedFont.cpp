/*
 * Draws UTF-8 text from a system font by caching each character's coverage as an 8-bit mask and
 * blending those masks into a bitmap, unless UsesNativeDrawing passes the text to native drawing.
 * SetSystemFont measures the line height and empties the cache. Render draws one character into a
 * scratch bitmap shared by all font objects, trims its blank columns and appends its mask to a
 * single byte vector; DrawGlyph blends one cached mask. DrawGlyphs walks the text and renders
 * characters on first use; it aligns by measuring first and returns the text's height. Codes below
 * 128 live in a fixed array, and other codes in a vector kept sorted by code.
 */
#include "raster/RasterCombine.h"
#include "raster/RasterFont.h"
#include "raster/RasterFontPlatform.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

using namespace raster;

namespace {

// Process-wide: the bitmap glyphs are rendered into, shared by every font object, and the
// number of font objects alive (the last one releases the scratch bitmaps).
RasterSysBitmap* glyphScratch = nullptr;
int liveFonts = 0;

constexpr int minScratchSide = 256;
constexpr int maxGlyphLineHeight = 1023; // taller fonts render no glyphs
constexpr int maxMaskLineHeight = 255;   // taller fonts are drawn natively where possible
constexpr int alignFlags =
    RasterTextCentre | RasterTextRight | RasterTextVCentre | RasterTextBottom;
constexpr int nativeBlockingFontFlags = 0x1F7; // effects and orientations the masks lack

// The scratch grows to at least side in each dimension and never shrinks; the result is null when
// it has no pixels. For example, a 256 by 256 scratch asked for 408 becomes 408 by 408.
RasterSysBitmap* ScratchOfSide(int side) {
    if (!glyphScratch)
        glyphScratch = new RasterSysBitmap(side, side);
    else if (glyphScratch->Width() < side || glyphScratch->Height() < side)
        glyphScratch->Resize(std::max(side, glyphScratch->Width()),
                             std::max(side, glyphScratch->Height()));
    return glyphScratch->Pixels() ? glyphScratch : nullptr;
}

// The next character of UTF-8 text, or -1 at the end: a truncated or malformed sequence ends
// the text too.
int NextCode(const unsigned char*& p, const unsigned char* end) {
    if (p >= end)
        return -1;
    const int lead = *p;
    int extra, code, min;
    if (lead < 0x80) {
        ++p;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1, code = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2, code = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3, code = lead & 0x07, min = 0x10000;
    } else {
        return -1;
    }
    // The lead byte and all its extra bytes must lie before end, so a two-byte sequence needs end
    // - p of at least 2.
    if (end - p <= extra)
        return -1;
    // Worked example: C3 A9 starts from 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
    for (int i = 1; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return -1;
        code = code << 6 | (p[i] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), codes above 0x10FFFF and
    // surrogates; the lead checks above already refuse C0 and C1.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return -1;
    // p moves only on success, so a bad sequence leaves p pointing at it.
    p += extra + 1;
    return code;
}

// Clips a to b in place; a is changed even when the result is empty, which the false return
// reports.
bool Intersect(RasterRect& a, const RasterRect& b) {
    a.L = std::max(a.L, b.L);
    a.T = std::max(a.T, b.T);
    a.R = std::min(a.R, b.R);
    a.B = std::min(a.B, b.B);
    return a.L < a.R && a.T < a.B;
}

} // namespace

RasterCachedFont::RasterCachedFont() {
    ++liveFonts;
}

RasterCachedFont::~RasterCachedFont() {
    if ((fontFlags & RasterFontOwnsHandle) && systemFont)
        RasterDeleteSystemFont(systemFont);
    // The last font object alive frees the shared scratch bitmap and the native scratch.
    if (--liveFonts == 0) {
        delete glyphScratch;
        glyphScratch = nullptr;
        ReleaseNativeScratch();
    }
}

void RasterCachedFont::SetSystemFont(RasterFontHandle font, int flags) {
    // The old handle is deleted only if the old flags owned it and a different handle replaces it;
    // passing the same handle again keeps it.
    if ((fontFlags & RasterFontOwnsHandle) && systemFont && font != systemFont)
        RasterDeleteSystemFont(systemFont);
    fontFlags = flags;
    systemFont = font;
    // Without a font or a scratch bitmap the line height stays 0, and Render then refuses every
    // character.
    lineHeight = 0;
    if (font) {
        if (RasterSysBitmap* scratch = ScratchOfSide(minScratchSide))
            lineHeight = FontLineHeight(font, *scratch);
    }
    // Glyphs of the previous font are dropped together with their masks.
    std::fill(std::begin(ascii), std::end(ascii), Glyph{});
    others.clear();
    masks.clear();
    glyphsRendered = 0;
    // With RenderAll the 128 ASCII glyphs are rendered now, and Render refuses any code not
    // already cached, so codes from 128 up are never drawn from masks.
    if (font && (flags & RasterFontRenderAll))
        for (int code = 0; code < 128; ++code)
            Render(code);
}

// Each of these setters returns the value it replaces.
Pixel32 RasterCachedFont::SetTextColour(Pixel32 colour) {
    return std::exchange(textColour, colour);
}

Pixel32 RasterCachedFont::SetBackgroundColour(Pixel32 colour) {
    return std::exchange(backgroundColour, colour);
}

Pixel32 RasterCachedFont::SetEffectColour(Pixel32 colour) {
    return std::exchange(effectColour, colour);
}

int RasterCachedFont::SetBackgroundMode(int mode) {
    return std::exchange(backgroundMode, mode);
}

void RasterCachedFont::SetCombineMode(int mode, float alpha) {
    combineMode = mode;
    combineAlpha = alpha;
}

RasterCachedFont::Glyph* RasterCachedFont::Find(int code) {
    if (code < 0)
        return nullptr;
    // Every code below 128 has an ASCII slot, rendered or not; other codes are found by binary
    // search over the sorted vector.
    if (code < 128)
        return &ascii[code];
    const auto at = std::lower_bound(others.begin(), others.end(), code,
                                     [](const Glyph& g, int c) { return g.code < c; });
    return at != others.end() && at->code == code ? &*at : nullptr;
}

RasterCachedFont::Glyph* RasterCachedFont::Render(int code) {
    // Line heights above 1023 render nothing.
    if (!systemFont || code < 0 || lineHeight <= 0 || lineHeight > maxGlyphLineHeight)
        return nullptr;
    Glyph* glyph = Find(code);
    if (!glyph) {
        if (fontFlags & RasterFontRenderAll)
            return nullptr;
        const auto at = std::lower_bound(others.begin(), others.end(), code,
                                         [](const Glyph& g, int c) { return g.code < c; });
        // Inserting at the lower bound keeps others sorted by code. The insert may move the
        // vector's glyphs, so pointers into others from earlier Find or Render calls go stale.
        glyph = &*others.insert(at, Glyph{0, 0, 0, 0, code, 0});
    }
    // The scratch is at least 2 * lineHeight + 8 pixels square: 408 for a 200-pixel line.
    RasterSysBitmap* scratch = ScratchOfSide(std::max(minScratchSide, 2 * lineHeight + 8));
    if (!scratch)
        return nullptr;
    // lead pixels of room (4 for a 32-pixel line) are left at the scratch's left edge for ink left
    // of the pen; left subtracts them again below.
    const int lead = lineHeight / 16 + 2;
    int advance = 0, inkEnd = 0;
    const bool drawn = RenderGlyph(systemFont, code, lineHeight, lead, *scratch, advance, inkEnd);
    // Every attempt is counted, including characters that fail to render. The glyph keeps its
    // advance, clamped to at least 0, even when nothing is drawn.
    ++glyphsRendered;
    *glyph = Glyph{-1, 0, 0, std::max(0, advance), code, 0};
    if (!drawn)
        return glyph;

    // The red byte of each scratch pixel is the coverage; blank columns are trimmed.
    const Surface area(scratch);
    // Columns are bounded by the ink end and rows by the line height, both kept within the
    // scratch.
    const int cols = std::min(inkEnd, area.width), rows = std::min(lineHeight, area.height);
    auto columnHasInk = [&](int x) {
        for (int y = 0; y < rows; ++y)
            if ((*area.At(x, y) >> 16) & 0xFF)
                return true;
        return false;
    };
    // Trimming example: ink in columns 5 to 12 of 20 gives first 5, last 12 and a width of 8.
    int first = 0, last = cols - 1;
    while (first <= last && !columnHasInk(first))
        ++first;
    while (last > first && !columnHasInk(last))
        --last;
    const int width = last - first + 1;
    // A character with no ink, or one whose mask would bring the store to INT_MAX bytes, keeps
    // only its advance and draws as a gap.
    if (first > last || masks.size() + size_t(width) * size_t(rows) >= size_t(INT_MAX))
        return glyph;
    // The offset is stored one higher so that 0 still means "not rendered" to DrawGlyphs.
    glyph->maskOffset = int(masks.size()) + 1;
    glyph->width = width;
    glyph->height = rows;
    // left is negative when the ink lies left of the pen position.
    glyph->left = first - lead;
    for (int y = 0; y < rows; ++y)
        for (int x = first; x <= last; ++x)
            masks.push_back(uint8_t(*area.At(x, y) >> 16));
    return glyph;
}

bool RasterCachedFont::DrawGlyph(RasterBitmap* bitmap, int character, int x, int y,
                                 const RasterRect* clip) {
    const Glyph* glyph = Find(character);
    const Surface out(bitmap);
    // Only glyphs with a stored mask are drawn. y is the top of the line, since masks start at the
    // scratch's top row.
    if (!glyph || glyph->maskOffset <= 0 || out.Empty())
        return false;
    x += glyph->left;
    RasterRect box{x, y, x + glyph->width, y + glyph->height};
    // The box is clipped to the bitmap, and then to clip when one is given.
    if (!Intersect(box, RasterRect{0, 0, out.width, out.height}) ||
        (clip && !Intersect(box, *clip)))
        return false;
    const int ia = WeightAlpha(combineAlpha);
    // A zero weight from the alpha draws nothing, not even the background.
    if (ia == 0)
        return false;
    if (backgroundMode == RasterBackgroundOpaque)
        RasterFillRect(bitmap, box.L, box.T, box.R - box.L, box.B - box.T, backgroundColour,
                       combineAlpha, combineMode);

    const Pixel32 c = textColour;
    const uint8_t* mask = masks.data() + (glyph->maskOffset - 1);
    const bool copy = (combineMode & BlendCombineMask) == BlendCopy;
    for (int row = box.T; row < box.B; ++row) {
        // Mask rows start at row - y, and box.L - x skips the columns clipped at the left: a glyph
        // at x = -3 starts 3 columns in.
        const uint8_t* coverage = mask + size_t(row - y) * size_t(glyph->width) + (box.L - x);
        Pixel32* p = out.At(box.L, row);
        for (int i = 0; i < box.R - box.L; ++i) {
            const int g = coverage[i];
            if (g == 0)
                continue;
            if (!copy) {
                // In the other combine modes the coverage scales the weight to ia * g / 256,
                // capped at 256.
                Plot(p[i], c, combineMode, std::min(256, ia * g / 256));
                continue;
            }
            // In copy mode keep is the weight passed to Mix for each channel. At full alpha, a
            // coverage of 255 gives 0 and a coverage of 128 gives 127; at an ia of 128, a coverage
            // of 255 gives 256 - 127 = 129.
            const int keep = ia == 256 ? 255 - g : 256 - std::min(256, ia * g / 256);
            p[i] = AllChannels(c, p[i], [keep](int sc, int dc) { return Mix(sc, dc, keep); });
        }
    }
    return true;
}

bool RasterCachedFont::UsesNativeDrawing(int flags) const {
    if (!systemFont || !HasNativeDrawing())
        return false;
    // Lines taller than 255 go native whenever native drawing exists, even though masks would
    // serve up to 1023.
    if (lineHeight > maxMaskLineHeight)
        return true;
    // Otherwise native drawing is used only when the font prefers it, the call neither measures
    // nor uses the colour's alpha, and none of nativeBlockingFontFlags is set. The text must also
    // have no extra line spacing or be single-line, and one further platform check must pass.
    return (fontFlags & RasterFontPreferNative) && !(flags & RasterTextMeasure) &&
           !(flags & RasterTextUseColourAlpha) && !(fontFlags & nativeBlockingFontFlags) &&
           (lineSpacing == 0 || (flags & RasterTextSingleLine)) && !RunsUnderWine();
}

int RasterCachedFont::DrawTextInRect(RasterBitmap* bitmap, const char* utf8, int length,
                                     RasterRect* rect, int flags) {
    // A null text or rect draws nothing and returns 0; a negative length means the text runs to
    // its terminating NUL.
    if (!utf8 || !rect)
        return 0;
    if (length < 0)
        length = int(std::strlen(utf8));
    if (UsesNativeDrawing(flags))
        return DrawNative(systemFont, bitmap, utf8, length, rect, flags, textColour, backgroundMode,
                          backgroundColour, combineMode, combineAlpha);
    return DrawGlyphs(bitmap, utf8, length, rect, flags);
}

int RasterCachedFont::DrawGlyphs(RasterBitmap* bitmap, const char* text, int length,
                                 RasterRect* rect, int flags) {
    const bool measuring = flags & RasterTextMeasure;
    const bool singleLine = flags & RasterTextSingleLine;
    int x0 = rect->L, y0 = rect->T;
    // Alignment measures the whole text first, with the alignment flags off, and then moves the
    // origin: a 40-pixel text centred in a 100-pixel rect starts 30 pixels in. Every line then
    // starts at that x.
    if (!measuring && (flags & alignFlags)) {
        RasterRect extent = *rect;
        DrawGlyphs(nullptr, text, length, &extent, (flags & ~alignFlags) | RasterTextMeasure);
        const int w = extent.R - extent.L, h = extent.B - extent.T;
        if (flags & RasterTextCentre)
            x0 = rect->L + (rect->R - rect->L - w) / 2;
        else if (flags & RasterTextRight)
            x0 = rect->R - w;
        if (flags & RasterTextVCentre)
            y0 = rect->T + (rect->B - rect->T - h) / 2;
        else if (flags & RasterTextBottom)
            y0 = rect->B - h;
    }

    const float savedAlpha = combineAlpha;
    // The colour's alpha scales combineAlpha for this call only: 255 leaves it unchanged and 0
    // silences it. The value is restored after the loop.
    if (flags & RasterTextUseColourAlpha)
        combineAlpha = float(combineAlpha * (Alpha(textColour) * 0.00392156862745098));
    const Surface out(bitmap);
    RasterRect clip{0, 0, out.width, out.height};
    // Drawing needs a non-empty bitmap, a positive weight and, unless NoClip is set, a rect that
    // meets the bitmap; with NoClip the glyphs are still clipped to the bitmap.
    const bool drawing = !measuring && !out.Empty() && WeightAlpha(combineAlpha) > 0 &&
                         ((flags & RasterTextNoClip) || Intersect(clip, *rect));

    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* end = p + length;
    // Any non-empty text counts as one line before its first newline.
    int x = x0, y = y0, widest = 0, lines = length > 0 ? 1 : 0;
    for (int code; (code = NextCode(p, end)) >= 0;) {
        // Carriage returns neither draw nor advance.
        if (code == '\r')
            continue;
        if (code == '\n') {
            if (!singleLine) {
                widest = std::max(widest, x - x0);
                x = x0;
                y += lineHeight + lineSpacing;
                ++lines;
                continue;
            }
            // In single-line mode a newline draws as a space.
            code = ' ';
        }
        const Glyph* glyph = Find(code);
        // An ASCII slot found unrendered (maskOffset 0) is rendered now; a character that Render
        // refuses is skipped with no advance.
        if (!glyph || glyph->maskOffset == 0)
            glyph = Render(code);
        if (!glyph)
            continue;
        // Glyphs without ink still move the pen by their advance.
        if (drawing && glyph->maskOffset > 0)
            DrawGlyph(bitmap, code, x, y, &clip);
        x += glyph->advance;
    }
    combineAlpha = savedAlpha;
    widest = std::max(widest, x - x0);
    // Worked example: 3 lines of 16 pixels with spacing 2 give 48 + 4 = 52.
    const int height = lines > 0 ? lines * lineHeight + (lines - 1) * lineSpacing : 0;
    // Measuring writes the widest line's total advance and this height back into rect.
    if (measuring) {
        rect->R = rect->L + widest;
        rect->B = rect->T + height;
    }
    // Returns 0 when nothing could be drawn, for example when the rect lies outside the bitmap.
    return drawing || measuring ? height : 0;
}

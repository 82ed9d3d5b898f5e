#pragma once
// Text drawn with system fonts: natively by the platform's text renderer where there is one
// (Windows GDI), otherwise from cached 8-bit coverage masks blended with the raster rules.
#include "raster/RasterBitmap.h"
#include "raster/RasterDraw.h"

#include <cstdint>
#include <vector>

#ifdef _WIN32
struct HFONT__;
using RasterFontHandle = HFONT__*; // the Win32 HFONT
#else
struct RasterPosixFont; // a FreeType face found through fontconfig
using RasterFontHandle = RasterPosixFont*;
#endif

// Font flags of SetSystemFont.
enum : int {
    RasterFontRenderAll = 0x4,     // render codes 0..127 at once; no glyph is added later
    RasterFontOwnsHandle = 0x200,  // the font object deletes its system font
    RasterFontPreferNative = 0x400 // draw with the platform's renderer where possible
};

// Drawing flags of DrawTextInRect (the values of the Win32 text-drawing call).
enum : int {
    RasterTextCentre = 0x1,
    RasterTextRight = 0x2,
    RasterTextVCentre = 0x4,
    RasterTextBottom = 0x8,
    RasterTextSingleLine = 0x20,
    RasterTextNoClip = 0x100,
    RasterTextMeasure = 0x400,            // the rectangle receives the extent; nothing is drawn
    RasterTextUseColourAlpha = 0x40000000 // the combine alpha is multiplied by the colour's A
};

// Background modes.
enum : int { RasterBackgroundTransparent = 1, RasterBackgroundOpaque = 2 };

// Creates a system font: height > 0 is the cell height in pixels (ascent plus descent, the
// line height), height < 0 the character height (the em); weight 400 normal, 700 bold;
// quality 0 default, 2 antialiased, 3 ClearType, other values not antialiased; escapement in
// tenths of a degree. On Windows this is CreateFontA. Elsewhere fontconfig finds the face
// ("Arial" is Liberation Sans, "Verdana" DejaVu Sans) and FreeType sizes it as GDI does, with
// the whole-pixel em whose cell fits the height, so text measures alike; escapement is
// ignored there. Null when no font can be had.
RasterFontHandle RasterCreateSystemFont(const char* face, int height, int weight, bool italic,
                                        int quality, int escapement);
void RasterDeleteSystemFont(RasterFontHandle font);

class RasterFont {
public:
    virtual ~RasterFont() = default;
    virtual void SetSystemFont(RasterFontHandle font, int flags) = 0;
    virtual Pixel32 SetTextColour(Pixel32 colour) = 0;
    virtual Pixel32 SetBackgroundColour(Pixel32 colour) = 0;
    virtual Pixel32 SetEffectColour(Pixel32 colour) = 0;
    virtual int SetBackgroundMode(int mode) = 0;
    virtual void SetCombineMode(int mode, float alpha) = 0;
    // Draws (or with RasterTextMeasure measures) length bytes of UTF-8 (-1: up to the zero)
    // into rect; returns the height of the text drawn or measured, 0 when nothing is. A
    // truncated or malformed UTF-8 sequence ends the text.
    virtual int DrawTextInRect(RasterBitmap* bitmap, const char* utf8, int length, RasterRect* rect,
                               int flags) = 0;
    virtual Pixel32 TextColour() = 0;
    virtual RasterFontHandle SystemFont() = 0;
    virtual int LineHeight() = 0;
    virtual void SetLineSpacing(int extra) = 0;
    // Blends the cached mask of one character with its pen position at (x, y); false when the
    // glyph is not rendered yet or nothing of it lies inside clip.
    virtual bool DrawGlyph(RasterBitmap* bitmap, int character, int x, int y,
                           const RasterRect* clip) = 0;
};

class RasterCachedFont : public RasterFont {
public:
    RasterCachedFont();
    ~RasterCachedFont() override;
    RasterCachedFont(const RasterCachedFont&) = delete;
    RasterCachedFont& operator=(const RasterCachedFont&) = delete;

    void SetSystemFont(RasterFontHandle font, int flags) override;
    Pixel32 SetTextColour(Pixel32 colour) override;
    Pixel32 SetBackgroundColour(Pixel32 colour) override;
    Pixel32 SetEffectColour(Pixel32 colour) override;
    int SetBackgroundMode(int mode) override;
    void SetCombineMode(int mode, float alpha) override;
    int DrawTextInRect(RasterBitmap* bitmap, const char* utf8, int length, RasterRect* rect,
                       int flags) override;
    Pixel32 TextColour() override { return textColour; }
    RasterFontHandle SystemFont() override { return systemFont; }
    int LineHeight() override { return lineHeight; }
    void SetLineSpacing(int extra) override { lineSpacing = extra; }
    bool DrawGlyph(RasterBitmap* bitmap, int character, int x, int y,
                   const RasterRect* clip) override;

    // Glyph masks rendered by the platform since the system font was set.
    int GlyphsRendered() const { return glyphsRendered; }

private:
    // One cached character. maskOffset is the mask's offset in the buffer plus 1: 0 not
    // rendered yet, -1 no pixels.
    struct Glyph {
        int maskOffset;
        int width;
        int height;
        int advance; // pixels to the next character
        int code;
        int left; // mask position relative to the pen
    };

    Glyph* Find(int code);
    Glyph* Render(int code);
    bool UsesNativeDrawing(int flags) const;
    int DrawGlyphs(RasterBitmap* bitmap, const char* text, int length, RasterRect* rect, int flags);

    Pixel32 textColour = 0;
    Pixel32 backgroundColour = 0xFFFFFFFF;
    Pixel32 effectColour = 0xFFFFFFFF;
    int backgroundMode = RasterBackgroundTransparent;
    int combineMode = BlendCopy;
    float combineAlpha = 1.0f;
    int fontFlags = 0;
    int lineHeight = 0;
    int lineSpacing = 0;
    RasterFontHandle systemFont = nullptr;
    Glyph ascii[128] = {};
    std::vector<Glyph> others;  // codes from 128, sorted by code
    std::vector<uint8_t> masks; // every rendered glyph's coverage, row by row
    int glyphsRendered = 0;
};

// Fonts through fontconfig and FreeType. There is no native renderer: all text comes from the
// coverage masks, rendered here into the glyph scratch bitmap.
#include "raster/RasterFontPlatform.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

struct RasterPosixFont {
    FT_Face face = nullptr;
    int lineHeight = 0;
    int ascent = 0;
    FT_Int32 loadFlags = FT_LOAD_DEFAULT;
    FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
};

namespace {

// One FreeType library for all faces, released with the last face. Creating and releasing
// faces changes the library's list of them, which FreeType leaves to the caller to guard:
// editors on different threads create fonts at once.
std::mutex libraryLock;
FT_Library library = nullptr;
int liveFaces = 0;

constexpr int defaultHeight = 16; // the cell height of a font asked for with height 0

// The file and face index fontconfig picks for the family, weight and slant.
bool MatchFace(const char* family, int weight, bool italic, std::string& file, int& index) {
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Weight 0 is GDI's "don't care", which is normal.
    const int openTypeWeight = weight > 0 ? std::min(weight, 1000) : 400;
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(openTypeWeight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    const bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found)
        file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    FcPatternDestroy(match);
    return found;
}

// Sizes the face as GDI does: a positive height is the cell height, which the face's Windows
// ascent and descent fill; a negative one is the em. The em is a whole number of pixels (the
// hinted advances then agree with GDI's), the largest whose cell still fits the height.
bool SetSize(RasterPosixFont& font, int height) {
    FT_Face face = font.face;
    const double unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    double ascender = face->ascender, descender = -face->descender;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascender = os2->usWinAscent;
        descender = os2->usWinDescent;
    }
    if (ascender + descender <= 0)
        return false;
    if (height == 0)
        height = defaultHeight;
    auto ascentAt = [&](long em) { return std::lround(ascender * double(em) / unitsPerEm); };
    auto descentAt = [&](long em) { return std::lround(descender * double(em) / unitsPerEm); };
    long em =
        height < 0 ? -long(height) : std::lround(height * unitsPerEm / (ascender + descender));
    while (height > 0 && em > 1 && ascentAt(em) + descentAt(em) > height)
        --em;
    if (em < 1 || em > 0xFFFF || FT_Set_Pixel_Sizes(face, 0, FT_UInt(em)))
        return false;
    font.ascent = int(ascentAt(em));
    font.lineHeight = int(ascentAt(em) + descentAt(em));
    return font.lineHeight > 0;
}

// Called with libraryLock held.
void DoneFace(RasterPosixFont* font) {
    if (font->face)
        FT_Done_Face(font->face);
    delete font;
    if (--liveFaces == 0) {
        FT_Done_FreeType(library);
        library = nullptr;
    }
}

} // namespace

RasterFontHandle RasterCreateSystemFont(const char* face, int height, int weight, bool italic,
                                        int quality, int /*escapement*/) {
    std::string file;
    int index = 0;
    if (!MatchFace(face ? face : "", weight, italic, file, index))
        return nullptr;
    std::lock_guard<std::mutex> hold(libraryLock);
    if (!library && FT_Init_FreeType(&library))
        return nullptr;
    auto* font = new RasterPosixFont;
    ++liveFaces;
    if (FT_New_Face(library, file.c_str(), index, &font->face) || !SetSize(*font, height)) {
        DoneFace(font);
        return nullptr;
    }
    if (quality != 0 && quality != 2 && quality != 3) {
        font->loadFlags = FT_LOAD_TARGET_MONO;
        font->renderMode = FT_RENDER_MODE_MONO;
    }
    return font;
}

void RasterDeleteSystemFont(RasterFontHandle font) {
    if (font) {
        std::lock_guard<std::mutex> hold(libraryLock);
        DoneFace(font);
    }
}

namespace raster {

int FontLineHeight(RasterFontHandle font, RasterSysBitmap&) {
    return font ? font->lineHeight : 0;
}

bool RenderGlyph(RasterFontHandle font, int code, int lineHeight, int lead,
                 RasterSysBitmap& scratch, int& advance, int& inkEnd) {
    advance = inkEnd = 0;
    if (!font)
        return false;
    FT_Face face = font->face;
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    if (FT_Load_Glyph(face, index, font->loadFlags))
        return false;
    FT_GlyphSlot slot = face->glyph;
    advance = int((slot->advance.x + 32) >> 6);
    if (index == 0 || FT_Render_Glyph(slot, font->renderMode))
        return false;

    const FT_Bitmap& bits = slot->bitmap;
    const int left = lead + slot->bitmap_left, top = font->ascent - slot->bitmap_top;
    inkEnd = std::max(lead + advance + lineHeight / 8 + 2, left + int(bits.width));
    const int cols = std::min(inkEnd, scratch.Width());
    const int rows = std::min(lineHeight, scratch.Height());
    Pixel32* pixels = scratch.Pixels();
    const int span = scratch.RowSpan();
    for (int y = 0; y < rows; ++y)
        std::fill_n(pixels + ptrdiff_t(y) * span, cols, 0xFF000000u);
    // Only the part of the glyph inside the cleared area is copied.
    for (int j = std::max(0, -top); j < int(bits.rows) && top + j < rows; ++j) {
        const unsigned char* row = bits.buffer + ptrdiff_t(j) * bits.pitch;
        Pixel32* out = pixels + ptrdiff_t(top + j) * span;
        for (int i = std::max(0, -left); i < int(bits.width) && left + i < cols; ++i) {
            const unsigned v = bits.pixel_mode == FT_PIXEL_MODE_MONO
                                   ? (row[i >> 3] & (0x80 >> (i & 7)) ? 255u : 0u)
                                   : row[i];
            out[left + i] = 0xFF000000u | v << 16 | v << 8 | v;
        }
    }
    return true;
}

bool HasNativeDrawing() {
    return false;
}

bool RunsUnderWine() {
    return false;
}

int DrawNative(RasterFontHandle, RasterBitmap*, const char*, int, RasterRect*, int, Pixel32, int,
               Pixel32, int, float) {
    return 0;
}

void ReleaseNativeScratch() {}

} // namespace raster

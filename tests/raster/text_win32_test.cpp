// GDI's side of text: the font found for "Arial", the choice between native drawing and
// masks, and the GDI objects text drawing selects, creates and deletes.
#include "raster/RasterFont.h"
#include "raster/RasterFontPlatform.h"
#include "raster/RasterSysBitmap.h"
#include "raster_test_util.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace {

constexpr Pixel32 black = 0xFF000000;

bool HasInk(RasterBitmap& bitmap) {
    for (Pixel32 p : PixelsOf(bitmap))
        if ((p & 0xFFFFFF) != 0)
            return true;
    return false;
}

std::string FaceOf(HFONT font) {
    RasterSysBitmap bitmap(4, 4);
    HGDIOBJ previous = SelectObject(bitmap.DeviceContext(), font);
    char face[LF_FACESIZE] = {};
    GetTextFaceA(bitmap.DeviceContext(), LF_FACESIZE, face);
    SelectObject(bitmap.DeviceContext(), previous);
    return face;
}

} // namespace

// "Arial" is Liberation Sans (Wine's own alias), metric-compatible with Arial; "Verdana" is
// DejaVu Sans as on Linux (the test prefix's replacement); never a fallback face.
TEST(RasterTextGdi, EditorFacesAreRealFaces) {
    struct Row {
        const char* face;
        const char* wineFace;
    };
    for (const Row& row : {Row{"Arial", "Liberation Sans"}, Row{"Verdana", "DejaVu Sans"}}) {
        HFONT font = RasterCreateSystemFont(row.face, 14, 700, false, 0, 0);
        ASSERT_TRUE(font);
        const std::string found = FaceOf(font);
        EXPECT_TRUE(found == row.face || (raster::RunsUnderWine() && found == row.wineFace))
            << row.face << " -> " << found;
        RasterDeleteSystemFont(font);
    }
}

// The editor's fonts prefer native drawing; under Wine every text still comes from the masks,
// and only a line taller than 255 pixels goes to GDI there.
TEST(RasterTextGdi, NativeDrawingOnlyWhereChosen) {
    RasterCachedFont editorFont;
    editorFont.SetSystemFont(RasterCreateSystemFont("Arial", 14, 400, false, 0, 0),
                             RasterFontOwnsHandle | RasterFontPreferNative);
    editorFont.SetTextColour(0xFFFFFFFF);
    RasterSysBitmap surface(100, 20);
    RasterFillRect(&surface, 0, 0, 100, 20, black, 1.0f, BlendCopy);
    RasterRect rect{0, 0, 100, 20};
    editorFont.DrawTextInRect(&surface, "-23.45 lu", -1, &rect, RasterTextNoClip);
    EXPECT_TRUE(HasInk(surface));
    EXPECT_EQ(editorFont.GlyphsRendered() > 0, raster::RunsUnderWine());

    // A line taller than 255 pixels is drawn by GDI, into a device context or through the
    // scratch for a bitmap without one; the context gets its previous font back.
    RasterCachedFont huge;
    huge.SetSystemFont(RasterCreateSystemFont("Arial", 300, 400, false, 0, 0),
                       RasterFontOwnsHandle);
    ASSERT_EQ(huge.LineHeight(), 300);
    huge.SetTextColour(0xFFFFFFFF);
    RasterSysBitmap big(400, 320);
    RasterFillRect(&big, 0, 0, 400, 320, black, 1.0f, BlendCopy);
    HGDIOBJ before = GetCurrentObject(big.DeviceContext(), OBJ_FONT);
    RasterRect bigRect{0, 0, 400, 320};
    EXPECT_EQ(huge.DrawTextInRect(&big, "Ag", -1, &bigRect, RasterTextCentre), 300);
    EXPECT_EQ(GetCurrentObject(big.DeviceContext(), OBJ_FONT), before);
    EXPECT_TRUE(HasInk(big));
    auto memory = Filled(400, 320, black);
    EXPECT_EQ(huge.DrawTextInRect(memory.get(), "Ag", -1, &bigRect, RasterTextCentre), 300);
    EXPECT_TRUE(HasInk(*memory));
    EXPECT_EQ(PixelsOf(*memory), PixelsOf(big));
    EXPECT_EQ(huge.GlyphsRendered(), 0);
}

// Every font handed over is deleted exactly once: when another replaces it and when the font
// object goes. GDI reports a deleted handle as no object.
TEST(RasterTextGdi, NoGdiObjectLeaks) {
    const DWORD objectsBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    RasterSysBitmap surface(120, 40);
    auto memory = Filled(120, 40, black);
    for (int i = 0; i < 1000; ++i) {
        auto font = std::make_unique<RasterCachedFont>();
        HFONT first = RasterCreateSystemFont("Arial", 10 + i % 20, 400, false, 0, 0);
        font->SetSystemFont(first, RasterFontOwnsHandle | RasterFontPreferNative);
        RasterRect rect{0, 0, 120, 40};
        font->DrawTextInRect(&surface, "LUFS-I", -1, &rect, 0);
        HFONT second = RasterCreateSystemFont("Arial", i % 2 ? 280 : 14, 700, false, 0, 0);
        font->SetSystemFont(second, RasterFontOwnsHandle | RasterFontPreferNative);
        ASSERT_EQ(GetObjectType(first), 0u) << i;
        font->DrawTextInRect(&surface, "-23.45 lu", -1, &rect, 0);
        font->DrawTextInRect(memory.get(), "-23.45 lu", -1, &rect, 0);
        font.reset();
        ASSERT_EQ(GetObjectType(second), 0u) << i;
    }
    EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), objectsBefore);
}

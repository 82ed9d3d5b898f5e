// Text drawn from cached glyph masks, the same on every platform: placement, measurement,
// caching, the combine rule and bad input.
#include "raster/RasterFont.h"
#include "raster/RasterFontPlatform.h"
#include "raster/RasterPngWriter.h"
#include "raster/RasterSysBitmap.h"
#include "raster_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>

namespace {

constexpr Pixel32 black = 0xFF000000, white = 0xFFFFFFFF;

// A font of the editor's: "Arial" at size 14, drawn from masks unless told otherwise.
std::unique_ptr<RasterCachedFont> Arial(bool bold, int size = 14,
                                        int flags = RasterFontOwnsHandle) {
    auto font = std::make_unique<RasterCachedFont>();
    font->SetSystemFont(RasterCreateSystemFont("Arial", size, bold ? 700 : 400, false, 0, 0),
                        flags);
    return font;
}

RasterRect Measure(RasterFont& font, const char* text, int length = -1, int flags = 0) {
    RasterRect rect{10, 20, 10, 20};
    font.DrawTextInRect(nullptr, text, length, &rect, flags | RasterTextMeasure);
    return rect;
}

int WidthOf(RasterFont& font, const char* text, int length = -1) {
    const RasterRect r = Measure(font, text, length);
    return r.R - r.L;
}

// The smallest rectangle holding every pixel that differs from the background; empty (L = R)
// when there is none.
RasterRect Ink(RasterBitmap& bitmap, Pixel32 background) {
    RasterRect ink{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (PixelAt(bitmap, x, y) != background)
                ink = {std::min(ink.L, x), std::min(ink.T, y), std::max(ink.R, x + 1),
                       std::max(ink.B, y + 1)};
    return ink.L < ink.R ? ink : RasterRect{0, 0, 0, 0};
}

bool HasInk(RasterBitmap& bitmap, Pixel32 background) {
    const RasterRect ink = Ink(bitmap, background);
    return ink.L < ink.R;
}

int Draw(RasterFont& font, RasterBitmap& bitmap, const char* text, RasterRect rect, int flags,
         Pixel32 colour = white) {
    font.SetTextColour(colour);
    return font.DrawTextInRect(&bitmap, text, -1, &rect, flags);
}

} // namespace

TEST(RasterText, FontHasTheLineHeightOfItsSize) {
    for (int size : {11, 14, 15, 30}) {
        auto font = Arial(false, size);
        ASSERT_TRUE(font->SystemFont());
        // The size is the cell height, so it is the line height.
        EXPECT_EQ(font->LineHeight(), size);
        EXPECT_EQ(Measure(*font, "Ag").B - 20, size);
    }
    RasterFontHandle handle = RasterCreateSystemFont("Arial", -14, 400, false, 0, 0);
    EXPECT_NE(handle, nullptr);
    RasterDeleteSystemFont(handle);
}

// The widths and line heights GDI gives under Wine (with Verdana replaced by DejaVu Sans, as
// on Linux); every platform measures within a pixel of them, so any two differ by at most two.
TEST(RasterText, MeasuresLikeGdi) {
    struct Row {
        const char* face;
        int size;
        int weight;
        const char* text;
        int gdiWidth;
        int gdiLineHeight;
    };
    const Row rows[] = {
        {"Arial", 14, 700, "LUFS-I", 38, 14},          {"Arial", 14, 400, "-23.45 lu", 48, 14},
        {"Arial", 14, 700, "-23.45 lu", 48, 14},       {"Arial", 30, 400, "-23.45 lu", 106, 30},
        {"Verdana", 12, 400, "Quorvel 1.1.0", 66, 11}, {"Verdana", 11, 400, "LUFS-I", 29, 10}};
    for (const Row& row : rows) {
        RasterCachedFont font;
        font.SetSystemFont(RasterCreateSystemFont(row.face, row.size, row.weight, false, 0, 0),
                           RasterFontOwnsHandle);
        EXPECT_NEAR(WidthOf(font, row.text), row.gdiWidth, 1) << row.face << " " << row.text;
        EXPECT_EQ(font.LineHeight(), row.gdiLineHeight) << row.face << " " << row.size;
    }
}

TEST(RasterText, AlignmentPutsTheInkWhereItSays) {
    auto font = Arial(true);
    const int width = WidthOf(*font, "LUFS-I");
    const RasterRect rect{20, 5, 180, 35};
    struct Row {
        int flags;
        int inkLeft; // where the text's box starts
    };
    const Row rows[] = {
        {0, 20}, {RasterTextCentre, 20 + (160 - width) / 2}, {RasterTextRight, 180 - width}};
    for (const Row& row : rows) {
        auto bitmap = Filled(200, 40, black);
        EXPECT_EQ(Draw(*font, *bitmap, "LUFS-I", rect, row.flags), font->LineHeight());
        const RasterRect ink = Ink(*bitmap, black);
        // The ink of "LUFS-I" starts and ends within two pixels of its box.
        EXPECT_NEAR(ink.L, row.inkLeft, 2) << row.flags;
        EXPECT_NEAR(ink.R, row.inkLeft + width, 2) << row.flags;
        EXPECT_GE(ink.T, rect.T);
        EXPECT_LE(ink.B, rect.T + font->LineHeight());
    }
    // Vertical alignment moves the line to the middle or the bottom of the rectangle.
    auto bitmap = Filled(200, 40, black);
    Draw(*font, *bitmap, "LUFS-I", rect, RasterTextBottom);
    EXPECT_LE(Ink(*bitmap, black).B, rect.B);
    EXPECT_GT(Ink(*bitmap, black).T, rect.T + 10);
}

TEST(RasterText, ClipsToTheRectangleUnlessToldNot) {
    auto font = Arial(false);
    const char* text = "A text far wider than its box";
    const RasterRect rect{30, 4, 60, 30};
    auto clipped = Filled(240, 40, black);
    Draw(*font, *clipped, text, rect, 0);
    const RasterRect ink = Ink(*clipped, black);
    EXPECT_GE(ink.L, rect.L);
    EXPECT_LE(ink.R, rect.R);
    EXPECT_GT(ink.R, rect.R - 3); // drawn up to the edge
    // Centred without clipping, a text wider than its rectangle starts left of it, in full.
    auto free = Filled(400, 40, black);
    const RasterRect middle{180, 4, 210, 30};
    Draw(*font, *free, text, middle, RasterTextCentre | RasterTextNoClip);
    const RasterRect freeInk = Ink(*free, black);
    EXPECT_LT(freeInk.L, middle.L);
    EXPECT_GT(freeInk.R, middle.R);
    EXPECT_NEAR(freeInk.R - freeInk.L, WidthOf(*font, text), 2);
    // Off the bitmap's edges nothing is written out of bounds.
    auto small = Filled(8, 8, black);
    Draw(*font, *small, text, {-5, -5, 100, 100}, RasterTextNoClip);
    EXPECT_TRUE(HasInk(*small, black));
}

TEST(RasterText, NothingToDrawDrawsNothing) {
    auto font = Arial(false);
    auto bitmap = Filled(60, 20, black);
    RasterRect rect{0, 0, 60, 20};
    EXPECT_EQ(font->DrawTextInRect(bitmap.get(), nullptr, -1, &rect, 0), 0);
    EXPECT_EQ(font->DrawTextInRect(bitmap.get(), "", -1, &rect, RasterTextCentre), 0);
    EXPECT_EQ(font->DrawTextInRect(bitmap.get(), "abc", 0, &rect, 0), 0);
    EXPECT_EQ(font->DrawTextInRect(bitmap.get(), "abc", -1, nullptr, 0), 0);
    font->SetCombineMode(BlendCopy, 0.0f);
    EXPECT_EQ(Draw(*font, *bitmap, "abc", rect, 0), 0);
    EXPECT_FALSE(HasInk(*bitmap, black));
    // A font object without a system font draws and measures nothing.
    RasterCachedFont empty;
    EXPECT_EQ(Draw(empty, *bitmap, "abc", rect, 0), 0);
    EXPECT_EQ(WidthOf(empty, "abc"), 0);
    EXPECT_FALSE(HasInk(*bitmap, black));
}

TEST(RasterText, MeasuresLinesAndIgnoresAlignment) {
    auto font = Arial(false);
    const int lh = font->LineHeight();
    const RasterRect plain = Measure(*font, "-23.45 lu");
    // Alignment flags change nothing in a measurement, and it does not move the rectangle.
    for (int align :
         {int(RasterTextCentre), int(RasterTextRight), RasterTextVCentre | RasterTextBottom}) {
        const RasterRect aligned = Measure(*font, "-23.45 lu", -1, align);
        EXPECT_EQ(aligned.L, 10);
        EXPECT_EQ(aligned.T, 20);
        EXPECT_EQ(aligned.R, plain.R);
        EXPECT_EQ(aligned.B, plain.B);
    }
    font->SetLineSpacing(3);
    EXPECT_EQ(Measure(*font, "ab\ncd\r\n").B - 20, 3 * lh + 2 * 3);
    EXPECT_EQ(WidthOf(*font, "ab\nabcd"), WidthOf(*font, "abcd"));
    // In single-line mode a line feed is a space.
    const RasterRect single = Measure(*font, "ab\ncd", -1, RasterTextSingleLine);
    EXPECT_EQ(single.B - 20, lh);
    EXPECT_EQ(single.R - 10, WidthOf(*font, "ab cd"));
}

TEST(RasterText, BadUtf8EndsTheTextAndUnknownCodesDrawNothing) {
    auto font = Arial(false);
    const int ab = WidthOf(*font, "ab");
    for (const char* text : {"ab\xC3", "ab\xE2\x82", "ab\xF0\x9F\x98", "ab\xC3x", "ab\x80x",
                             "ab\xC0\xAF", "ab\xED\xA0\x80"})
        EXPECT_EQ(WidthOf(*font, text), ab) << text;
    EXPECT_EQ(WidthOf(*font, "abcdef", 2), ab);
    // U+0378 is not assigned: no pixels, and the pen moves on by its measured width.
    auto bitmap = Filled(60, 20, black);
    Draw(*font, *bitmap, "\xCD\xB8", {0, 0, 60, 20}, 0);
    EXPECT_FALSE(HasInk(*bitmap, black));
    const int unknown = WidthOf(*font, "\xCD\xB8");
    EXPECT_GE(unknown, 0);
    EXPECT_EQ(WidthOf(*font, "a\xCD\xB8"
                             "b"),
              ab + unknown);
}

TEST(RasterText, EachGlyphIsRenderedOnce) {
    auto font = Arial(true);
    auto bitmap = Filled(100, 20, black);
    Draw(*font, *bitmap, "LUFS-I", {0, 0, 100, 20}, 0);
    EXPECT_EQ(font->GlyphsRendered(), 6);
    auto again = Filled(100, 20, black);
    Draw(*font, *again, "LUFS-I", {0, 0, 100, 20}, 0);
    Draw(*font, *again, "FILS", {0, 0, 100, 20}, RasterTextMeasure);
    EXPECT_EQ(font->GlyphsRendered(), 6);
    EXPECT_EQ(PixelsOf(*again), PixelsOf(*bitmap));

    // Codes from 128 met in any order are each rendered once and found again.
    std::vector<int> codes(400);
    std::iota(codes.begin(), codes.end(), 0xA0);
    std::shuffle(codes.begin(), codes.end(), std::mt19937(7));
    auto utf8 = [](int code) {
        std::string s;
        if (code < 0x800)
            s = {char(0xC0 | code >> 6), char(0x80 | (code & 0x3F))};
        else
            s = {char(0xE0 | code >> 12), char(0x80 | ((code >> 6) & 0x3F)),
                 char(0x80 | (code & 0x3F))};
        return s;
    };
    std::vector<int> widths;
    for (int code : codes)
        widths.push_back(WidthOf(*font, utf8(code).c_str()));
    const int rendered = font->GlyphsRendered();
    EXPECT_EQ(rendered, 6 + int(codes.size()));
    std::reverse(codes.begin(), codes.end());
    std::reverse(widths.begin(), widths.end());
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ(WidthOf(*font, utf8(codes[i]).c_str()), widths[i]) << codes[i];
    EXPECT_EQ(font->GlyphsRendered(), rendered);
    // A new system font starts a new cache.
    font->SetSystemFont(RasterCreateSystemFont("Arial", 15, 400, false, 0, 0),
                        RasterFontOwnsHandle);
    EXPECT_EQ(font->GlyphsRendered(), 0);
}

// The combine rule: p = c + (p - c) (255 - g) / 256 at full alpha, and
// c + (p - c) (256 - min(256, ia g / 256)) / 256 below it, on all four channels.
TEST(RasterText, BlendsMasksWithTheCombineRule) {
    auto font = Arial(true);
    const RasterRect rect{2, 2, 98, 20};
    // White on black at full alpha gives g + 1 for a coverage g below 254.
    auto probe = Filled(100, 22, black);
    Draw(*font, *probe, "LUFS-I", rect, 0, white);
    const Pixel32 background = 0x80406080;
    struct Row {
        Pixel32 colour;
        int flags;
        float combineAlpha;
    };
    const Row rows[] = {{0x80FFC020, RasterTextUseColourAlpha, 1.0f},
                        {0xFF2080FF, 0, 0.5f},
                        {0x40102030, RasterTextUseColourAlpha, 0.75f}};
    for (const Row& row : rows) {
        font->SetCombineMode(BlendCopy, row.combineAlpha);
        auto bitmap = Filled(100, 22, background);
        Draw(*font, *bitmap, "LUFS-I", rect, row.flags, row.colour);
        float alpha = row.combineAlpha;
        if (row.flags & RasterTextUseColourAlpha)
            alpha = float(alpha * ((row.colour >> 24) * 0.00392156862745098));
        const int ia = int(alpha * 256);
        int checked = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 100; ++x) {
                const int v = int(PixelAt(*probe, x, y) & 0xFF);
                if (v == 0 || v == 255)
                    continue;
                const int g = v - 1, keep = 256 - std::min(256, ia * g / 256);
                Pixel32 expected = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const int c = int(row.colour >> shift) & 0xFF;
                    const int p = int(background >> shift) & 0xFF;
                    expected |= Pixel32(c + (p - c) * keep / 256) << shift;
                }
                ASSERT_EQ(PixelAt(*bitmap, x, y), expected) << x << "," << y;
                ++checked;
            }
        EXPECT_GT(checked, 20);
    }
    // At full alpha the colour is exact where the coverage is full.
    font->SetCombineMode(BlendCopy, 1.0f);
    auto bitmap = Filled(100, 22, background);
    Draw(*font, *bitmap, "LUFS-I", rect, 0, 0xFF3366CC);
    int exact = 0;
    for (Pixel32 p : PixelsOf(*bitmap))
        exact += p == 0xFF3366CC;
    EXPECT_GT(exact, 20);
}

TEST(RasterText, OpaqueBackgroundFillsTheGlyphBoxes) {
    auto font = Arial(false);
    font->SetBackgroundMode(RasterBackgroundOpaque);
    font->SetBackgroundColour(0xFF0000FF);
    auto bitmap = Filled(60, 20, black);
    Draw(*font, *bitmap, "ab", {0, 0, 60, 20}, 0);
    EXPECT_EQ(PixelAt(*bitmap, Ink(*bitmap, black).L, 0), 0xFF0000FF);
}

// A glyph larger than the scratch bitmap is written only as far as the scratch reaches: the
// scratch is shrunk inside a larger storage whose pixels beyond it hold a sentinel.
TEST(RasterText, GlyphIsClippedToTheScratch) {
    RasterSysBitmap scratch(32, 16);
    std::fill_n(scratch.Pixels(), scratch.RowSpan() * 16, 0x12345678u);
    scratch.Resize(12, 8);
    ASSERT_EQ(scratch.RowSpan(), 32);
    auto font = Arial(true, 40);
    int advance = 0, inkEnd = 0;
    ASSERT_TRUE(raster::RenderGlyph(font->SystemFont(), 'W', font->LineHeight(), 4, scratch,
                                    advance, inkEnd));
    EXPECT_GT(advance, 12);
    EXPECT_GT(inkEnd, 12);
    for (int y = 0; y < 16; ++y)
        for (int x = y < 8 ? 12 : 0; x < 32; ++x)
            ASSERT_EQ(scratch.Pixels()[y * 32 + x], 0x12345678u) << x << "," << y;
}

// A sample of the editor's texts, written into build/ to be looked at.
TEST(RasterText, WritesASample) {
    RasterSysBitmap sample(320, 200);
    RasterFillRect(&sample, 0, 0, 320, 200, 0xFF202830, 1.0f, BlendCopy);
    auto bold = Arial(true), normal = Arial(false), large = Arial(false, 30);
    auto verdana = std::make_unique<RasterCachedFont>();
    verdana->SetSystemFont(RasterCreateSystemFont("Verdana", 15, 400, false, 0, 0),
                           RasterFontOwnsHandle);
    Draw(*bold, sample, "LUFS-I", {0, 4, 106, 20}, RasterTextCentre, white);
    Draw(*normal, sample, "-23.45 lu", {106, 4, 212, 20}, RasterTextCentre, 0xFFFFD040);
    Draw(*normal, sample, "+1.20 lu", {212, 4, 316, 20}, RasterTextRight, 0xFF40FF60);
    Draw(*normal, sample, "Left", {4, 26, 316, 42}, 0);
    Draw(*normal, sample, "Centre", {4, 26, 316, 42}, RasterTextCentre);
    Draw(*normal, sample, "Right", {4, 26, 316, 42}, RasterTextRight);
    Draw(*bold, sample, "Half alpha (128)", {4, 46, 316, 62}, RasterTextUseColourAlpha, 0x80FFFFFF);
    Draw(*verdana, sample, "Verdana 15: Freq low 120 Hz", {4, 66, 316, 84}, 0, white);
    Draw(*large, sample, "Ag -23.45 \xC3\xA9\xC3\xBC\xCE\xA9", {4, 90, 316, 130}, 0, white);
    Draw(*normal, sample, "clipped at the rectangle's edge", {4, 130, 120, 146}, 0, 0xFFFF8080);
    // The first line three times as large, to see the antialiasing.
    RasterMemBitmap firstLine(106, 16, 4);
    const RasterRect line{50, 4, 156, 20};
    RasterBlit(&firstLine, &sample, 0, 0, &line, 1.0f, BlendCopy);
    RasterRotatedBlit(&sample, &firstLine, 1, 150, 318, 48, 0, 0, 106, 16, 0.0f, false, 1.0f,
                      BlendCopy, 0, 0);
    EXPECT_TRUE(HasInk(sample, 0xFF202830));
    EXPECT_TRUE(WritePngFile(QUORVEL_SAMPLE_PNG, sample));
}

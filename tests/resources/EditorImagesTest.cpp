/*
 * Loads the nine editor images as PNG resources and checks their sizes and alpha, from the module
 * ThisModule gives and, on Windows, also from a separately loaded DLL. The other tests read pixels
 * of background image 100 at fixed editor coordinates: plain areas under text and bars, lit tiles
 * and icons laid over it, slider ticks under the handle's tip, and dark knob wells. At and Alpha
 * read straight from the bitmap's rows, and every test loads its own images, so no state is shared
 * between tests.
 */
#include "raster/RasterPng.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr double pi = 3.14159265358979323846;

// On Windows this is the running executable's handle; elsewhere it is nullptr.
void* ThisModule() {
#ifdef _WIN32
    return GetModuleHandleA(nullptr);
#else
    return nullptr;
#endif
}

using Image = std::unique_ptr<RasterBitmap>;

Image Load(int id, void* module = ThisModule()) {
    return Image(LoadPngResource(module, id, nullptr));
}

// Indexes by RowSpan rather than Width, so padded rows read correctly; there is no bounds check,
// so x and y must lie inside the image.
Pixel32 At(RasterBitmap& bitmap, int x, int y) {
    return bitmap.Pixels()[y * bitmap.RowSpan() + x];
}

int Alpha(RasterBitmap& bitmap, int x, int y) {
    return int(At(bitmap, x, y) >> 24);
}

struct Rect {
    int l, t, r, b;
};

struct ImageSpec {
    int id, width, height;
    bool opaque;
};

// An opaque entry needs alpha 255 on every pixel; any other entry needs at least one pixel with
// alpha 0.
const ImageSpec images[] = {
    {100, 630, 500, true}, {101, 38, 16, true},  {102, 96, 48, false},
    {103, 96, 48, false},  {104, 20, 18, false}, {105, 23, 18, false},
    {106, 13, 15, false},  {107, 60, 20, true},  {108, 18, 18, false},
};

void ExpectAllNine(void* module) {
    for (const ImageSpec& expected : images) {
        SCOPED_TRACE(expected.id);
        Image image = Load(expected.id, module);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->Width(), expected.width);
        EXPECT_EQ(image->Height(), expected.height);
        // Both flags are tested, so an image with partial alpha but no fully clear pixel fails
        // even when it is marked not opaque.
        bool opaque = true, clear = false;
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x) {
                opaque = opaque && Alpha(*image, x, y) == 255;
                clear = clear || Alpha(*image, x, y) == 0;
            }
        EXPECT_EQ(opaque, expected.opaque);
        EXPECT_EQ(clear, !expected.opaque) << "icons stand on transparent ground";
    }
}

TEST(EditorImages, AllNineAreFoundWithTheirSizes) {
    ExpectAllNine(ThisModule());
}

#ifdef _WIN32
TEST(EditorImages, AModuleCarriesThemAsResources) {
    HMODULE module = LoadLibraryA("editor_images_module.dll");
    ASSERT_NE(module, nullptr);
    ExpectAllNine(module);
    FreeLibrary(module);
}
#endif

// Where the editor writes text and draws bars the background must be plain: the surface is
// never cleared, so the background shows between the strokes.
TEST(EditorImages, BackgroundIsPlainWhereTheEditorDraws) {
    Image bg = Load(100);
    ASSERT_NE(bg, nullptr);
    struct Area {
        const char* what;
        Rect r;
        bool rowsOnly; // each row plain (the header darkens downwards)
    } areas[] = {
        {"low panel", {39, 199, 214, 461}, false},
        {"middle panel", {231, 199, 406, 461}, false},
        {"high panel", {423, 199, 598, 461}, false},
        {"scale, with the overhang of its numbers", {6, 196, 34, 437}, false},
        {"message line", {20, 108, 270, 128}, false},
        {"low readout", {79, 154, 174, 172}, false},
        {"middle readout", {271, 154, 366, 172}, false},
        {"high readout", {463, 154, 558, 172}, false},
        {"version label", {410, 18, 455, 32}, true},
    };
    // The reference is the area's top-left pixel, or each row's first pixel when rowsOnly is set,
    // so a vertical gradient passes; any differing pixel counts as a mark.
    for (const Area& area : areas) {
        SCOPED_TRACE(area.what);
        int marks = 0;
        for (int y = area.r.t; y < area.r.b; ++y)
            for (int x = area.r.l; x < area.r.r; ++x)
                marks += At(*bg, x, y) != At(*bg, area.r.l, area.rowsOnly ? y : area.r.t);
        EXPECT_EQ(marks, 0);
    }
}

// The lit slope and selector images are opaque tiles: outside their lettering they must be the
// background itself, or lighting them would shift the plate.
TEST(EditorImages, OpaqueLitImagesRepeatTheBackgroundAroundTheirLettering) {
    Image bg = Load(100);
    struct Tile {
        int id, x, y;
    } tiles[] = {{101, 434, 116}, {107, 475, 112}};
    for (const Tile& tile : tiles) {
        SCOPED_TRACE(tile.id);
        Image lit = Load(tile.id);
        ASSERT_NE(lit, nullptr);
        const int w = lit->Width(), h = lit->Height();
        // The one-pixel border ring must match the background exactly, while more than 20 inner
        // pixels must differ to show there is lettering.
        int ringDiffers = 0, lettering = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool differs = At(*lit, x, y) != At(*bg, tile.x + x, tile.y + y);
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                    ringDiffers += differs;
                else
                    lettering += differs;
            }
        EXPECT_EQ(ringDiffers, 0);
        EXPECT_GT(lettering, 20);
    }
}

// A lit icon is drawn over its grey form with its own alpha: every grey mark must lie under it.
TEST(EditorImages, LitIconsCoverTheirGreyForms) {
    Image bg = Load(100);
    struct Icon {
        int id, x, y;
    } icons[] = {{104, 542, 113}, {105, 563, 113}, {108, 588, 112}};
    for (const Icon& icon : icons) {
        SCOPED_TRACE(icon.id);
        Image lit = Load(icon.id);
        ASSERT_NE(lit, nullptr);
        // Ground is sampled at the icon's top-left corner; every background pixel under the icon
        // that differs from it is a grey mark, and the lit icon must have non-zero alpha there.
        const Pixel32 ground = At(*bg, icon.x, icon.y);
        int grey = 0, uncovered = 0;
        for (int y = 0; y < lit->Height(); ++y)
            for (int x = 0; x < lit->Width(); ++x)
                if (At(*bg, icon.x + x, icon.y + y) != ground) {
                    ++grey;
                    uncovered += Alpha(*lit, x, y) == 0;
                }
        EXPECT_GT(grey, 20);
        EXPECT_EQ(uncovered, 0);
    }
}

// The handle (13 x 15) moves along a 125-pixel track; its tip must meet the ticks of the
// background at every 5 LUFS from -45 to -5.
TEST(EditorImages, SliderTicksLieUnderTheHandleTip) {
    Image bg = Load(100), handle = Load(106);
    ASSERT_NE(handle, nullptr);
    for (int y = 0; y < 15; ++y)
        EXPECT_EQ(Alpha(*handle, 12, y), 0) << "last column, row " << y;
    // Walks up from row 14 to the lowest row holding any alpha; the lambda returns true while the
    // row is empty.
    int tipRow = 14;
    while (tipRow > 0 && [&] {
        for (int x = 0; x < 13; ++x)
            if (Alpha(*handle, x, tipRow))
                return false;
        return true;
    }())
        --tipRow;
    int tip = 0;
    // Takes the column with the highest alpha in that row; the strict comparison keeps the first
    // maximum.
    for (int x = 1; x < 13; ++x)
        if (Alpha(*handle, x, tipRow) > Alpha(*handle, tip, tipRow))
            tip = x;
    EXPECT_EQ(tip, 6) << "the tip is the handle's centre column";

    const Rect sliders[] = {{64, 175, 189, 190}, {256, 175, 381, 190}, {448, 175, 573, 190}};
    const int tickRow = 194;
    for (const Rect& s : sliders) {
        // For the slider at 64..189 the centre is 126.5, so zoneL is lround(64.5) = 65. At -45
        // LUFS n is 0 and x is 65 + 6 = 71; at -5 LUFS n is 1 and x is 112 + 65 + 6 = 183.
        const float centre = float(s.l + s.r) / 2;
        const int zoneL = int(std::lround(centre - 62.0f));
        for (int lufs = -45; lufs <= -5; lufs += 5) {
            SCOPED_TRACE(testing::Message() << "slider at " << s.l << ", " << lufs << " LUFS");
            const double n = (lufs + 45) / 40.0;
            const int x = int(std::lround(112.0f * float(n) + float(zoneL))) + tip;
            const Pixel32 face = At(*bg, x - 2, tickRow);
            // The tick pixel's low byte must exceed that of the face two pixels left, and both
            // neighbours must equal the face, so the tick is one pixel wide.
            EXPECT_GT(At(*bg, x, tickRow) & 0xFF, face & 0xFF) << "tick at " << x;
            EXPECT_EQ(At(*bg, x - 1, tickRow), face);
            EXPECT_EQ(At(*bg, x + 1, tickRow), face);
        }
    }
}

// The knob caps are drawn at the well centres and turn their pointer about them.
TEST(EditorImages, KnobsSitInDarkWells) {
    Image bg = Load(100);
    for (int id : {102, 103}) {
        SCOPED_TRACE(id);
        Image knob = Load(id);
        ASSERT_NE(knob, nullptr);
        // Pointer half: a dot at the top middle.
        double sumX = 0, sumY = 0, weight = 0;
        // The left 48 columns hold the pointer: pixels whose low byte is above 200 are weighted by
        // alpha, and the centroid must be centred horizontally and lie in the upper third.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                if ((At(*knob, x, y) & 0xFF) > 200) {
                    sumX += (x + 0.5) * Alpha(*knob, x, y);
                    sumY += (y + 0.5) * Alpha(*knob, x, y);
                    weight += Alpha(*knob, x, y);
                }
        ASSERT_GT(weight, 0);
        EXPECT_NEAR(sumX / weight, 24.0, 0.1);
        EXPECT_LT(sumY / weight, 16.0);
        // Cap half: round and centred.
        EXPECT_EQ(Alpha(*knob, 48 + 24, 24), 255);
        EXPECT_EQ(Alpha(*knob, 48 + 24, 5), 255);
        EXPECT_EQ(Alpha(*knob, 48 + 24, 43), 255);
        EXPECT_EQ(Alpha(*knob, 48 + 1, 1), 0);
    }
    // Wells at least 48 pixels across, dark between the ticks of their rim.
    for (int cx : {223, 414}) {
        int light = 0;
        // Samples twelve directions at 15, 45, and on to 345 degrees around centre (cx, 155), out
        // to radius 24.5; bits 16 to 23 must never exceed 24.
        for (double r : {8.0, 16.0, 23.0, 24.5})
            for (int k = 0; k < 12; ++k) {
                const double a = (15 + 30 * k) * pi / 180;
                const int x = int(std::floor(cx + r * std::sin(a)));
                const int y = int(std::floor(155 - r * std::cos(a)));
                light += ((At(*bg, x, y) >> 16) & 0xFF) > 24;
            }
        EXPECT_EQ(light, 0) << "well at " << cx;
    }
}

} // namespace

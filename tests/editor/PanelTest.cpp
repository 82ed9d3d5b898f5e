// The band panels, the difference readouts and the message line, drawn through the
// windowless host.
#include "EditorFixture.h"

#include "editor/GRAPH.h"
#include "editor/cntrLabel.h"
#include "graphics/ITextControl.h"

#include <vector>

namespace {

constexpr int foot = 429; // the panels' scale foot
constexpr int lowShortTermX = 127;

} // namespace

// Rows of the low panel's short-term column that differ from the silent picture.
TEST_F(MeterEditorTest, BarHeightsFollowTheReadingsOnTheScale) {
    std::vector<Pixel32> silent;
    for (int y = 199; y < foot; ++y) {
        silent.push_back(PixelAt(lowShortTermX, y));
    }
    const struct {
        double lufs;
        int pixels; // as GRAPH computes them; -1 no bar
        int rows;   // rows drawn over the silent picture
    } cases[] = {
        {-160, -1, 0},    {-60.0, -1, 0},  {-59.99, 0, 0},  {-30.0, 106, 106},
        {-5.0, 194, 194}, {0.0, 212, 212}, {3.0, 212, 212},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Panel(0)->BarPixels(c.lufs), c.pixels) << c.lufs;
        SetReadings(0, c.lufs, -160);
        editor->Tick();
        int rows = 0;
        int highest = foot;
        for (int y = 199; y < foot; ++y) {
            if (PixelAt(lowShortTermX, y) != silent[y - 199]) {
                ++rows;
                highest = std::min(highest, y);
            }
        }
        EXPECT_EQ(rows, c.rows) << c.lufs;
        EXPECT_EQ(highest, foot - c.rows) << c.lufs;
    }
}

TEST_F(MeterEditorTest, TargetLineMarksTheTargetOnTheScale) {
    const struct {
        float target;
        int y; // -1: no line
    } cases[] = {{-5.0f, 235}, {-20.0f, 288}, {-45.0f, 376}, {0.0f, 217}, {-61.0f, -1}, {1.0f, -1}};
    for (const auto& c : cases) {
        meter->targetLufs[1] = c.target;
        editor->Tick();
        int found = -1;
        for (int y = 199; y <= foot; ++y) {
            const Pixel32 p = PixelAt(300, y);
            if (Channel(p, 16) > 150 && Channel(p, 8) < 60) {
                EXPECT_EQ(found, -1) << c.target << ": one red line only";
                found = y;
            }
        }
        EXPECT_EQ(found, c.y) << c.target;
    }
}

TEST_F(MeterEditorTest, ReadoutsShowTheDistanceFromTheTargetInItsColour) {
    const struct {
        int targetKind;
        double measured;
        const char* text; // null: blank
        int r, g, b;
    } cases[] = {
        {0, -13.2, "+0.80 lu", 255, 20, 20},    {0, -14.3, "-0.30 lu", 255, 255, 255},
        {0, -13.996, "0.00 lu", 255, 255, 255}, {0, -14.6, "-0.60 lu", 0, 255, 127},
        {1, -13.5, "+0.50 lu", 255, 255, 255},  {1, -14.5, "-0.50 lu", 0, 255, 127},
        {2, -100.0, "-86.00 lu", 0, 255, 127},  {2, -100.5, nullptr, 0, 0, 0},
        {0, -160.0, nullptr, 0, 0, 0},
    };
    SetParam(ParamLowTarget, -14.0);
    for (const auto& c : cases) {
        meter->targetKind = c.targetKind;
        SetReadings(0, -160, -160, c.targetKind == 1 ? c.measured : -160,
                    c.targetKind == 2 ? c.measured : -160);
        meter->bands[0].integratedMeanSquare = 0.0;
        if (c.targetKind == 0 && c.measured > -160) {
            SetIntegrated(0, c.measured);
        }
        char text[32] = "";
        Colour colour;
        const bool shown =
            cntrLabel::FormatDifference(c.measured, -14.0f, text, sizeof text, colour);
        EXPECT_EQ(shown, c.text != nullptr) << c.measured;
        if (shown) {
            EXPECT_STREQ(text, c.text) << c.measured;
            EXPECT_EQ(colour.R * 65536 + colour.G * 256 + colour.B, c.r * 65536 + c.g * 256 + c.b);
        }
        editor->Tick();
        // The panel converts the integrated value on its paint, the readout shows it on the
        // next; the text's core pixels have its colour exactly.
        editor->Tick();
        int coloured = 0;
        for (int y = 154; y < 172; ++y) {
            for (int x = 59; x < 194; ++x) {
                coloured += shown && Near(PixelAt(x, y), c.r, c.g, c.b, 0) ? 1 : 0;
                coloured += !shown && Near(PixelAt(x, y), 255, 255, 255, 40) ? 1 : 0;
            }
        }
        EXPECT_EQ(coloured > 0, shown) << c.measured;
    }
}

// Only grid, target line and labels: the rows of maxima and values and the bars' area between
// the lines show the background's own pixels.
TEST_F(MeterEditorTest, SilenceShowsOnlyGridTargetLineAndLabels) {
    SetReadings(2, -23.0, -20.0, -18.0, -17.0);
    SetIntegrated(2, -24.0);
    editor->Tick();
    meter->ResetAllBands();
    editor->Tick();
    BitmapRef background = editor->LoadBitmap(100, "img/bg.png", 1);
    ASSERT_NE(background.bitmap, nullptr);
    auto backgroundAt = [&](int x, int y) {
        return background.bitmap->Pixels()[y * background.bitmap->RowSpan() + x] | 0xFF000000u;
    };
    const GRAPH* panel = Panel(2);
    int labelPixels = 0;
    for (int y = panel->drawRect.T; y < panel->drawRect.B; ++y) {
        const bool gridRow = y == 217 || y == 235 || y == 253 || y == 270 || y == 288 || y == 306 ||
                             y == 323 || y == 341 || y == 359 || y == 376 || y == 394 || y == 412 ||
                             y == 429;
        for (int x = panel->drawRect.L + 1; x < panel->drawRect.R - 1; ++x) {
            const bool labelRow = y > foot + 1 && y < 445;
            if (labelRow) {
                labelPixels += PixelAt(x, y) != backgroundAt(x, y) ? 1 : 0;
            } else if (!gridRow && std::abs(y - 288) > 1) {
                ASSERT_EQ(PixelAt(x, y), backgroundAt(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(labelPixels, 100);
}

// The panel writes its hover text while painting, after the message line has painted in the
// same pass: the text is on screen one tick later.
TEST_F(MeterEditorTest, PanelHoverTextReachesTheMessageLineOnTheNextTick) {
    Hover(184, 445); // the low band's momentary label and value: x 158..210, y 431..459
    editor->Tick();
    EXPECT_EQ(MessageShown(), "Low Momentary Lufs");
    EXPECT_TRUE(MessageControl()->NeedsPaint());
    std::vector<Pixel32> line;
    for (int x = 20; x < 200; ++x) {
        line.push_back(PixelAt(x, 118));
    }
    editor->Tick();
    int changed = 0;
    for (int x = 20; x < 200; ++x) {
        changed += PixelAt(x, 118) != line[x - 20] ? 1 : 0;
    }
    EXPECT_GT(changed, 0);

    const struct {
        int x, y;
        const char* text;
    } cases[] = {
        {600 - 30, 450, "High Momentary Lufs"},
        {231 + 5 + 26, 440, "Middle Integrated Lufs"},
        {231 + 62 + 26, 452, "Middle Short Term Lufs"},
        {423 + 62 + 26, 205, "High Maximum Short Term Lufs"},
        {39 + 119 + 26, 205, "Low Maximum Momentary Lufs"},
    };
    SetReadings(2, -20, -20, -18, -17);
    SetReadings(0, -20, -20, -18, -17);
    for (const auto& c : cases) {
        Hover(c.x, c.y);
        editor->Tick();
        EXPECT_EQ(MessageShown(), c.text) << c.x << "," << c.y;
    }
    // An empty maximum row says nothing.
    meter->ShowMessage("");
    Hover(231 + 62 + 26, 205);
    editor->Tick();
    EXPECT_EQ(MessageShown(), "");
}

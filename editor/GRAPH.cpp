/*
 * Draws one band's loudness panel. Each Paint draws the grid and target line, then the integrated
 * column, then the short-term and momentary columns with their bars, labels, values and maxima.
 * HandleHover stores the mouse position and HandleHoverEnd clears it to -1. Paint tests that
 * position to pick a description, prefixes it with the band name and sends it to the meter's
 * message line. Readings come from the meter's BandLoudness through relaxed atomic loads. Paint
 * also writes the integrated value back into the meter and carries out any pending reset first.
 */
#include "editor/GRAPH.h"

#include "CLS_QUORVEL.h"
#include "framework/Rounding.h"
#include "graphics/IGraphics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float perDb = 0.016666668f; // 1/60 as the scale's single-precision factor
const Colour gridColour{50, 255, 255, 255};
const Colour targetColour{200, 255, 0, 0};
const Colour integratedColour{240, 255, 127, 0};
const Colour shortTermColour{240, 0, 220, 180};
const Colour momentaryColour{240, 190, 190, 190};
const Colour maximumColour{240, 190, 190, 190};

// "Middle " and "Maximum Short Term Lufs" are the longest pieces of a hover message.
constexpr int hoverTextSize = 48;

// Only bands 0 and 1 are named explicitly; any other number reads as High. Each name ends in a
// space so it joins the hover text directly.
const char* BandName(int band) {
    return band == 0 ? "Low " : band == 1 ? "Middle " : "High ";
}

} // namespace

// barHeight depends on valueRowHeight and labelAreaHeight already holding their defaults, which
// holds because the header declares them before it. For the editor's 262-pixel-tall panels it is
// 262 - 18 - 32 = 212.
GRAPH::GRAPH(IEffectBase* plugin, const Rect& rect, int band)
    : IControl(plugin, rect), band(band),
      barHeight(rect.B - rect.T - valueRowHeight - labelAreaHeight),
      labelText(MakeTextStyle("Arial", 14, integratedColour, 1, 1)),
      valueText(MakeTextStyle("Arial", 14, integratedColour, 0, 1)) {}

void GRAPH::HandleHover(int x, int y, const MouseMods*) {
    hoverX = x;
    hoverY = y;
}

void GRAPH::HandleHoverEnd() {
    hoverX = hoverY = -1;
}

// The negated comparison returns -1 both for values at or below the scale minimum and for NaN.
// Otherwise the fraction of the 60 dB range is capped at 1 and scaled to barHeight. Example with
// barHeight 212: -30 LUFS gives 0.5, which is 106 pixels, and +5 LUFS is capped at 212.
int GRAPH::BarPixels(double lufs) const {
    if (!(lufs > scaleMinLufs)) {
        return -1;
    }
    const float f = std::min(static_cast<float>(lufs - scaleMinLufs) * perDb, 1.0f);
    return RoundHalfAway(f * static_cast<float>(barHeight));
}

// Unlike BarPixels, this does not cap: a position that rounds outside 0..barHeight gives -1, so no
// line is drawn. Example with barHeight 212: -23 LUFS gives 37 * 212 / 60 = 130.7, rounded to 131.
int GRAPH::TargetPixels(float targetLufs) const {
    const float p =
        (targetLufs - static_cast<float>(scaleMinLufs)) * static_cast<float>(barHeight) * perDb;
    const int pixels = RoundHalfAway(p);
    return pixels >= 0 && pixels <= barHeight ? pixels : -1;
}

// Runs from two pixels under the scale foot to the middle of the label area; ValueRow fills the
// lower half beneath it.
Rect GRAPH::LabelRow(int x) const {
    return Rect{x, ScaleFoot() + 2, x + columnWidth, drawRect.B - labelAreaHeight / 2};
}

Rect GRAPH::ValueRow(int x) const {
    return Rect{x, drawRect.B - labelAreaHeight / 2 + 2, x + columnWidth, drawRect.B};
}

// A column's hover zone is its label and value rows below the foot, not the bar. The bounds are
// inclusive, and the -1 left by HandleHoverEnd matches no column at non-negative positions.
bool GRAPH::HoverInColumn(int x) const {
    return hoverX >= x && hoverX <= x + columnWidth && hoverY >= ScaleFoot() + 2 &&
           hoverY <= drawRect.B - 2;
}

// The top valueRowHeight pixels of the panel, where the maxima are written.
bool GRAPH::HoverInMaximumRow(int x) const {
    return hoverX >= x && hoverX <= x + columnWidth && hoverY >= drawRect.T &&
           hoverY <= drawRect.T + valueRowHeight;
}

void GRAPH::DrawGrid(IGraphics* graphics) {
    const int step = (drawRect.B - drawRect.T - labelAreaHeight - valueRowHeight) * 5;
    const float l = static_cast<float>(drawRect.L);
    const float r = static_cast<float>(drawRect.R);
    for (int k = 0; k <= 12; ++k) {
        const float y = static_cast<float>(ScaleFoot() - k * step / 60);
        graphics->DrawLine(gridColour, l, y, r, y, nullptr, true);
    }
    // Only reached from Paint after its null check, so meterSource is set here.
    const int p = TargetPixels(meterSource->targetLufs[band]);
    if (p >= 0) {
        const float y = static_cast<float>(ScaleFoot() - p);
        graphics->DrawLine(targetColour, l, y, r, y, nullptr, true);
    }
}

void GRAPH::DrawBar(IGraphics* graphics, int x, double lufs, const Colour& colour) {
    const int h = BarPixels(lufs);
    if (h >= 0) {
        graphics->FillRect(colour, Rect{x, ScaleFoot() - h, x + columnWidth, ScaleFoot()}, nullptr);
    }
}

// Values at or below the meter's floor, or NaN, leave their row blank. The shared valueText style
// is recoloured before each draw because every column uses that one style.
void GRAPH::DrawValue(IGraphics* graphics, const Rect& r, double lufs, const Colour& colour) {
    if (!(lufs > BandLoudness::floorLufs)) {
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f lu", lufs);
    valueText.colour = colour;
    graphics->DrawText(valueText, text, r);
}

// Describes the short-term and momentary columns so one loop can draw both. colour refers to the
// namespace-level constants, which outlive the array.
struct GRAPH::Column {
    const std::atomic<double>* reading;
    const std::atomic<double>* maximum;
    const Colour& colour;
    const char* label;
    const char* hoverText;
    const char* maximumHoverText;
};

bool GRAPH::Paint(IGraphics* graphics) {
    if (meterSource == nullptr) {
        return false;
    }
    CLS_QUORVEL& meter = *meterSource;
    DrawGrid(graphics);
    // The reset runs before the readings are taken, so this paint already shows the cleared
    // values. Whichever panel paints first performs the reset and clears the flag, so the other
    // panels see it false.
    if (meter.resetRequested) {
        meter.ResetAllBands();
        meter.resetRequested = false;
    }
    const BandLoudness& readings = meter.bands[band];
    const double integrated = readings.IntegratedLufs();
    // The stored value is refreshed only when this panel paints.
    meter.integratedLufs[band] = integrated;

    // Stays null when the mouse is over no zone; the message line then keeps its previous text.
    const char* hoverText = nullptr;
    int x = ColumnLeft(0);
    DrawValue(graphics, ValueRow(x), integrated, integratedColour);
    labelText.colour = integratedColour;
    graphics->DrawText(labelText, "LUFS-I", LabelRow(x));
    if (HoverInColumn(x)) {
        hoverText = "Integrated Lufs";
    }
    DrawBar(graphics, x, integrated, integratedColour);

    const Column columns[] = {
        {&readings.shortTermLufs, &readings.maxShortTermLufs, shortTermColour, "LUFS-S",
         "Short Term Lufs", "Maximum Short Term Lufs"},
        {&readings.momentaryLufs, &readings.maxMomentaryLufs, momentaryColour, "LUFS-M",
         "Momentary Lufs", "Maximum Momentary Lufs"},
    };
    for (const Column& column : columns) {
        // x advances before drawing, so the loop's two passes land on ColumnLeft(1) and
        // ColumnLeft(2).
        x += columnWidth + columnGap;
        const double maximum = column.maximum->load(std::memory_order_relaxed);
        // A maximum is drawn, and its row reacts to hover, only once it rises above the floor.
        if (maximum > BandLoudness::floorLufs) {
            DrawValue(graphics, Rect{x, drawRect.T, x + columnWidth, drawRect.T + valueRowHeight},
                      maximum, maximumColour);
            if (HoverInMaximumRow(x)) {
                hoverText = column.maximumHoverText;
            }
        }
        const double reading = column.reading->load(std::memory_order_relaxed);
        DrawBar(graphics, x, reading, column.colour);
        labelText.colour = column.colour;
        graphics->DrawText(labelText, column.label, LabelRow(x));
        if (HoverInColumn(x)) {
            hoverText = column.hoverText;
        }
        DrawValue(graphics, ValueRow(x), reading, column.colour);
    }

    if (hoverText != nullptr) {
        char message[hoverTextSize];
        // The band name and the description are joined into one message; snprintf truncates
        // anything beyond the buffer.
        std::snprintf(message, sizeof message, "%s%s", BandName(band), hoverText);
        meter.ShowMessage(message);
    }
    return true;
}

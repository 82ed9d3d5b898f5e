/*
 * Draws one band's distance from its target, in the colour FormatDifference picks, reading the
 * meter through meterSource on each paint; the meter's targetKind decides which reading is
 * compared.
 */
#include "editor/cntrLabel.h"

#include "CLS_QUORVEL.h"
#include "graphics/IGraphics.h"

#include <cmath>
#include <cstdio>

namespace {

const Colour tooLoud{255, 255, 20, 20};
const Colour onTarget{255, 255, 255, 255};
const Colour tooQuiet{255, 0, 255, 127};

// targetKind 0 compares the integrated loudness, 1 the band's largest short-term reading, and any
// other value its largest momentary one.
double ComparedReading(const CLS_QUORVEL& meter, int band) {
    switch (meter.targetKind.load(std::memory_order_relaxed)) {
    case 0:
        return meter.integratedLufs[band];
    case 1:
        return meter.bands[band].maxShortTermLufs.load(std::memory_order_relaxed);
    default:
        return meter.bands[band].maxMomentaryLufs.load(std::memory_order_relaxed);
    }
}

} // namespace

cntrLabel::cntrLabel(IEffectBase* plugin, const Rect& rect, int band)
    : IControl(plugin, rect), band(band), readoutText(MakeTextStyle("Arial", 16, onTarget, 1, 1)) {}

bool cntrLabel::FormatDifference(double m, float t, char* text, int size, Colour& colour) {
    // The comparison is negated so that a NaN reading also leaves the readout blank.
    if (!(m >= -100.0)) {
        return false; // no reading, or not a number
    }
    const double d = m - static_cast<double>(t);
    const size_t n = static_cast<size_t>(size);
    // With a target of -23, a reading of -22.3 gives d = 0.70, which is above -22.5, so it shows
    // "+0.70 lu" in red.
    if (m > static_cast<double>(t + 0.5f)) {
        std::snprintf(text, n, "+%.2f lu", d);
        colour = tooLoud;
    } else if (m > static_cast<double>(t - 0.5f)) {
        // Within half a unit a difference that rounds to zero shows unsigned.
        if (std::fabs(d) < 0.005) {
            // For example, -23.003 against -23 shows "0.00 lu" instead of "-0.00 lu".
            std::snprintf(text, n, "%.2f lu", std::fabs(d));
        } else {
            std::snprintf(text, n, d > 0.0 ? "+%.2f lu" : "%.2f lu", d);
        }
        colour = onTarget;
    } else {
        std::snprintf(text, n, "%.2f lu", d);
        colour = tooQuiet;
    }
    return true;
}

bool cntrLabel::Paint(IGraphics* graphics) {
    if (meterSource == nullptr) {
        return false;
    }
    const double m = ComparedReading(*meterSource, band);
    char text[32];
    // The chosen colour is written straight into readoutText so DrawText uses it; a blank readout
    // returns true without drawing.
    if (!FormatDifference(m, meterSource->targetLufs[band], text, sizeof text,
                          readoutText.colour)) {
        return true;
    }
    return graphics->DrawText(readoutText, text, drawRect);
}

#include "meter/PeakMeter.h"

#include "analysis/AnalysisKernel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.141592653589793;
constexpr int prototypeTaps = 49; // the interpolating low-pass, a Hann-windowed sinc
constexpr int stretch = 64;       // frames whose peak bound is checked at once

double Measurable(double x) {
    return std::fabs(x) <= maxMeasurableSample ? x : 0.0;
}

std::optional<double> Decibels(double magnitude) {
    if (!(magnitude > 0.0)) {
        return std::nullopt;
    }
    return 20.0 * std::log10(magnitude);
}

} // namespace

PeakMeter::PeakMeter(double sampleRate)
    : factor(sampleRate < 96000.0    ? 4
             : sampleRate < 192000.0 ? 2
                                     : 1) {
    if (factor == 1) {
        return;
    }
    // Phase p of output n interpolates between input n - taps / 2 and the next one, at p /
    // factor; the first phase is the input itself (the sinc's zeros), measured as the sample
    // peak.
    taps = (prototypeTaps - 1) / factor;
    const int phases = factor - 1;
    coefficients.assign(static_cast<size_t>(taps * phases), 0.0);
    const double centre = (prototypeTaps - 1) / 2.0;
    for (int p = 1; p < factor; ++p) {
        double gain = 0.0;
        for (int t = 0; t < taps; ++t) {
            const int j = t * factor + p;
            const double m = (j - centre) / factor;
            const double window = 0.5 * (1.0 - std::cos(2.0 * pi * j / (prototypeTaps - 1)));
            const double c = std::sin(pi * m) / (pi * m) * window;
            // Newest sample first: tap t weighs the input taps - 1 - t places back.
            coefficients[static_cast<size_t>((taps - 1 - t) * phases + p - 1)] = c;
            gain += std::fabs(c);
        }
        phaseGain = std::max(phaseGain, gain);
    }
    for (std::vector<double>& h : history) {
        h.assign(static_cast<size_t>(taps - 1), 0.0);
    }
}

void PeakMeter::Add(const double* left, const double* right, int frames) {
    const double* inputs[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        const double* in = inputs[c];
        double peak = samplePeak;
        for (int i = 0; i < frames; ++i) {
            peak = std::max(peak, std::fabs(Measurable(in[i])));
        }
        samplePeak = peak;
        if (factor == 1) {
            continue;
        }
        std::vector<double>& h = history[c];
        const size_t kept = static_cast<size_t>(taps - 1);
        h.resize(kept + static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            h[kept + static_cast<size_t>(i)] = Measurable(in[i]);
        }
        InterpolateChannel(h.data(), frames);
        std::copy(h.end() - static_cast<std::ptrdiff_t>(kept), h.end(), h.begin());
        h.resize(kept);
    }
    truePeak = std::max(truePeak, samplePeak);
}

void PeakMeter::InterpolateChannel(const double* h, int frames) {
    const int phases = factor - 1;
    for (int start = 0; start < frames; start += stretch) {
        const int end = std::min(frames, start + stretch);
        // No interpolated value of these frames can exceed the largest sample in their
        // windows times the phases' gain: skip them when that cannot raise the peak.
        double bound = 0.0;
        for (int i = start; i < end + taps - 1; ++i) {
            bound = std::max(bound, std::fabs(h[i]));
        }
        if (bound * phaseGain <= truePeak) {
            continue;
        }
        double peak = truePeak;
        for (int i = start; i < end; ++i) {
            double sums[3] = {0.0, 0.0, 0.0};
            for (int t = 0; t < taps; ++t) {
                const double x = h[i + t];
                const double* c = &coefficients[static_cast<size_t>(t * phases)];
                for (int p = 0; p < phases; ++p) {
                    sums[p] += x * c[p];
                }
            }
            for (int p = 0; p < phases; ++p) {
                peak = std::max(peak, std::fabs(sums[p]));
            }
        }
        truePeak = peak;
    }
}

std::optional<double> PeakMeter::SamplePeakDb() const {
    return Decibels(samplePeak);
}

std::optional<double> PeakMeter::TruePeakDb() const {
    return Decibels(truePeak);
}

#include "meter/PeakMeter.h"

#include "analysis/AnalysisKernel.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace {

constexpr double pi = 3.141592653589793;
constexpr int prototypeTaps = 49; // the interpolating low-pass, a Hann-windowed sinc
constexpr int stretch = 64;       // frames whose peak bound is checked at once

// x[0, n) into to, samples beyond maxMeasurableSample and NaN as 0; two at a time.
void CopyMeasurable(const double* x, double* to, int n) {
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    const __m128d limit = _mm_set1_pd(maxMeasurableSample);
    int i = 0;
    for (; i + 2 <= n; i += 2) {
        const __m128d v = _mm_loadu_pd(x + i);
        _mm_storeu_pd(to + i, _mm_and_pd(v, _mm_cmple_pd(_mm_and_pd(v, magnitude), limit)));
    }
    for (; i < n; ++i) {
        to[i] = std::fabs(x[i]) <= maxMeasurableSample ? x[i] : 0.0;
    }
}

struct Extreme {
    double largest;  // magnitude
    double steepest; // magnitude of the step from one sample to the next
};

// Of the samples x[first, last) (first < last), two at a time in SSE2 lanes (x86-64's
// baseline): the step into x[i] is x[i] - x[i - 1] for i > first.
Extreme Extremes(const double* x, int first, int last) {
    const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff));
    __m128d largest = _mm_setzero_pd(), steepest = _mm_setzero_pd();
    int i = first + 1;
    for (; i + 2 <= last; i += 2) {
        const __m128d now = _mm_loadu_pd(x + i);
        const __m128d before = _mm_loadu_pd(x + i - 1);
        largest = _mm_max_pd(largest, _mm_and_pd(now, magnitude));
        steepest = _mm_max_pd(steepest, _mm_and_pd(_mm_sub_pd(now, before), magnitude));
    }
    double lanes[2], steps[2];
    _mm_storeu_pd(lanes, largest);
    _mm_storeu_pd(steps, steepest);
    Extreme e{std::max({lanes[0], lanes[1], std::fabs(x[first])}), std::max(steps[0], steps[1])};
    for (; i < last; ++i) {
        e.largest = std::max(e.largest, std::fabs(x[i]));
        e.steepest = std::max(e.steepest, std::fabs(x[i] - x[i - 1]));
    }
    return e;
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
        taps = 1; // the samples alone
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
        std::vector<double> phase(static_cast<size_t>(taps));
        for (int t = 0; t < taps; ++t) {
            const int j = t * factor + p;
            const double m = (j - centre) / factor;
            const double window = 0.5 * (1.0 - std::cos(2.0 * pi * j / (prototypeTaps - 1)));
            phase[static_cast<size_t>(t)] = std::sin(pi * m) / (pi * m) * window;
            // Newest sample first: tap t weighs the input taps - 1 - t places back.
            coefficients[static_cast<size_t>((taps - 1 - t) * phases + p - 1)] =
                phase[static_cast<size_t>(t)];
        }
        // Around any tap c: y = G x[c] + sum over the steps d between neighbouring samples of
        // d times the partial sum of the coefficients beyond it on its side of c; the smallest
        // sum of those partial sums' magnitudes bounds the steps' share.
        double dc = 0.0;
        for (const double c : phase) {
            dc += c;
        }
        double slope = HUGE_VAL;
        for (int c = 0; c < taps; ++c) {
            double sum = 0.0, partial = 0.0;
            for (int u = 0; u < c; ++u) {
                partial += phase[static_cast<size_t>(u)];
                sum += std::fabs(partial);
            }
            partial = 0.0;
            for (int u = taps - 1; u > c; --u) {
                partial += phase[static_cast<size_t>(u)];
                sum += std::fabs(partial);
            }
            slope = std::min(slope, sum);
        }
        dcGain = std::max(dcGain, std::fabs(dc));
        slopeGain = std::max(slopeGain, slope);
    }
    for (std::vector<double>& h : history) {
        h.assign(static_cast<size_t>(taps - 1), 0.0);
    }
}

void PeakMeter::Add(const double* left, const double* right, int frames) {
    const double* inputs[2] = {left, right};
    for (int c = 0; c < 2; ++c) {
        const double* in = inputs[c];
        std::vector<double>& h = history[c];
        const size_t kept = static_cast<size_t>(taps - 1);
        const size_t used = kept + static_cast<size_t>(std::max(frames, 0));
        if (h.size() < used) {
            h.resize(used);
        }
        CopyMeasurable(in, h.data() + kept, frames);
        InterpolateChannel(h.data(), frames);
        std::copy(h.begin() + static_cast<std::ptrdiff_t>(used - kept),
                  h.begin() + static_cast<std::ptrdiff_t>(used), h.begin());
    }
    truePeak = std::max(truePeak, samplePeak);
}

// The windows of the frames cover every sample of the history, the new ones among them: their
// largest magnitudes make the sample peak.
void PeakMeter::InterpolateChannel(const double* h, int frames) {
    const int phases = factor - 1;
    for (int start = 0; start < frames; start += stretch) {
        const int end = std::min(frames, start + stretch);
        // No interpolated value of these frames can exceed what their windows' largest sample
        // and largest step allow: skip them when that cannot raise the peak.
        const auto [largest, steepest] = Extremes(h, start, end + taps - 1);
        samplePeak = std::max(samplePeak, largest);
        if (largest * dcGain + steepest * slopeGain <= truePeak) {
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

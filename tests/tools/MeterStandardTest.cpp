// The full band, the loudness ranges and the peaks of quorvel-meter against libebur128, the
// reference implementation of the same standard measures, on generated stereo signals.
#include "meter/DemoProgramme.h"
#include "meter/MeterRun.h"
#include "meter/PeakMeter.h"

#include "analysis/BandSplit.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 4800; // 100 ms
constexpr double kPi = 3.14159265358979323846;

struct Stereo {
    std::vector<double> left, right;

    void Append(double seconds, const std::function<double(long n, int channel)>& sample) {
        const long start = static_cast<long>(left.size());
        for (long n = 0; n < std::lround(seconds * kRate); ++n) {
            left.push_back(sample(start + n, 0));
            right.push_back(sample(start + n, 1));
        }
    }
};

std::function<double(long, int)> Sine(double dbfs, double hz, double phase = 0.0) {
    const double peak = std::pow(10.0, dbfs / 20.0);
    return [=](long n, int) { return peak * std::sin(2.0 * kPi * hz * n / kRate + phase); };
}

// Independent pink-ish noise in each channel (three one-pole sections over white noise).
std::function<double(long, int)> PinkNoise(double gain) {
    struct State {
        unsigned long long seed = 88172645463325252ull;
        double b[2][3] = {};
    };
    auto state = std::make_shared<State>();
    return [=](long, int c) {
        State& s = *state;
        s.seed ^= s.seed << 13;
        s.seed ^= s.seed >> 7;
        s.seed ^= s.seed << 17;
        const double w = static_cast<double>(s.seed >> 11) * 0x1.0p-52 - 1.0;
        double* b = s.b[c];
        b[0] = 0.99765 * b[0] + w * 0.0990460;
        b[1] = 0.96300 * b[1] + w * 0.2965164;
        b[2] = 0.57000 * b[2] + w * 1.0526913;
        return gain * (b[0] + b[1] + b[2] + w * 0.1848);
    };
}

std::function<double(long, int)> Silence() {
    return [](long, int) { return 0.0; };
}

// What libebur128 reads of a stereo signal: its maxima taken every 100 ms once the windows are
// full, as the meter's.
struct Reference {
    double integrated, maxMomentary = -HUGE_VAL, maxShortTerm = -HUGE_VAL, range;
    double samplePeak = 0.0, truePeak = 0.0;
};

Reference Measure(const Stereo& signal) {
    ebur128_state* state =
        ebur128_init(2, static_cast<unsigned long>(kRate),
                     EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_M | EBUR128_MODE_LRA |
                         EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
    Reference r{};
    r.maxMomentary = r.maxShortTerm = -HUGE_VAL;
    std::vector<double> frames(2 * kBlock);
    for (size_t block = 1; block * kBlock <= signal.left.size(); ++block) {
        for (int i = 0; i < kBlock; ++i) {
            frames[2 * i] = signal.left[(block - 1) * kBlock + i];
            frames[2 * i + 1] = signal.right[(block - 1) * kBlock + i];
        }
        ebur128_add_frames_double(state, frames.data(), kBlock);
        double value;
        if (block >= 4 && ebur128_loudness_momentary(state, &value) == EBUR128_SUCCESS) {
            r.maxMomentary = std::max(r.maxMomentary, value);
        }
        if (block >= 30 && ebur128_loudness_shortterm(state, &value) == EBUR128_SUCCESS) {
            r.maxShortTerm = std::max(r.maxShortTerm, value);
        }
    }
    ebur128_loudness_global(state, &r.integrated);
    ebur128_loudness_range(state, &r.range);
    for (unsigned c = 0; c < 2; ++c) {
        double peak;
        ebur128_sample_peak(state, c, &peak);
        r.samplePeak = std::max(r.samplePeak, peak);
        ebur128_true_peak(state, c, &peak);
        r.truePeak = std::max(r.truePeak, peak);
    }
    ebur128_destroy(&state);
    return r;
}

FileReport MeterReport(const Stereo& signal) {
    MemorySource source(kRate, signal.left, signal.right);
    MeterOptions options;
    options.blockFrames = 1000;
    return MeasureSource("signal", source, options, nullptr);
}

// The three bands of the signal, split by the crossover of a meter plug-in set as the command
// line sets it.
std::vector<Stereo> SplitBands(const Stereo& signal) {
    auto plugin = CreateMeterPlugin(MeterOptions());
    plugin->SetupProcessing(kRate, kBlock);
    plugin->processingStarted = true;
    plugin->ResetProcessing(); // designs the crossover for the rate
    std::vector<Stereo> bands(3);
    for (size_t n = 0; n < signal.left.size(); ++n) {
        const StereoBands split =
            SplitStereoSample(plugin->lowSplit, plugin->highSplit, plugin->split24dB,
                              signal.left[n], signal.right[n]);
        const double* parts[3] = {split.low, split.middle, split.high};
        for (int b = 0; b < 3; ++b) {
            bands[b].left.push_back(parts[b][0]);
            bands[b].right.push_back(parts[b][1]);
        }
    }
    return bands;
}

double Db(double magnitude) {
    return 20.0 * std::log10(magnitude);
}

} // namespace

TEST(MeterStandard, FullBandRangeAndPeaksAgreeWithLibebur128) {
    // The loudness range reads the short-term windows every 100 ms, libebur128 every second:
    // they agree where the percentiles fall on steady stretches; on a programme that keeps
    // moving they differ by the windows libebur128 leaves out.
    struct Case {
        const char* name;
        Stereo signal;
        double rangeTolerance;
    };
    Case cases[] = {{"sine -20 dBFS 5 s", {}, 0.05},   {"pink noise", {}, 0.05},
                    {"tone, silence, tone", {}, 0.05}, {"6-to-1 step", {}, 0.05},
                    {"inter-sample peaks", {}, 0.05},  {"demo programme", {}, 0.1}};
    cases[0].signal.Append(5.0, Sine(-20.0, 1000.0));
    cases[1].signal.Append(20.0, PinkNoise(0.3));
    cases[2].signal.Append(20.0, Sine(-20.0, 1000.0));
    cases[2].signal.Append(5.0, Silence());
    cases[2].signal.Append(20.0, Sine(-26.0, 440.0));
    cases[3].signal.Append(20.0, Sine(-20.0 - Db(6.0), 1000.0));
    cases[3].signal.Append(40.0, Sine(-20.0, 1000.0));
    // A quarter of the rate at 45 degrees: every sample at 0.707 of the peak between them.
    cases[4].signal.Append(5.0, Sine(-6.0, kRate / 4.0, kPi / 4.0));
    MemorySource demo = MakeDemoProgramme();
    cases[5].signal.left.resize(static_cast<size_t>(demo.Frames()));
    cases[5].signal.right.resize(static_cast<size_t>(demo.Frames()));
    demo.Read(cases[5].signal.left.data(), cases[5].signal.right.data(),
              static_cast<int>(demo.Frames()));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reference reference = Measure(c.signal);
        const BandReport full = MeterReport(c.signal).bands[3];
        ASSERT_TRUE(full.integrated && full.maxMomentary && full.maxShortTerm);
        EXPECT_NEAR(*full.integrated, reference.integrated, 0.01);
        EXPECT_NEAR(*full.maxMomentary, reference.maxMomentary, 0.01);
        EXPECT_NEAR(*full.maxShortTerm, reference.maxShortTerm, 0.01);
        ASSERT_TRUE(full.loudnessRange && full.samplePeak && full.truePeak);
        EXPECT_NEAR(*full.loudnessRange, reference.range, c.rangeTolerance);
        EXPECT_NEAR(*full.samplePeak, Db(reference.samplePeak), 1e-9);
        EXPECT_NEAR(*full.truePeak, Db(reference.truePeak), 0.1);
        testing::Test::RecordProperty(
            c.name, "I " + std::to_string(*full.integrated - reference.integrated) + " M " +
                        std::to_string(*full.maxMomentary - reference.maxMomentary) + " S " +
                        std::to_string(*full.maxShortTerm - reference.maxShortTerm) + " LRA " +
                        std::to_string(*full.loudnessRange - reference.range) + " TP " +
                        std::to_string(*full.truePeak - Db(reference.truePeak)));
    }

    // What the signals fix whatever the meter. The loudness offset makes a 997 Hz sine read its
    // level; 1 kHz weighs 0.007 dB more (both meters read -19.993).
    Stereo sine997;
    sine997.Append(5.0, Sine(-20.0, 997.0));
    EXPECT_NEAR(*MeterReport(sine997).bands[3].integrated, -20.0, 0.001);
    const BandReport step = MeterReport(cases[3].signal).bands[3];
    EXPECT_NEAR(*step.loudnessRange, Db(6.0), 0.01);
    const BandReport peaks = MeterReport(cases[4].signal).bands[3];
    EXPECT_NEAR(*peaks.samplePeak, -6.0 - Db(std::sqrt(2.0)), 1e-6);
    // The interpolator's passband reads a quarter of the rate 0.1 dB high, as libebur128's does.
    EXPECT_NEAR(*peaks.truePeak, -6.0, 0.15);
}

// Each band's range is that of its crossover output, measured as the full band's.
TEST(MeterStandard, BandRangesAgreeWithLibebur128OnTheCrossoverOutputs) {
    Stereo signal;
    // The low band steps up, the middle one stays, the high one steps down, with 3 s of silence
    // for the bands' silence hold.
    const auto bass = Sine(-20.0, 80.0);
    const auto voice = Sine(-24.0, 700.0);
    const auto hiss = PinkNoise(0.02);
    signal.Append(60.0, [&](long n, int c) {
        const double t = n / kRate;
        const double bassGain = t < 20.0 ? 1.0 / 6.0 : 1.0;
        const double hissGain = t < 40.0 ? 1.0 : 0.25;
        return bassGain * bass(n, c) + voice(n, c) + hissGain * hiss(n, c);
    });
    signal.Append(3.0, Silence());
    signal.Append(20.0, [&](long n, int c) { return bass(n, c) + voice(n, c) + hiss(n, c); });
    const FileReport report = MeterReport(signal);
    const std::vector<Stereo> bands = SplitBands(signal);
    for (int b = 0; b < 3; ++b) {
        SCOPED_TRACE(report.bands[b].band);
        ASSERT_TRUE(report.bands[b].loudnessRange);
        const double reference = Measure(bands[b]).range;
        EXPECT_NEAR(*report.bands[b].loudnessRange, reference, 0.05);
        testing::Test::RecordProperty(report.bands[b].band,
                                      std::to_string(*report.bands[b].loudnessRange - reference));
        EXPECT_FALSE(report.bands[b].truePeak);
    }
}

// Oversampled 4 times, twice and not at all, fed in pieces of every size: a quarter-rate sine
// at 45 degrees in the left channel, bursts of white noise in the right.
TEST(MeterStandard, TruePeakAgreesWithLibebur128AtEveryRate) {
    for (const double rate : {44100.0, 96000.0, 192000.0}) {
        SCOPED_TRACE(rate);
        const int frames = static_cast<int>(rate);
        std::vector<double> left(frames), right(frames), interleaved(2 * frames);
        unsigned noise = 1;
        for (int n = 0; n < frames; ++n) {
            left[n] = 0.5 * std::sin(kPi / 2.0 * n + kPi / 4.0);
            noise = noise * 1664525u + 1013904223u;
            right[n] = n % 20000 < 2000 ? 0.6 * (noise / 2147483648.0 - 1.0) : 0.0;
            interleaved[2 * n] = left[n];
            interleaved[2 * n + 1] = right[n];
        }
        PeakMeter meter(rate);
        const int pieces[] = {1, 7, 4800, 333, 64, 65};
        for (int at = 0, k = 0; at < frames; ++k) {
            const int n = std::min(pieces[k % 6], frames - at);
            meter.Add(&left[at], &right[at], n);
            at += n;
        }
        ebur128_state* state = ebur128_init(2, static_cast<unsigned long>(rate),
                                            EBUR128_MODE_SAMPLE_PEAK | EBUR128_MODE_TRUE_PEAK);
        ebur128_add_frames_double(state, interleaved.data(), static_cast<size_t>(frames));
        double samplePeak = 0.0, truePeak = 0.0;
        for (unsigned c = 0; c < 2; ++c) {
            double peak;
            ebur128_sample_peak(state, c, &peak);
            samplePeak = std::max(samplePeak, peak);
            ebur128_true_peak(state, c, &peak);
            truePeak = std::max(truePeak, peak);
        }
        ebur128_destroy(&state);
        EXPECT_NEAR(*meter.SamplePeakDb(), Db(samplePeak), 1e-9);
        EXPECT_NEAR(*meter.TruePeakDb(), Db(truePeak), 0.1);
        testing::Test::RecordProperty(std::to_string(static_cast<int>(rate)) + " TP",
                                      std::to_string(*meter.TruePeakDb() - Db(truePeak)));
    }
}

// The vector analysis paths against the per-sample reference, through the whole plug-in.
#include "MeterHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr double floorLufs = BandLoudness::floorLufs;

// Restores the process's path after each test.
class AnalysisPaths : public ::testing::Test {
protected:
    void TearDown() override { UseAnalysisPath(FastestAnalysisPath()); }
};

struct PathCase {
    double rate;
    bool split24dB;
    int block;
    bool mono;
    int cornerHz = 0; // both crossover frequencies; 0 keeps the defaults
};

// Noise with a level step, a NaN, samples beyond +60 dBFS and a burst of DC at +12 dBFS that
// drives the crossover against its clamp, then 0.7 s of digital silence (the hold begins and
// ends inside host blocks), then noise again.
std::vector<Signal> Programme(double rate) {
    const int frames = static_cast<int>(2.6 * rate);
    const auto at = [rate](double seconds) { return static_cast<size_t>(seconds * rate); };
    std::vector<Signal> channels = {Noise(frames, 0.5, 3), Noise(frames, 0.4, 4)};
    for (Signal& x : channels) {
        for (size_t i = at(0.9); i < at(1.2); ++i) {
            x[i] *= 0.1;
        }
        std::fill(x.begin() + at(0.5), x.begin() + at(0.55), 4.0);
        std::fill(x.begin() + at(1.2), x.begin() + at(1.9), 0.0);
    }
    channels[0][at(0.3)] = std::numeric_limits<double>::quiet_NaN();
    channels[1][at(0.35)] = 5000.0;
    channels[0][at(0.4)] = -std::numeric_limits<double>::infinity();
    channels[1][at(1.95)] = 1e300;
    return channels;
}

std::unique_ptr<CLS_QUORVEL> PathMeter(const PathCase& c) {
    auto meter = StartedMeter(c.rate, c.block);
    SetParam(*meter, ParamSplit24dB, c.split24dB ? 1 : 0);
    SetParam(*meter, ParamResetOnPlay, 1);
    SetParam(*meter, ParamGraphWhenPlay, 1);
    if (c.cornerHz > 0) {
        SetParam(*meter, ParamFreqLow, c.cornerHz);
        SetParam(*meter, ParamFreqHigh, c.cornerHz);
    }
    return meter;
}

// The first reading of `tested` (of its first `bands` bands) that is more than `tolerance` dB
// from the reference, or "".
std::string FirstDifference(const CLS_QUORVEL& reference, const CLS_QUORVEL& tested,
                            double tolerance, int bands = CLS_QUORVEL::bandCount) {
    for (int b = 0; b < bands; ++b) {
        const BandLoudness& r = reference.bands[b];
        const BandLoudness& t = tested.bands[b];
        const struct {
            const char* name;
            double expected, actual;
        } readings[] = {
            {"momentary", r.momentaryLufs, t.momentaryLufs},
            {"short-term", r.shortTermLufs, t.shortTermLufs},
            {"max momentary", r.maxMomentaryLufs, t.maxMomentaryLufs},
            {"max short-term", r.maxShortTermLufs, t.maxShortTermLufs},
            {"integrated", r.IntegratedLufs(), t.IntegratedLufs()},
        };
        for (const auto& reading : readings) {
            const bool same = tolerance == 0.0
                                  ? reading.expected == reading.actual
                                  : std::fabs(reading.expected - reading.actual) <= tolerance;
            if (!same) {
                char text[160];
                std::snprintf(text, sizeof text, "band %d %s: %.17g, expected %.17g", b,
                              reading.name, reading.actual, reading.expected);
                return text;
            }
        }
    }
    return "";
}

// Feeds the programme to one meter per path in the same host blocks, the transport stopping
// and starting again on the way, and compares the readings of the first `bands` bands after
// every block.
void ExpectPathsAgree(const PathCase& c, const std::vector<Signal>& programme,
                      int bands = CLS_QUORVEL::bandCount) {
    const size_t frames = programme[0].size();
    const bool avx2 = FastestAnalysisPath() == AnalysisPath::Avx2;
    const AnalysisPath paths[] = {AnalysisPath::Scalar, AnalysisPath::Sse2, AnalysisPath::Avx2};
    std::unique_ptr<CLS_QUORVEL> meters[3];
    for (auto& meter : meters) {
        meter = PathMeter(c);
    }
    const int channels = c.mono ? 1 : 2;
    Signal out(c.block);
    bool analysed = false;
    for (size_t at = 0; at < frames; at += c.block) {
        const int n = static_cast<int>(std::min<size_t>(c.block, frames - at));
        const bool stopped = at >= frames * 4 / 10 && at < frames * 55 / 100;
        double* ins[] = {const_cast<double*>(programme[0].data() + at),
                         const_cast<double*>(programme[1].data() + at)};
        double* outs[] = {out.data(), out.data()};
        for (int p = 0; p < (avx2 ? 3 : 2); ++p) {
            ASSERT_TRUE(UseAnalysisPath(paths[p]));
            meters[p]->SetTransportState(stopped ? 0 : 1);
            meters[p]->ProcessDouble(ins, outs, channels, n);
        }
        const std::string sse2 = FirstDifference(*meters[0], *meters[1], 0.0, bands);
        ASSERT_EQ(sse2, "") << "SSE2 after frame " << at + n;
        if (avx2) {
            const std::string difference = FirstDifference(*meters[0], *meters[2], 1e-9, bands);
            ASSERT_EQ(difference, "") << "AVX2 after frame " << at + n;
        }
        // The middle band, or the low band where it is the only one compared.
        analysed = analysed || meters[0]->bands[bands > 1 ? 1 : 0].maxMomentaryLufs > floorLufs;
    }
    EXPECT_TRUE(analysed);
}

} // namespace

TEST_F(AnalysisPaths, VectorPathsReadAsTheScalarReference) {
    if (FastestAnalysisPath() != AnalysisPath::Avx2) {
        std::printf("This processor has no AVX2 and FMA: the AVX2 path is not compared.\n");
    }
    for (const double rate : {44100.0, 48000.0, 96000.0, 11025.0}) {
        for (const bool split24dB : {false, true}) {
            for (const int block : {1, 7, 511, 4800, 10000}) {
                const PathCase c{rate, split24dB, block, false};
                SCOPED_TRACE(testing::Message()
                             << rate << " Hz, " << (split24dB ? 24 : 12) << " dB, block " << block);
                ExpectPathsAgree(c, Programme(rate));
            }
        }
    }
}

TEST_F(AnalysisPaths, MonoReadsAsTheScalarReference) {
    for (const bool split24dB : {false, true}) {
        SCOPED_TRACE(split24dB);
        ExpectPathsAgree({48000.0, split24dB, 333, true}, Programme(48000.0));
    }
}

// At 11025 Hz both corners at 20 kHz lie beyond half the rate: the low band is the input itself
// and the high band nothing, so a sample just beyond the measurable limit drives no filter state
// anywhere near its clamp. It must still count as silence. Only the low band is compared: the
// middle band is rounding residue near -250 LUFS here, where last bits are no comparison.
TEST_F(AnalysisPaths, SamplesJustBeyondTheLimitAreSilence) {
    const double rate = 11025.0;
    std::vector<Signal> programme = {Noise(22050, 0.5, 5), Noise(22050, 0.5, 6)};
    for (size_t i = 3000; i < programme[0].size(); i += 1500) {
        programme[i % 2][i] = i % 3 == 0 ? -1000.5 : 1000.5;
    }
    for (const bool split24dB : {false, true}) {
        SCOPED_TRACE(split24dB);
        ExpectPathsAgree({rate, split24dB, 512, false, 20000}, programme, 1);
    }
}

TEST_F(AnalysisPaths, ReadingsDoNotDependOnTheHostBlockSize) {
    const std::vector<Signal> programme = Programme(48000.0);
    for (const AnalysisPath path :
         {AnalysisPath::Scalar, AnalysisPath::Sse2, FastestAnalysisPath()}) {
        SCOPED_TRACE(AnalysisPathName(path));
        ASSERT_TRUE(UseAnalysisPath(path));
        std::unique_ptr<CLS_QUORVEL> meters[2];
        for (const int b : {0, 1}) {
            meters[b] = PathMeter({48000.0, true, b == 0 ? 7 : 4800, false});
            meters[b]->SetTransportState(1);
            Feed(*meters[b], programme[0], programme[1], b == 0 ? 7 : 4800);
        }
        EXPECT_EQ(FirstDifference(*meters[0], *meters[1], 0.0), "");
    }
}

#include "analysis/BandSplit.h"

#include "TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

enum class Band { Low, High };

double Output(const StereoBands& bands, Band band, int channel) {
    return band == Band::Low ? bands.low[channel] : bands.high[channel];
}

// lowSplit and highSplit at their own rate, by default at 200 and 2000 Hz.
class Crossover {
public:
    explicit Crossover(double sampleRate, int lowHz = 200, int highHz = 2000) : rate(sampleRate) {
        lowSplit.SetFrequency(lowHz);
        highSplit.SetFrequency(highHz);
    }
    Crossover(const Crossover&) = delete;
    Crossover& operator=(const Crossover&) = delete;

    StereoBands Split(bool split24dB, double left, double right) {
        return SplitStereoSample(lowSplit, highSplit, split24dB, left, right);
    }

private:
    double rate;
    CrossoverFilter lowSplit{rate, true};
    CrossoverFilter highSplit{rate, false};
};

} // namespace

TEST(CrossoverFilter, OneOctaveBeyondTheCorner) {
    // A section of Q 0.7564 is about 12 dB down one octave beyond its corner; the second stage
    // of the 24 dB slope doubles that. At half scale: near full scale the high-pass first state
    // of a 1 kHz sine reaches the clamp at 1.
    struct Case {
        bool split24dB;
        Band band;
        double hz;
        double expectedDb;
    };
    const Case cases[] = {{false, Band::Low, 400.0, -12.04},
                          {false, Band::High, 1000.0, -12.11},
                          {true, Band::Low, 400.0, -24.08},
                          {true, Band::High, 1000.0, -24.22}};
    constexpr long kRate = 48000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, 24 dB " << c.split24dB);
        Crossover crossover(kRate);
        double inputEnergy = 0.0;
        double outputEnergy[2] = {};
        // The second second holds a whole number of periods of the settled response.
        for (long n = 0; n < 2 * kRate; ++n) {
            const double x = 0.5 * SineAt(c.hz, kRate, n);
            const StereoBands bands = crossover.Split(c.split24dB, x, -x);
            if (n >= kRate) {
                inputEnergy += x * x;
                for (int channel : {0, 1}) {
                    outputEnergy[channel] += std::pow(Output(bands, c.band, channel), 2);
                }
            }
        }
        for (int channel : {0, 1}) {
            EXPECT_NEAR(10.0 * std::log10(outputEnergy[channel] / inputEnergy), c.expectedDb, 0.02);
        }
    }
}

TEST(CrossoverFilter, BandsAddUpToTheInput) {
    for (bool split24dB : {false, true}) {
        Crossover crossover(44100.0);
        NoiseSource noise(7);
        double worst = 0.0;
        for (int n = 0; n < 20000; ++n) {
            const double input[2] = {noise.White(), 1.5 * noise.White()};
            const StereoBands bands = crossover.Split(split24dB, input[0], input[1]);
            for (int c : {0, 1}) {
                const double sum = bands.low[c] + bands.middle[c] + bands.high[c];
                worst = std::max(worst, std::abs(sum - input[c]));
            }
        }
        EXPECT_LT(worst, 1e-14) << "24 dB " << split24dB;
    }
}

TEST(CrossoverFilter, SettlesOnHeldInput) {
    struct Case {
        bool split24dB;
        double input;
        double low;
        double high;
    };
    const Case cases[] = {
        {false, 0.5, 0.5, 0.0},
        {true, 0.5, 0.5, 0.0},
        // Held at +4, above full scale, the clamped first state of every section pins its
        // output at gain x input + 2 (low-pass) or gain x input - 2 (high-pass): the low band
        // stays near 2 and the middle band takes the rest. The high band of the 12 dB slope
        // does not return to 0; the second stage, within its bound, then blocks that offset.
        {false, 4.0, 2.0006737, 1.3574595},
        {true, 4.0, 2.0003370, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input << ", 24 dB " << c.split24dB);
        Crossover crossover(48000.0);
        StereoBands bands{};
        for (int n = 0; n < 48000; ++n) {
            bands = crossover.Split(c.split24dB, c.input, c.input);
        }
        for (int channel : {0, 1}) {
            EXPECT_NEAR(bands.low[channel], c.low, 1e-6);
            EXPECT_NEAR(bands.high[channel], c.high, 1e-6);
            EXPECT_NEAR(bands.middle[channel], c.input - c.low - c.high, 1e-6);
        }
    }
}

// With the corner at or above half the rate the tangent is taken at pi / 2: a huge but finite
// warped frequency, for which the low-pass passes everything and the high-pass nothing.
TEST(CrossoverFilter, CornerAtOrAboveHalfTheRate) {
    for (int hz : {16000, 20000}) {
        for (bool split24dB : {false, true}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, 24 dB " << split24dB);
            Crossover crossover(32000.0, hz, hz);
            NoiseSource noise(3);
            for (int n = 0; n < 32000; ++n) {
                const double x = 0.9 * noise.White();
                const StereoBands bands = crossover.Split(split24dB, x, -x);
                ASSERT_NEAR(bands.low[0], x, 1e-9) << n;
                ASSERT_NEAR(bands.low[1], -x, 1e-9) << n;
                ASSERT_NEAR(bands.high[0], 0.0, 1e-9) << n;
                ASSERT_NEAR(bands.high[1], 0.0, 1e-9) << n;
            }
        }
    }
}

namespace {

// The same sections as CrossoverFilter, designed from the same formulas but with no clamp on
// their state: what an ideal filter makes of the signal.
class UnclampedSection {
public:
    UnclampedSection(double rate, int hz, bool isLowPass) : middleTap(isLowPass ? 2.0 : -2.0) {
        const double k = std::tan(kPi * std::min(hz / rate, 0.5));
        const double damping = 1.322;
        const double a0 = 1.0 + k * damping + k * k;
        a1 = 2.0 * (k * k - 1.0) / a0;
        a2 = (1.0 - k * damping + k * k) / a0;
        gain = isLowPass ? k * k / a0 : 1.0 / a0;
    }

    double Step(double x) {
        const double u = gain * x;
        const double y = u + s1;
        s1 = middleTap * u + s2 - a1 * y;
        s2 = u - a2 * y;
        peakState = std::max(peakState, std::abs(s1));
        stateL1 += std::abs(s1);
        return y;
    }

    double peakState = 0.0;
    double stateL1 = 0.0; // of the state's response so far

private:
    double middleTap;
    double gain = 0.0, a1 = 0.0, a2 = 0.0, s1 = 0.0, s2 = 0.0;
};

} // namespace

// Within full scale the state clamp must never bite: a full-scale sine reads the same in each
// band as through unclamped sections, also where the first state swings past 1 (the high-pass
// near 1 to 2 kHz, the low-pass near 70 Hz).
TEST(CrossoverFilter, FullScaleSineReadsAsUnclamped) {
    struct Case {
        Band band;
        double hz;
    };
    const Case cases[] = {{Band::High, 1700.0}, {Band::High, 1000.0}, {Band::Low, 71.0}};
    constexpr long kRate = 48000;
    for (bool split24dB : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.hz << " Hz, 24 dB " << split24dB);
            const bool lowPass = c.band == Band::Low;
            const int corner = lowPass ? 200 : 2000;
            Crossover crossover(kRate);
            UnclampedSection first(kRate, corner, lowPass);
            UnclampedSection second(kRate, corner, lowPass);
            double energy = 0.0;
            double referenceEnergy = 0.0;
            for (long n = 0; n < 2 * kRate; ++n) {
                const double x = SineAt(c.hz, kRate, n);
                const StereoBands bands = crossover.Split(split24dB, x, x);
                double reference = first.Step(x);
                if (split24dB) {
                    reference = second.Step(reference);
                }
                if (n >= kRate) {
                    energy += std::pow(Output(bands, c.band, 0), 2);
                    referenceEnergy += reference * reference;
                }
            }
            const double differenceDb = 10.0 * std::log10(energy / referenceEnergy);
            EXPECT_NEAR(differenceDb, 0.0, 1e-9) << "peak state " << first.peakState;
        }
    }
}

// For input within full scale the first state of a section, and that of the second stage
// behind it, is bounded by the L1 norm of its impulse response. That bound stays below 1.5 for
// every corner and rate the meter can meet, so crossoverStateLimit leaves room above it.
TEST(CrossoverFilter, StateWithinFullScaleStaysInsideTheClamp) {
    double worst = 0.0;
    for (double rate : {8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0}) {
        for (double hz = 20.0; hz <= 20000.0; hz *= 1.25) {
            for (bool lowPass : {true, false}) {
                SCOPED_TRACE(testing::Message() << rate << " Hz rate, " << hz << " Hz corner");
                UnclampedSection first(rate, static_cast<int>(hz), lowPass);
                UnclampedSection second(rate, static_cast<int>(hz), lowPass);
                // About 40 time constants of the slowest pole, 1 / (1 - sqrt(a2)).
                const double k = std::tan(kPi * std::min(hz / rate, 0.5));
                const long length = 64 + static_cast<long>(40.0 / std::max(1.322 * k, 1e-9));
                for (long n = 0; n < length; ++n) {
                    second.Step(first.Step(n == 0 ? 1.0 : 0.0));
                }
                worst = std::max({worst, first.stateL1, second.stateL1});
                EXPECT_LT(std::max(first.stateL1, second.stateL1), 1.5);
            }
        }
    }
    EXPECT_LT(worst, crossoverStateLimit);
    EXPECT_GT(worst, 1.45); // the bound is close to tight: 1.495 for a 20 Hz high-pass
}

/*
 * Tests the meter's audio processing through the harness. Each test starts a meter at a sample
 * rate, feeds it left and right signals in host blocks, and then reads the per-band loudness
 * fields directly. Together they check silence hold, reset on play, graph-only-when-playing,
 * sample-rate changes, unusable rates, mono input, bit-exact pass-through, faulty samples,
 * oversized host blocks and the timed message line. The message test swaps in TestClock as the
 * process clock so it can set exact times, and hands the clock back by passing nullptr when it is
 * done.
 */
#include "MeterHarness.h"

#include "framework/ProcessClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The value a band holds when it has nothing measured; the tests compare readings against it
// exactly.
constexpr double floorLufs = BandLoudness::floorLufs;

// band is an index into meter.bands; the tests use 0 to 2.
double Momentary(const CLS_QUORVEL& meter, int band) {
    return meter.bands[band].momentaryLufs;
}

// The state after a reset or before any audio was analysed: the floor in all four LUFS readings
// and a zero integrated sum in every band.
void ExpectAllReadingsEmpty(const CLS_QUORVEL& meter) {
    for (const BandLoudness& band : meter.bands) {
        EXPECT_EQ(band.momentaryLufs, floorLufs);
        EXPECT_EQ(band.shortTermLufs, floorLufs);
        EXPECT_EQ(band.maxMomentaryLufs, floorLufs);
        EXPECT_EQ(band.maxShortTermLufs, floorLufs);
        EXPECT_EQ(band.integratedMeanSquare, 0.0);
    }
}

// The time that TestClock returns; the message test sets it before each Feed so the meter sees
// exactly chosen elapsed times.
uint32_t testClock = 0;
uint32_t TestClock() {
    return testClock;
}

} // namespace

// At 48 kHz the silence limit is 24000 samples, half the rate, as SampleRateChange also shows with
// 48000 at 96 kHz. Silence from the very start leaves every reading empty, and after a second of
// noise the short-term reading survives until the limit is reached.
TEST(QuorvelProcessing, SilenceHoldAt48k) {
    auto meter = StartedMeter(48000);
    Feed(*meter, Signal(10000), Signal(10000));
    ExpectAllReadingsEmpty(*meter); // digital silence from the start: nothing analysed

    meter->SetTransportState(1);
    const Signal loud = Noise(48000, 0.5);
    Feed(*meter, loud, loud);
    // One sample short of the silence limit, so every band must still show a short-term reading.
    Feed(*meter, Signal(23999), Signal(23999));
    const double maxShort = meter->bands[1].maxShortTermLufs;
    const double integrated = meter->bands[1].integratedMeanSquare;
    ASSERT_GT(maxShort, -60.0);
    ASSERT_GT(integrated, 0.0);
    for (const BandLoudness& band : meter->bands) {
        EXPECT_GT(band.shortTermLufs, floorLufs);
    }

    Feed(*meter, Signal(1), Signal(1)); // the 24000th silent sample
    for (const BandLoudness& band : meter->bands) {
        EXPECT_EQ(band.momentaryLufs, floorLufs);
        EXPECT_EQ(band.shortTermLufs, floorLufs);
    }
    // Once the limit is passed, further silence must leave the maximum and the integrated sum
    // exactly as they were.
    Feed(*meter, Signal(10000), Signal(10000));
    EXPECT_EQ(meter->bands[1].maxShortTermLufs, maxShort);
    EXPECT_EQ(meter->bands[1].integratedMeanSquare, integrated);
}

// Runs once with the option on and once with it off. Noise is fed while running and then while
// stopped, so that the switch to state 2 is a fresh start of the transport.
TEST(QuorvelProcessing, ResetOnPlay) {
    for (const bool reset : {true, false}) {
        auto meter = StartedMeter();
        SetParam(*meter, ParamResetOnPlay, reset ? 1 : 0);
        const Signal noise = Noise(24000, 0.5);
        meter->SetTransportState(1);
        Feed(*meter, noise, noise);
        meter->SetTransportState(0);
        Feed(*meter, noise, noise);
        const double maxBefore = meter->bands[0].maxMomentaryLufs;
        ASSERT_GT(maxBefore, floorLufs);

        meter->SetTransportState(2); // recording counts as running
        // A short non-silent block, so that the meter processes after the transport change.
        Feed(*meter, Signal(100, 0.1), Signal(100, 0.1));
        if (reset) {
            ExpectAllReadingsEmpty(*meter);
        } else {
            EXPECT_EQ(meter->bands[0].maxMomentaryLufs, maxBefore);
        }
    }
}

// With the transport stopped, momentary and short-term readings move either way, but the
// integrated sum grows only when the option is off.
TEST(QuorvelProcessing, GraphWhenPlay) {
    for (const bool onlyWhenPlaying : {true, false}) {
        auto meter = StartedMeter();
        SetParam(*meter, ParamGraphWhenPlay, onlyWhenPlaying ? 1 : 0);
        const Signal noise = Noise(48000, 0.5);
        Feed(*meter, noise, noise); // transport stopped
        for (int band = 0; band < 3; ++band) {
            EXPECT_GT(Momentary(*meter, band), -60.0);
            EXPECT_GT(meter->bands[band].shortTermLufs, -60.0);
            EXPECT_EQ(meter->bands[band].integratedMeanSquare > 0.0, !onlyWhenPlaying);
        }
    }
}

// The block length is a tenth of a second: 4410 samples at 44.1 kHz and 9600 at 96 kHz. A new rate
// through SetupProcessing clears the readings, sets silenceLimit to half the rate and keeps the
// split frequencies at 200 Hz and 2000 Hz.
TEST(QuorvelProcessing, SampleRateChange) {
    auto meter = StartedMeter(44100);
    const Signal noise = Noise(44100, 0.5);
    Feed(*meter, noise, noise);
    EXPECT_EQ(meter->bands[0].BlockLength(), 4410);
    EXPECT_GT(meter->bands[0].maxMomentaryLufs, floorLufs);

    meter->SetupProcessing(96000, 512);
    EXPECT_EQ(meter->analysisSampleRate, 96000.0);
    ExpectAllReadingsEmpty(*meter);
    EXPECT_EQ(meter->silenceLimit, 48000);
    for (const BandLoudness& band : meter->bands) {
        EXPECT_EQ(band.BlockLength(), 9600);
    }
    EXPECT_EQ(meter->lowSplit.FrequencyHz(), 200);
    EXPECT_EQ(meter->highSplit.FrequencyHz(), 2000);

    // ResetProcessing ignores a zero rate, so analysisSampleRate stays at 96000.
    meter->sampleRate = 0.0; // an unusable rate keeps the analysis as it is
    meter->ResetProcessing();
    EXPECT_EQ(meter->analysisSampleRate, 96000.0);
}

// Rates outside 8 kHz .. 4 MHz give no reading (below 3.4 kHz the K-weighting's shelf once
// read +3082 LUFS) while the audio still passes unchanged.
TEST(QuorvelProcessing, UnusableRatesGiveNoReadingAndPassAudio) {
    // 7999 and 4e6 + 1 lie one step outside each end of the range.
    for (double rate : {1000.0, 3000.0, 7999.0, 4.0e6 + 1.0}) {
        SCOPED_TRACE(rate);
        auto meter = StartedMeter(rate);
        meter->SetTransportState(1);
        const Signal noise = Noise(20000, 0.5);
        const std::vector<Signal> out = Feed(*meter, noise, noise);
        EXPECT_EQ(out[0], noise);
        EXPECT_EQ(out[1], noise);
        ExpectAllReadingsEmpty(*meter);
        EXPECT_EQ(meter->analysisSampleRate, 0.0);
    }
    // 8000 Hz is the lowest accepted rate; it must analyse and read between -60 and 0 LUFS in the
    // first three bands.
    auto lowest = StartedMeter(8000.0);
    lowest->SetTransportState(1);
    const Signal noise = Noise(8000, 0.5);
    Feed(*lowest, noise, noise);
    EXPECT_EQ(lowest->analysisSampleRate, 8000.0);
    for (int band = 0; band < 3; ++band) {
        EXPECT_GT(Momentary(*lowest, band), -60.0);
        EXPECT_LT(Momentary(*lowest, band), 0.0);
    }
}

// A null right channel must read exactly like a silent right channel, so the missing channel
// counts as zero.
TEST(QuorvelProcessing, MonoMeasuresTheSingleChannel) {
    auto mono = StartedMeter();
    auto stereo = StartedMeter();
    const Signal noise = Noise(30000, 0.5);
    Feed(*mono, noise, nullptr);
    Feed(*stereo, noise, Signal(noise.size()));
    for (int band = 0; band < 3; ++band) {
        EXPECT_EQ(Momentary(*mono, band), Momentary(*stereo, band));
        EXPECT_GT(Momentary(*mono, band), floorLufs);
    }
}

// The output is compared byte for byte with memcmp because == on doubles fails for NaN and makes
// -0.0 equal to 0.0.
TEST(QuorvelProcessing, OutputEqualsInputBitForBit) {
    Signal left = Noise(3000, 1.0, 7);
    Signal right = Noise(3000, 1.0, 8);
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::denorm_min(),
                               -0.0,
                               1e300,
                               4.0};
    // The left channel gets the specials in consecutive samples from 100 on; the right channel
    // gets them in every third sample from 200 on.
    for (size_t i = 0; i < std::size(specials); ++i) {
        left[100 + i] = specials[i];
        right[200 + 3 * i] = specials[i];
    }
    // The four bits of options cover all 16 combinations of the three switches and the transport
    // running or stopped. A block size of 333 splits the 3000 samples unevenly.
    for (int options = 0; options < 16; ++options) {
        auto meter = StartedMeter();
        SetParam(*meter, ParamResetOnPlay, options & 1);
        SetParam(*meter, ParamGraphWhenPlay, (options >> 1) & 1);
        SetParam(*meter, ParamSplit24dB, (options >> 2) & 1);
        meter->SetTransportState((options >> 3) & 1);
        const std::vector<Signal> out = Feed(*meter, left, right, 333);
        EXPECT_EQ(std::memcmp(out[0].data(), left.data(), left.size() * sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(out[1].data(), right.data(), right.size() * sizeof(double)), 0);

        // outL is prefilled with 9.0f so any sample left unwritten would show. Both channels point
        // at the same input and output buffers in the float path.
        std::vector<float> inL(left.begin(), left.end()), outL(left.size(), 9.0f);
        const float* ins[] = {inL.data(), inL.data()};
        float* outs[] = {outL.data(), outL.data()};
        meter->ProcessFloat(ins, outs, 2, static_cast<int>(inL.size()));
        EXPECT_EQ(std::memcmp(outL.data(), inL.data(), inL.size() * sizeof(float)), 0);
    }
}

// NaN, infinity and 1e10 in the first second must not stick. After a quieter second, each band
// must read finite and above the floor, below its own maximum, with that maximum under 0 LUFS,
// which shows that 1e10 never reached it.
TEST(QuorvelProcessing, FaultySamplesDoNotFreezeTheMeter) {
    auto meter = StartedMeter();
    meter->SetTransportState(1);
    Signal noise = Noise(48000, 0.5);
    noise[1000] = std::numeric_limits<double>::quiet_NaN();
    noise[2000] = std::numeric_limits<double>::infinity();
    noise[3000] = 1e10; // finite, but far beyond any signal
    Feed(*meter, noise, noise);
    const Signal quieter = Noise(48000, 0.05, 3);
    Feed(*meter, quieter, quieter);
    for (const BandLoudness& band : meter->bands) {
        EXPECT_TRUE(std::isfinite(band.momentaryLufs));
        EXPECT_GT(band.momentaryLufs, floorLufs);
        EXPECT_LT(band.momentaryLufs, band.maxMomentaryLufs);
        EXPECT_LT(band.maxMomentaryLufs, 0.0);
        EXPECT_GT(band.integratedMeanSquare, 0.0);
    }
}

// A 10000-sample host block on a meter set up for 256 must read exactly like the same block on a
// meter set up for 10000.
TEST(QuorvelProcessing, HostBlockLongerThanBlockSize) {
    auto sliced = StartedMeter(48000, 256);
    auto whole = StartedMeter(48000, 10000);
    const Signal noise = Noise(10000, 0.5);
    const std::vector<Signal> out = Feed(*sliced, noise, noise, 10000);
    Feed(*whole, noise, noise, 10000);
    EXPECT_EQ(out[0], noise);
    for (int band = 0; band < 3; ++band) {
        EXPECT_EQ(Momentary(*sliced, band), Momentary(*whole, band));
        EXPECT_GT(Momentary(*sliced, band), floorLufs);
    }
}

TEST(QuorvelProcessing, MessageLineClearsAfterNineSeconds) {
    // Starting at 0xFFFFF000, start + 9000 and start + 9001 both wrap past the top of uint32_t.
    // The message must still stay at 9000 and clear at 9001 there.
    for (const uint32_t start : {1000u, 0xFFFFF000u}) {
        testClock = start;
        SetProcessClockSource(&TestClock);
        auto meter = StartedMeter();
        Feed(*meter, Signal(16), Signal(16));
        meter->NotifyParamHovered(ParamSplit24dB);
        ASSERT_STREQ(meter->messageText.Text(), "Split frequencies by 24dB");

        testClock = start + 100;
        Feed(*meter, Signal(16), Signal(16));
        // The text is still shown 9000 clock units after the hover; one unit later it clears and
        // messageDeadline returns to 0.
        testClock = start + 9000;
        Feed(*meter, Signal(16), Signal(16));
        EXPECT_STREQ(meter->messageText.Text(), "Split frequencies by 24dB") << start;

        testClock = start + 9001;
        Feed(*meter, Signal(16), Signal(16));
        EXPECT_STREQ(meter->messageText.Text(), "") << start;
        EXPECT_EQ(meter->messageDeadline, 0u);
        SetProcessClockSource(nullptr);
    }
}

// ResetAllBands clears the readings but must leave the crossover untouched, still at 200 Hz.
TEST(QuorvelProcessing, ResetAllBands) {
    auto meter = StartedMeter();
    const Signal noise = Noise(20000, 0.5);
    Feed(*meter, noise, noise);
    meter->ResetAllBands();
    ExpectAllReadingsEmpty(*meter);
    EXPECT_EQ(meter->lowSplit.FrequencyHz(), 200);
}

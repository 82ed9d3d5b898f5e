// The command-line meter on every analysis path: the full band rides in the lanes of the
// bands' kernel and must read as the per-sample reference does.
#include "meter/DemoProgramme.h"
#include "meter/MeterRun.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// The demo programme with 1.5 s of digital silence in the middle: the plug-in's bands hold
// while the full band goes on alone.
MemorySource ProgrammeWithGap() {
    // Built once by the static initializer and shared by every call, with each call making a new
    // source from the same two channels. The silence starts at 10 s, frame 480000 at 48 kHz, and
    // runs 72000 frames, 1.5 s.
    static const std::array<std::vector<double>, 2> channels = [] {
        MemorySource demo = MakeDemoProgramme();
        const int frames = static_cast<int>(demo.Frames());
        std::vector<double> left(frames), right(frames);
        demo.Read(left.data(), right.data(), frames);
        for (int i = 10 * 48000; i < 10 * 48000 + 72000; ++i) {
            left[i] = right[i] = 0.0;
        }
        return std::array<std::vector<double>, 2>{left, right};
    }();
    return MemorySource(48000.0, channels[0], channels[1]);
}

FileReport MeasureOnPath(AnalysisPath path, bool split24dB) {
    // The forced path must be accepted, and the fastest one is put back afterwards so later
    // measurements don't run on it.
    EXPECT_TRUE(UseAnalysisPath(path));
    MemorySource source = ProgrammeWithGap();
    MeterOptions options;
    options.blockFrames = 1000;
    // The slope goes in as an override tagged with the option that sets it: 1.0 for 24 dB, 0.0 for
    // 12 dB.
    options.overrides.push_back({ParamSplit24dB, split24dB ? 1.0 : 0.0, "--slope"});
    FileReport report = MeasureSource("programme", source, options, nullptr);
    UseAnalysisPath(FastestAnalysisPath());
    return report;
}

void ExpectSameReadings(const FileReport& reference, const FileReport& tested, double tolerance) {
    // Four reports: the three split bands and the full band.
    for (int b = 0; b < 4; ++b) {
        const BandReport& r = reference.bands[b];
        const BandReport& t = tested.bands[b];
        SCOPED_TRACE(r.band);
        const Reading pairs[][2] = {
            {r.integrated, t.integrated},     {r.maxShortTerm, t.maxShortTerm},
            {r.maxMomentary, t.maxMomentary}, {r.shortTerm, t.shortTerm},
            {r.momentary, t.momentary},       {r.loudnessRange, t.loudnessRange},
            {r.truePeak, t.truePeak}};
        for (const auto& pair : pairs) {
            // A reading missing on one path must be missing on the other too; only readings
            // present on both are compared by value.
            ASSERT_EQ(pair[0].has_value(), pair[1].has_value());
            if (pair[0]) {
                EXPECT_NEAR(*pair[1], *pair[0], tolerance);
                if (tolerance == 0.0) {
                    EXPECT_EQ(*pair[1], *pair[0]);
                }
            }
        }
    }
}

} // namespace

TEST(MeterPaths, FullBandAndBandsReadAsTheScalarReference) {
    for (const bool split24dB : {false, true}) {
        SCOPED_TRACE(split24dB ? "24 dB" : "12 dB");
        const FileReport reference = MeasureOnPath(AnalysisPath::Scalar, split24dB);
        for (const BandReport& band : reference.bands) {
            // Every band must have an integrated value and a range, so the comparisons below are
            // not between empty readings.
            ASSERT_TRUE(band.integrated && band.loudnessRange) << band.band;
        }
        // SSE2 must match the scalar path exactly, while AVX2 is checked only where the machine
        // offers it, within 1e-9.
        ExpectSameReadings(reference, MeasureOnPath(AnalysisPath::Sse2, split24dB), 0.0);
        if (FastestAnalysisPath() == AnalysisPath::Avx2) {
            ExpectSameReadings(reference, MeasureOnPath(AnalysisPath::Avx2, split24dB), 1e-9);
        }
    }
}

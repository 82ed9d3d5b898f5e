/*
 * Runs the loudness analysis over a stretch of stereo frames on a vector path chosen once from the
 * processor's features, with the chosen path held process-wide in an atomic. AnalyseFrames cuts
 * the frames into runs that each end no later than the next block end of any target. Each run
 * copies the crossover and band state into an AnalysisLanes, runs the SSE2 or AVX2 kernel over it
 * and copies the state back. It then advances the block counters and reports completed blocks to
 * the listener. Crossover lanes 0-1 hold the low split and 2-3 the high split; weighting lanes 0-5
 * hold the three bands and 6-7 the full band, left channel first in each pair.
 */
#include "analysis/AnalysisKernel.h"

#include "analysis/AnalysisLanes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cpuid.h>
#include <cstdint>

namespace {

// AVX2 and FMA, with the operating system saving the YMM registers.
bool ProcessorRunsAvx2() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // A zero return means leaf 1 is not available, so no feature bits can be trusted.
    if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
        return false;
    }
    if ((c & bit_FMA) == 0 || (c & bit_AVX) == 0 || (c & bit_OSXSAVE) == 0) {
        return false;
    }
    std::uint32_t saved = 0, savedHigh = 0;
    // XCR0 bits 1 and 2 tell whether the operating system saves XMM and YMM state on a context
    // switch; without that, AVX registers could be lost.
    __asm__ volatile("xgetbv" : "=a"(saved), "=d"(savedHigh) : "c"(0));
    constexpr std::uint32_t xmmAndYmm = 0x6;
    if ((saved & xmmAndYmm) != xmmAndYmm) {
        return false;
    }
    // Leaf 7, subleaf 0, reports AVX2 in EBX; the earlier checks alone do not imply it.
    if (__get_cpuid_count(7, 0, &a, &b, &c, &d) == 0) {
        return false;
    }
    return (b & bit_AVX2) != 0;
}

// Evaluated once during static initialisation, before any caller can ask for a path.
const AnalysisPath fastestPath = ProcessorRunsAvx2() ? AnalysisPath::Avx2 : AnalysisPath::Sse2;
// Relaxed ordering suffices: the path is a single value and no other data is published with it.
std::atomic<AnalysisPath> activePath{fastestPath};

// 2 / the measurable limit, rounded up: a sample beyond the limit scales to 2 or more.
const double limitScale = std::nextafter(2.0 / maxMeasurableSample, 4.0);

} // namespace

AnalysisPath FastestAnalysisPath() {
    return fastestPath;
}

AnalysisPath ActiveAnalysisPath() {
    return activePath.load(std::memory_order_relaxed);
}

bool UseAnalysisPath(AnalysisPath path) {
    // Scalar and Sse2 are always accepted; only Avx2 depends on the processor.
    if (path == AnalysisPath::Avx2 && fastestPath != AnalysisPath::Avx2) {
        return false;
    }
    activePath.store(path, std::memory_order_relaxed);
    return true;
}

const char* AnalysisPathName(AnalysisPath path) {
    switch (path) {
    case AnalysisPath::Scalar:
        return "scalar";
    case AnalysisPath::Sse2:
        return "SSE2";
    case AnalysisPath::Avx2:
        return "AVX2";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

// Moves the state of the crossover and the bands into the lanes of a run and back.
struct AnalysisAccess {
    // Crossover lanes first and first + 1.
    static void LoadCrossover(AnalysisLanes& lanes, const CrossoverFilter& filter, int first,
                              double tap) {
        // c is 0 for left and 1 for right; the filter keeps each stage's first states at indices
        // 0-1 and its second states at 2-3.
        for (int c = 0; c < 2; ++c) {
            const int lane = first + c;
            lanes.crossGain[lane] = filter.gain;
            lanes.crossTap[lane] = tap;
            lanes.crossA1[lane] = filter.a1;
            lanes.crossA2[lane] = filter.a2;
            lanes.stage1S1[lane] = filter.state[c];
            lanes.stage1S2[lane] = filter.state[c + 2];
            lanes.stage2S1[lane] = filter.secondState[c];
            lanes.stage2S2[lane] = filter.secondState[c + 2];
        }
    }

    // Only the states go back, because the kernel never changes the coefficients.
    static void StoreCrossover(const AnalysisLanes& lanes, CrossoverFilter& filter, int first) {
        for (int c = 0; c < 2; ++c) {
            const int lane = first + c;
            filter.state[c] = lanes.stage1S1[lane];
            filter.state[c + 2] = lanes.stage1S2[lane];
            filter.secondState[c] = lanes.stage2S1[lane];
            filter.secondState[c + 2] = lanes.stage2S2[lane];
        }
    }

    // Weighting lanes first and first + 1; a block that starts with the run starts from 0.
    static void LoadBand(AnalysisLanes& lanes, const BandLoudness& band, int first) {
        for (int c = 0; c < 2; ++c) {
            const int lane = first + c;
            const BandLoudness::ChannelState& ch = band.channels[c];
            lanes.shelfA1[lane] = band.shelfA1;
            lanes.shelfA2[lane] = band.shelfA2;
            lanes.shelfB0[lane] = band.shelfB0;
            lanes.shelfB1[lane] = band.shelfB1;
            lanes.shelfB2[lane] = band.shelfB2;
            lanes.highPassA1[lane] = band.highPassA1;
            lanes.highPassA2[lane] = band.highPassA2;
            lanes.shelfZ1[lane] = ch.shelfZ1;
            lanes.shelfZ2[lane] = ch.shelfZ2;
            lanes.highPassZ1[lane] = ch.highPassZ1;
            lanes.highPassZ2[lane] = ch.highPassZ2;
            lanes.accumulator[lane] = band.blockSampleCount == 0 ? 0.0 : ch.blockAccumulator;
        }
    }

    // Lanes a run does not compute for a target: silent, so that they stay exactly 0, with a
    // shelf that passes its input.
    static void ClearBand(AnalysisLanes& lanes, int first) {
        for (int lane = first; lane < first + 2; ++lane) {
            lanes.shelfA1[lane] = lanes.shelfA2[lane] = 0.0;
            lanes.shelfB0[lane] = 1.0;
            lanes.shelfB1[lane] = lanes.shelfB2[lane] = 0.0;
            lanes.highPassA1[lane] = lanes.highPassA2[lane] = 0.0;
            lanes.shelfZ1[lane] = lanes.shelfZ2[lane] = 0.0;
            lanes.highPassZ1[lane] = lanes.highPassZ2[lane] = 0.0;
            lanes.accumulator[lane] = 0.0;
        }
    }

    static void StoreBand(const AnalysisLanes& lanes, BandLoudness& band, int first) {
        for (int c = 0; c < 2; ++c) {
            const int lane = first + c;
            BandLoudness::ChannelState& ch = band.channels[c];
            ch.shelfZ1 = lanes.shelfZ1[lane];
            ch.shelfZ2 = lanes.shelfZ2[lane];
            ch.highPassZ1 = lanes.highPassZ1[lane];
            ch.highPassZ2 = lanes.highPassZ2[lane];
            ch.blockAccumulator = lanes.accumulator[lane];
        }
        // What the per-sample code leaves after the run's last frame: the block energy so far.
        band.sampleEnergy = lanes.accumulator[first] + lanes.accumulator[first + 1];
    }

    // Frames up to and including the one that ends the current block.
    static int FramesToBlockEnd(const BandLoudness& band) {
        // Never below 1, so a run always makes progress. For example, blockLength 4800 with 4790
        // counted gives 10.
        return std::max(1, band.blockLength - band.blockSampleCount);
    }

    // After n frames of a run, no further than the block end.
    static void Advance(BandLoudness& band, int n, bool integrate) {
        band.blockSampleCount += n;
        // A run never crosses a block end, so the count lands exactly on blockLength when a block
        // completes.
        if (band.blockSampleCount >= band.blockLength) {
            band.EndBlock(integrate);
        }
    }
};

namespace {

constexpr int bandCount = 3;

void LoadRun(AnalysisLanes& lanes, const AnalysisTargets& targets) {
    // The limits and the scale are process constants, refilled on every run because the lanes
    // object is fresh each time.
    lanes.measurableLimit = maxMeasurableSample;
    lanes.limitScale = limitScale;
    lanes.crossLimit = crossoverStateLimit;
    // The two splits differ only in the sign of the tap: +2 for the low split, -2 for the high
    // split.
    AnalysisAccess::LoadCrossover(lanes, targets.lowSplit, 0, +2.0);
    AnalysisAccess::LoadCrossover(lanes, targets.highSplit, 2, -2.0);
    for (int b = 0; b < bandCount; ++b) {
        // Without bands, their lanes are cleared so that the kernel computes silence there and
        // nothing is stored back.
        if (targets.bands != nullptr) {
            AnalysisAccess::LoadBand(lanes, targets.bands[b], 2 * b);
        } else {
            AnalysisAccess::ClearBand(lanes, 2 * b);
        }
    }
    if (targets.fullBand != nullptr) {
        AnalysisAccess::LoadBand(lanes, *targets.fullBand, 6);
    } else {
        AnalysisAccess::ClearBand(lanes, 6);
    }
}

void StoreRun(const AnalysisLanes& lanes, const AnalysisTargets& targets) {
    // The crossover state is stored only when the bands ran, so a held stretch leaves the
    // crossover as it was.
    if (targets.bands != nullptr) {
        AnalysisAccess::StoreCrossover(lanes, targets.lowSplit, 0);
        AnalysisAccess::StoreCrossover(lanes, targets.highSplit, 2);
        for (int b = 0; b < bandCount; ++b) {
            AnalysisAccess::StoreBand(lanes, targets.bands[b], 2 * b);
        }
    }
    if (targets.fullBand != nullptr) {
        AnalysisAccess::StoreBand(lanes, *targets.fullBand, 6);
    }
}

} // namespace

void ReportBlockEnds(BlockListener& listener, const BandLoudness* bands,
                     const BandLoudness* fullBand, int frames) {
    if (bands == nullptr) {
        listener.BandsHeld(frames);
    } else {
        for (int b = 0; b < bandCount; ++b) {
            // Each run ends at or before every block end, so a band back at its block start after
            // the run has just completed a block.
            if (bands[b].AtBlockStart()) {
                listener.BandBlockEnded(b, bands[b].BlockEnergy());
            }
        }
    }
    if (fullBand != nullptr && fullBand->AtBlockStart()) {
        listener.FullBandBlockEnded(fullBand->BlockEnergy());
    }
}

void AnalyseFrames(AnalysisPath path, const AnalysisTargets& targets, const double* left,
                   const double* right, int frames) {
    // The kernel is instantiated per combination of these flags, so they are fixed for the whole
    // call.
    const AnalysisRunKind kind{targets.bands != nullptr, targets.fullBand != nullptr,
                               targets.split24dB};
    // With neither bands nor full band there is nothing to feed, and the input pointers are never
    // read.
    if (!kind.bands && !kind.fullBand) {
        return;
    }
    // Only a processor that has them runs AVX2 instructions, whatever the caller asks for.
    auto runLanes = path == AnalysisPath::Avx2 && fastestPath == AnalysisPath::Avx2 ? RunLanesAvx2
                                                                                    : RunLanesSse2;
    while (frames > 0) {
        // Shortened to the nearest block end among the active targets. For example, bands at 4790
        // of 4800 and a full band at 100 of 4800 with frames 500 give a run of 10.
        int run = frames;
        if (kind.bands) {
            for (int b = 0; b < bandCount; ++b) {
                run = std::min(run, AnalysisAccess::FramesToBlockEnd(targets.bands[b]));
            }
        }
        if (kind.fullBand) {
            run = std::min(run, AnalysisAccess::FramesToBlockEnd(*targets.fullBand));
        }

        // Fresh for each run: LoadRun fills every lane the kernel reads, including cleared lanes
        // for absent targets.
        AnalysisLanes lanes;
        LoadRun(lanes, targets);
        runLanes(lanes, kind, left, right, run);
        StoreRun(lanes, targets);

        if (kind.bands) {
            for (int b = 0; b < bandCount; ++b) {
                AnalysisAccess::Advance(targets.bands[b], run, targets.integrate);
            }
        }
        if (kind.fullBand) {
            // The full band is never integrated; only its block energies are reported.
            AnalysisAccess::Advance(*targets.fullBand, run, false);
        }
        if (targets.listener != nullptr) {
            ReportBlockEnds(*targets.listener, targets.bands, targets.fullBand, run);
        }
        // The next run starts after the frames just consumed; the loop ends when all frames are
        // fed.
        left += run;
        right += run;
        frames -= run;
    }
}

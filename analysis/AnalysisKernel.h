#pragma once

#include "analysis/BandLoudness.h"
#include "analysis/CrossoverFilter.h"

// Block-wise analysis: the crossover and the K-weighting of the three bands (and of an optional
// full band) run over a stretch of frames with their state in registers, the band x channel
// chains side by side in vector lanes. Block ends are handled once per run, not per sample.
//
// Paths: Scalar is the per-sample code of CrossoverFilter and BandLoudness, the reference.
// Sse2 gives results bit-identical to it and runs on every x86-64 processor. Avx2 uses AVX2 and
// FMA where the processor and the operating system support them; its readings may differ from
// the reference in the last bits.
enum class AnalysisPath { Scalar, Sse2, Avx2 };

// The fastest path this processor supports: Avx2, else Sse2.
AnalysisPath FastestAnalysisPath();

// The path the meter uses, for the whole process; the fastest unless chosen otherwise.
AnalysisPath ActiveAnalysisPath();

// Chooses the path for the whole process (tests and benchmarks compare them). A path the
// processor cannot run is refused: returns false and keeps the current one.
bool UseAnalysisPath(AnalysisPath path);

const char* AnalysisPathName(AnalysisPath path);

// Band samples beyond this magnitude (and NaN) are no signal but a fault upstream: the three
// bands measure them as silence.
constexpr double maxMeasurableSample = 1000.0;

// Hears of each 100 ms block the analysis completes, with the block's energy: the sum of both
// channels' squares of the weighted samples over the block. The command-line meter keeps these
// for the measurements the bands' own readings do not give.
class BlockListener {
public:
    virtual void BandBlockEnded(int band, double energy) = 0;
    virtual void FullBandBlockEnded(double energy) = 0;
    // Frames the three bands sat out (the silence hold): no block of theirs advanced.
    virtual void BandsHeld(int frames) = 0;

protected:
    ~BlockListener() = default;
};

// What a stretch of frames feeds.
struct AnalysisTargets {
    CrossoverFilter& lowSplit;
    CrossoverFilter& highSplit;
    bool split24dB;
    // The low, middle and high band, fed the crossover's output of the measurable samples;
    // null while they sit the stretch out (the crossover then does not run either).
    BandLoudness* bands;
    bool integrate; // passed to the three bands at block ends
    // The unsplit signal, its samples made measurable, with windows but no gating of its own
    // (its block energies are what the listener gathers); null for none.
    BandLoudness* fullBand;
    // Told of the block ends of the bands and of the full band; null for none.
    BlockListener* listener;
};

// Tells the listener of the blocks that the last frames (frames >= 1, none of them past a block
// end of the targets but the last) ended: bands is null when the bands sat those frames out.
void ReportBlockEnds(BlockListener& listener, const BandLoudness* bands,
                     const BandLoudness* fullBand, int frames);

// Feeds every frame of left and right (frames >= 0) to the targets on a vector path (Sse2 or
// Avx2), cut into runs at the block ends of the bands and of the full band. The same as feeding
// the frames one by one through the scalar code. Allocates nothing.
void AnalyseFrames(AnalysisPath path, const AnalysisTargets& targets, const double* left,
                   const double* right, int frames);

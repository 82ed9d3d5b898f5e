#pragma once

#include <optional>
#include <vector>

// The loudness of a whole programme from its 100 ms blocks of K-weighted energy, as the
// standard meters measure it: momentary (400 ms) and short-term (3 s) windows every 100 ms,
// read only once full; their maxima; the integrated loudness gated over every 400 ms window
// (absolute gate -70 LUFS, relative gate 10 LU below the mean of the blocks above it); and the
// loudness range of the short-term windows (absolute gate -70 LUFS, relative gate 20 LU below
// their mean, the 10th to the 95th percentile). Readings are in LUFS (the range in LU), none
// where nothing qualified or the window is silent.
class ProgrammeLoudness {
public:
    static constexpr int momentaryBlocks = 4;
    static constexpr int shortTermBlocks = 30;

    // blockFrames: frames per block (at least 1 counts).
    explicit ProgrammeLoudness(int blockFrames);

    // The energy of the next block: both channels' sums of squares over its frames.
    void AddBlock(double energy) { blocks.push_back(energy); }

    // Blocks of silence for frames of silence, counted across calls.
    void AddSilentFrames(int frames);

    std::optional<double> Integrated() const;
    std::optional<double> MaxMomentary() const { return Maximum(momentaryBlocks); }
    std::optional<double> MaxShortTerm() const { return Maximum(shortTermBlocks); }
    std::optional<double> Momentary() const { return Last(momentaryBlocks); }
    std::optional<double> ShortTerm() const { return Last(shortTermBlocks); }
    std::optional<double> LoudnessRange() const;

private:
    // The mean squares of every full window of the given number of blocks, in order.
    std::vector<double> Windows(int length) const;
    std::optional<double> Maximum(int length) const;
    std::optional<double> Last(int length) const;

    int blockFrames;
    int silentFrames = 0;
    std::vector<double> blocks;
};

// The loudness of a mean square: -0.691 + 10 log10(m); none at or below the bands' floor
// (-160 LUFS), where the filters' decay after the end of a signal lies.
std::optional<double> LoudnessOf(double meanSquare);

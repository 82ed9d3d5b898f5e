/*
 * Turns a sequence of block energies into programme loudness. AddSilentFrames appends zero-energy
 * blocks, and Windows sums sliding runs of blocks into mean squares. Integrated, LoudnessRange,
 * Maximum and Last each rebuild those windows from every stored block.
 */
#include "meter/ProgrammeLoudness.h"

#include "analysis/BandLoudness.h"

#include <algorithm>
#include <cmath>

namespace {

// The mean square of a given loudness.
double MeanSquareOf(double lufs) {
    return std::pow(10.0, (lufs + 0.691) / 10.0);
}

// Windows at or below -70 LUFS never count towards the integrated value or the loudness range.
const double absoluteGate = MeanSquareOf(-70.0);

// The mean of the windows above the gate, or 0 when none is.
double GatedMean(const std::vector<double>& windows, double gate) {
    double sum = 0.0;
    size_t count = 0;
    for (const double w : windows) {
        if (w > gate) {
            sum += w;
            ++count;
        }
    }
    return count > 0 ? sum / static_cast<double>(count) : 0.0;
}

} // namespace

std::optional<double> LoudnessOf(double meanSquare) {
    const double lufs = 10.0 * std::log10(meanSquare) - 0.691;
    // A zero mean square gives minus infinity and NaN fails the comparison, so both return no
    // value.
    if (!(lufs > BandLoudness::floorLufs)) {
        return std::nullopt;
    }
    return lufs;
}

// Clamping to one frame keeps the silent-frame loop finite and the window divisor nonzero.
ProgrammeLoudness::ProgrammeLoudness(int blockFrames) : blockFrames(std::max(1, blockFrames)) {}

void ProgrammeLoudness::AddSilentFrames(int frames) {
    // Frames short of a whole block carry over to the next call, so silence held in small pieces
    // still adds whole blocks.
    silentFrames += frames;
    for (; silentFrames >= blockFrames; silentFrames -= blockFrames) {
        blocks.push_back(0.0);
    }
}

std::vector<double> ProgrammeLoudness::Windows(int length) const {
    std::vector<double> windows;
    const double frames = static_cast<double>(blockFrames) * length;
    // Windows overlap, stepping one block at a time: 5 blocks with length 4 give two windows,
    // ending after blocks 4 and 5; fewer blocks than length give none.
    for (size_t end = static_cast<size_t>(length); end <= blocks.size(); ++end) {
        double energy = 0.0;
        for (size_t i = end - static_cast<size_t>(length); i < end; ++i) {
            energy += blocks[i];
        }
        windows.push_back(energy / frames);
    }
    return windows;
}

std::optional<double> ProgrammeLoudness::Maximum(int length) const {
    const std::vector<double> windows = Windows(length);
    if (windows.empty()) {
        return std::nullopt;
    }
    return LoudnessOf(*std::max_element(windows.begin(), windows.end()));
}

std::optional<double> ProgrammeLoudness::Last(int length) const {
    const std::vector<double> windows = Windows(length);
    return windows.empty() ? std::nullopt : LoudnessOf(windows.back());
}

std::optional<double> ProgrammeLoudness::Integrated() const {
    const std::vector<double> windows = Windows(momentaryBlocks);
    const double relativeGate = GatedMean(windows, absoluteGate) * 0.1; // 10 LU below
    return LoudnessOf(GatedMean(windows, std::max(absoluteGate, relativeGate)));
}

std::optional<double> ProgrammeLoudness::LoudnessRange() const {
    const std::vector<double> windows = Windows(shortTermBlocks);
    const double relativeGate = GatedMean(windows, absoluteGate) * 0.01; // 20 LU below
    const double gate = std::max(absoluteGate, relativeGate);
    std::vector<double> gated;
    for (const double w : windows) {
        if (w > gate) {
            gated.push_back(w);
        }
    }
    if (gated.empty()) {
        return std::nullopt;
    }
    std::sort(gated.begin(), gated.end());
    const auto percentile = [&gated](double p) {
        // Nearest rank: with 21 gated windows, 0.10 picks index 2 and 0.95 index 19; their ratio
        // in decibels is the range in LU.
        const double last = static_cast<double>(gated.size() - 1);
        return gated[static_cast<size_t>(std::lround(last * p))];
    };
    return 10.0 * std::log10(percentile(0.95) / percentile(0.10));
}

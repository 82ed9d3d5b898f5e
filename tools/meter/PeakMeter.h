#pragma once

#include <optional>
#include <vector>

// Sample peak and true peak of a stereo signal. The true peak is the greatest magnitude of the
// signal oversampled 4 times below 96 kHz and twice below 192 kHz (at higher rates the samples
// themselves) by a windowed-sinc interpolator of 12 taps per phase at 4x. Samples beyond
// maxMeasurableSample, and NaN, count as 0, as in the bands.
class PeakMeter {
public:
    explicit PeakMeter(double sampleRate);

    void Add(const double* left, const double* right, int frames);

    // In dBFS and dBTP; none while every sample has been 0.
    std::optional<double> SamplePeakDb() const;
    std::optional<double> TruePeakDb() const;

    int Oversampling() const { return factor; }

private:
    // The interpolated peak of the frames of one channel whose filter windows the history holds:
    // history[0, taps - 1) precedes them.
    void InterpolateChannel(const double* history, int frames);

    int factor;
    int taps = 0; // per phase
    // Bounds of every phase's output from a window of samples: at most dcGain times the
    // largest sample plus slopeGain times the largest step between neighbours.
    double dcGain = 0.0;
    double slopeGain = 0.0;
    std::vector<double> coefficients; // per tap, every phase but the first side by side
    std::vector<double> history[2];   // the last taps - 1 samples, then room for the new ones
    double samplePeak = 0.0;
    double truePeak = 0.0;
};

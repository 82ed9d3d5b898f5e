#pragma once

// The state and coefficients of one run of the analysis kernels, lane by lane. Only plain data
// and declarations live here: the AVX2 kernel is compiled with instructions the rest of the
// program may not use, so it shares no inline code with it.
//
// Crossover lanes: 0 low-pass left, 1 low-pass right, 2 high-pass left, 3 high-pass right.
// Weighting lanes: 0/1 low band, 2/3 middle band, 4/5 high band, 6/7 full band (left/right).
struct alignas(32) AnalysisLanes {
    double measurableLimit; // band samples of greater magnitude, and NaN, count as 0
    double limitScale;      // 2 / measurableLimit rounded up: beyond the limit, |x| scale >= 2

    double crossGain[4];
    double crossTap[4]; // the middle numerator tap: +2 low-pass, -2 high-pass
    double crossA1[4];
    double crossA2[4];
    double crossLimit; // the clamp bound of each section's first state
    double stage1S1[4];
    double stage1S2[4];
    double stage2S1[4];
    double stage2S2[4];

    double shelfA1[8];
    double shelfA2[8];
    double shelfB0[8];
    double shelfB1[8];
    double shelfB2[8];
    double highPassA1[8];
    double highPassA2[8]; // the high-pass numerator is always (1, -2, 1)
    double shelfZ1[8];
    double shelfZ2[8];
    double highPassZ1[8];
    double highPassZ2[8];
    double accumulator[8]; // the block's sum of squares per lane
};

// Which chains a run computes.
struct AnalysisRunKind {
    bool bands;     // crossover and the six band lanes
    bool fullBand;  // the two full-band lanes
    bool split24dB; // the crossover's second stage
};

// n frames through the lanes; left and right are the samples as given, which every lane takes
// made measurable.
void RunLanesSse2(AnalysisLanes& lanes, AnalysisRunKind kind, const double* left,
                  const double* right, int n);
void RunLanesAvx2(AnalysisLanes& lanes, AnalysisRunKind kind, const double* left,
                  const double* right, int n);

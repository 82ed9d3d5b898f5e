// The SSE2 kernel: two lanes per register (left and right of one chain). Every lane performs
// the per-sample code's operations in the same order and rounding, so the results are
// bit-identical to it; only the multiplications by 1 of the high-pass numerator, which are
// exact, disappear.
#include "analysis/AnalysisLanes.h"

#include <emmintrin.h>

namespace {

struct Section {
    __m128d s1, s2;
};

struct SectionCoefficients {
    __m128d gain, a1, a2;
};

struct Chain {
    __m128d shelfZ1, shelfZ2, highPassZ1, highPassZ2, accumulator;
};

struct ChainCoefficients {
    __m128d shelfA1, shelfA2, shelfB0, shelfB1, shelfB2, highPassA1, highPassA2;
};

SectionCoefficients LoadSectionCoefficients(const AnalysisLanes& l, int lane) {
    return {_mm_loadu_pd(l.crossGain + lane), _mm_loadu_pd(l.crossA1 + lane),
            _mm_loadu_pd(l.crossA2 + lane)};
}

ChainCoefficients LoadChainCoefficients(const AnalysisLanes& l, int lane) {
    return {_mm_loadu_pd(l.shelfA1 + lane),   _mm_loadu_pd(l.shelfA2 + lane),
            _mm_loadu_pd(l.shelfB0 + lane),   _mm_loadu_pd(l.shelfB1 + lane),
            _mm_loadu_pd(l.shelfB2 + lane),   _mm_loadu_pd(l.highPassA1 + lane),
            _mm_loadu_pd(l.highPassA2 + lane)};
}

Chain LoadChain(const AnalysisLanes& l, int lane) {
    return {_mm_loadu_pd(l.shelfZ1 + lane), _mm_loadu_pd(l.shelfZ2 + lane),
            _mm_loadu_pd(l.highPassZ1 + lane), _mm_loadu_pd(l.highPassZ2 + lane),
            _mm_loadu_pd(l.accumulator + lane)};
}

void StoreChain(AnalysisLanes& l, int lane, const Chain& chain) {
    _mm_storeu_pd(l.shelfZ1 + lane, chain.shelfZ1);
    _mm_storeu_pd(l.shelfZ2 + lane, chain.shelfZ2);
    _mm_storeu_pd(l.highPassZ1 + lane, chain.highPassZ1);
    _mm_storeu_pd(l.highPassZ2 + lane, chain.highPassZ2);
    _mm_storeu_pd(l.accumulator + lane, chain.accumulator);
}

// One crossover section, transposed direct form II: u = g x; y = u + s1;
// s1 = (+-2u + s2) - a1 y, clamped; s2 = u - a2 y.
template <bool lowPass>
inline __m128d Step(const SectionCoefficients& k, Section& s, __m128d x, __m128d lowerLimit,
                    __m128d upperLimit, __m128d two) {
    const __m128d u = _mm_mul_pd(k.gain, x);
    const __m128d y = _mm_add_pd(u, s.s1);
    const __m128d twoU = _mm_mul_pd(two, u);
    const __m128d tapped = lowPass ? _mm_add_pd(twoU, s.s2) : _mm_sub_pd(s.s2, twoU);
    const __m128d s1 = _mm_sub_pd(tapped, _mm_mul_pd(k.a1, y));
    s.s2 = _mm_sub_pd(u, _mm_mul_pd(k.a2, y));
    // max takes its second operand for a NaN: NaN becomes the lower limit.
    s.s1 = _mm_min_pd(_mm_max_pd(s1, lowerLimit), upperLimit);
    return y;
}

// Both K-weighting stages in direct form II, the square summed into the block.
inline void Weight(const ChainCoefficients& k, Chain& s, __m128d x, __m128d two) {
    const __m128d shelfZ0 = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k.shelfA1, s.shelfZ1)),
                                       _mm_mul_pd(k.shelfA2, s.shelfZ2));
    const __m128d t =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(k.shelfB1, s.shelfZ1), _mm_mul_pd(k.shelfB0, shelfZ0)),
                   _mm_mul_pd(k.shelfB2, s.shelfZ2));
    s.shelfZ2 = s.shelfZ1;
    s.shelfZ1 = shelfZ0;
    const __m128d highPassZ0 = _mm_sub_pd(_mm_sub_pd(t, _mm_mul_pd(k.highPassA1, s.highPassZ1)),
                                          _mm_mul_pd(k.highPassA2, s.highPassZ2));
    // (-2 z1 + z0) + z2, exactly.
    const __m128d y =
        _mm_add_pd(_mm_sub_pd(highPassZ0, _mm_mul_pd(two, s.highPassZ1)), s.highPassZ2);
    s.highPassZ2 = s.highPassZ1;
    s.highPassZ1 = highPassZ0;
    s.accumulator = _mm_add_pd(s.accumulator, _mm_mul_pd(y, y));
}

template <bool bands, bool fullBand, bool split24dB>
void Run(AnalysisLanes& l, const double* left, const double* right, int n) {
    const SectionCoefficients lowK = LoadSectionCoefficients(l, 0);
    const SectionCoefficients highK = LoadSectionCoefficients(l, 2);
    Section low1{_mm_loadu_pd(l.stage1S1), _mm_loadu_pd(l.stage1S2)};
    Section high1{_mm_loadu_pd(l.stage1S1 + 2), _mm_loadu_pd(l.stage1S2 + 2)};
    Section low2{_mm_loadu_pd(l.stage2S1), _mm_loadu_pd(l.stage2S2)};
    Section high2{_mm_loadu_pd(l.stage2S1 + 2), _mm_loadu_pd(l.stage2S2 + 2)};
    const __m128d upperLimit = _mm_set1_pd(l.crossLimit);
    const __m128d lowerLimit = _mm_set1_pd(-l.crossLimit);
    const __m128d measurable = _mm_set1_pd(l.measurableLimit);
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d two = _mm_set1_pd(2.0);

    const ChainCoefficients lowW = LoadChainCoefficients(l, 0);
    const ChainCoefficients middleW = LoadChainCoefficients(l, 2);
    const ChainCoefficients highW = LoadChainCoefficients(l, 4);
    const ChainCoefficients fullW = LoadChainCoefficients(l, 6);
    Chain low = LoadChain(l, 0), middle = LoadChain(l, 2), high = LoadChain(l, 4),
          full = LoadChain(l, 6);

    if (split24dB && bands) {
        // At 24 dB sixteen registers do not hold the state of the crossover and of all bands: a
        // chunk of frames goes through the crossover first, then through the weighting of the
        // bands. At 12 dB one pass keeps the crossover's recursion busy with the bands' work.
        constexpr int chunk = 64;
        alignas(16) double split[chunk][6];
        for (int start = 0; start < n; start += chunk) {
            const int count = n - start < chunk ? n - start : chunk;
            const double* chunkLeft = left + start;
            const double* chunkRight = right + start;
            for (int i = 0; i < count; ++i) {
                const __m128d x = _mm_loadh_pd(_mm_load_sd(chunkLeft + i), chunkRight + i);
                const __m128d magnitude = _mm_andnot_pd(signBit, x);
                const __m128d xm = _mm_and_pd(x, _mm_cmple_pd(magnitude, measurable));
                __m128d lowBand = Step<true>(lowK, low1, xm, lowerLimit, upperLimit, two);
                __m128d highBand = Step<false>(highK, high1, xm, lowerLimit, upperLimit, two);
                lowBand = Step<true>(lowK, low2, lowBand, lowerLimit, upperLimit, two);
                highBand = Step<false>(highK, high2, highBand, lowerLimit, upperLimit, two);
                _mm_store_pd(split[i], lowBand);
                _mm_store_pd(split[i] + 2, _mm_sub_pd(_mm_sub_pd(xm, lowBand), highBand));
                _mm_store_pd(split[i] + 4, highBand);
            }
            for (int i = 0; i < count; ++i) {
                Weight(lowW, low, _mm_load_pd(split[i]), two);
                Weight(middleW, middle, _mm_load_pd(split[i] + 2), two);
                Weight(highW, high, _mm_load_pd(split[i] + 4), two);
                if (fullBand) {
                    const __m128d x = _mm_loadh_pd(_mm_load_sd(chunkLeft + i), chunkRight + i);
                    const __m128d magnitude = _mm_andnot_pd(signBit, x);
                    Weight(fullW, full, _mm_and_pd(x, _mm_cmple_pd(magnitude, measurable)), two);
                }
            }
        }
    } else {
        for (int i = 0; i < n; ++i) {
            const __m128d x = _mm_loadh_pd(_mm_load_sd(left + i), right + i);
            // Samples beyond the measurable range (NaN, infinity) are measured as silence, by
            // the full band as by the bands.
            const __m128d magnitude = _mm_andnot_pd(signBit, x);
            const __m128d xm = _mm_and_pd(x, _mm_cmple_pd(magnitude, measurable));
            if (bands) {
                __m128d lowBand = Step<true>(lowK, low1, xm, lowerLimit, upperLimit, two);
                __m128d highBand = Step<false>(highK, high1, xm, lowerLimit, upperLimit, two);
                if (split24dB) {
                    lowBand = Step<true>(lowK, low2, lowBand, lowerLimit, upperLimit, two);
                    highBand = Step<false>(highK, high2, highBand, lowerLimit, upperLimit, two);
                }
                const __m128d middleBand = _mm_sub_pd(_mm_sub_pd(xm, lowBand), highBand);
                Weight(lowW, low, lowBand, two);
                Weight(middleW, middle, middleBand, two);
                Weight(highW, high, highBand, two);
            }
            if (fullBand) {
                Weight(fullW, full, xm, two);
            }
        }
    }

    _mm_storeu_pd(l.stage1S1, low1.s1);
    _mm_storeu_pd(l.stage1S2, low1.s2);
    _mm_storeu_pd(l.stage1S1 + 2, high1.s1);
    _mm_storeu_pd(l.stage1S2 + 2, high1.s2);
    _mm_storeu_pd(l.stage2S1, low2.s1);
    _mm_storeu_pd(l.stage2S2, low2.s2);
    _mm_storeu_pd(l.stage2S1 + 2, high2.s1);
    _mm_storeu_pd(l.stage2S2 + 2, high2.s2);
    StoreChain(l, 0, low);
    StoreChain(l, 2, middle);
    StoreChain(l, 4, high);
    StoreChain(l, 6, full);
}

} // namespace

void RunLanesSse2(AnalysisLanes& lanes, AnalysisRunKind kind, const double* left,
                  const double* right, int n) {
    if (kind.bands) {
        if (kind.fullBand) {
            (kind.split24dB ? Run<true, true, true> : Run<true, true, false>)(lanes, left, right,
                                                                              n);
        } else {
            (kind.split24dB ? Run<true, false, true> : Run<true, false, false>)(lanes, left, right,
                                                                                n);
        }
    } else if (kind.fullBand) {
        Run<false, true, false>(lanes, left, right, n);
    }
}

// The SSE2 kernel: two lanes per register (left and right of one chain). Every lane performs
// the per-sample code's operations in the same order and rounding, so the results are
// bit-identical to it; only the multiplications by 1 of the high-pass numerator, which are
// exact, disappear, and the crossover's masking and clamping where they provably change nothing
// (see SplitChunk).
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

// The crossover's coefficients and the state of its four sections, stage 1 and 2 of the low-
// and the high-pass, held in registers while a pass runs.
struct Crossover {
    SectionCoefficients lowK, highK;
    Section low1, high1, low2, high2;
};

Crossover LoadCrossover(const AnalysisLanes& l) {
    return {LoadSectionCoefficients(l, 0),
            LoadSectionCoefficients(l, 2),
            {_mm_loadu_pd(l.stage1S1), _mm_loadu_pd(l.stage1S2)},
            {_mm_loadu_pd(l.stage1S1 + 2), _mm_loadu_pd(l.stage1S2 + 2)},
            {_mm_loadu_pd(l.stage2S1), _mm_loadu_pd(l.stage2S2)},
            {_mm_loadu_pd(l.stage2S1 + 2), _mm_loadu_pd(l.stage2S2 + 2)}};
}

void StoreCrossover(AnalysisLanes& l, const Crossover& c) {
    _mm_storeu_pd(l.stage1S1, c.low1.s1);
    _mm_storeu_pd(l.stage1S2, c.low1.s2);
    _mm_storeu_pd(l.stage1S1 + 2, c.high1.s1);
    _mm_storeu_pd(l.stage1S2 + 2, c.high1.s2);
    _mm_storeu_pd(l.stage2S1, c.low2.s1);
    _mm_storeu_pd(l.stage2S2, c.low2.s2);
    _mm_storeu_pd(l.stage2S1 + 2, c.high2.s1);
    _mm_storeu_pd(l.stage2S2 + 2, c.high2.s2);
}

// One crossover section, transposed direct form II: u = g x; y = u + s1;
// s1 = (+-2u + s2) - a1 y, clamped when exact; s2 = u - a2 y.
template <bool lowPass, bool exact = true>
inline __m128d Step(const SectionCoefficients& k, Section& s, __m128d x, __m128d lowerLimit,
                    __m128d upperLimit, __m128d two) {
    const __m128d u = _mm_mul_pd(k.gain, x);
    const __m128d y = _mm_add_pd(u, s.s1);
    const __m128d twoU = _mm_mul_pd(two, u);
    const __m128d tapped = lowPass ? _mm_add_pd(twoU, s.s2) : _mm_sub_pd(s.s2, twoU);
    const __m128d s1 = _mm_sub_pd(tapped, _mm_mul_pd(k.a1, y));
    s.s2 = _mm_sub_pd(u, _mm_mul_pd(k.a2, y));
    // max takes its second operand for a NaN: NaN becomes the lower limit.
    s.s1 = exact ? _mm_min_pd(_mm_max_pd(s1, lowerLimit), upperLimit) : s1;
    return y;
}

// The shelving stage of a chain: returns its output, t.
inline __m128d Shelf(const ChainCoefficients& k, Chain& s, __m128d x) {
    const __m128d shelfZ0 = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(k.shelfA1, s.shelfZ1)),
                                       _mm_mul_pd(k.shelfA2, s.shelfZ2));
    const __m128d t =
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(k.shelfB1, s.shelfZ1), _mm_mul_pd(k.shelfB0, shelfZ0)),
                   _mm_mul_pd(k.shelfB2, s.shelfZ2));
    s.shelfZ2 = s.shelfZ1;
    s.shelfZ1 = shelfZ0;
    return t;
}

// The high-pass stage of a chain, its square summed into the block.
inline void HighPass(const ChainCoefficients& k, Chain& s, __m128d t, __m128d two) {
    const __m128d highPassZ0 = _mm_sub_pd(_mm_sub_pd(t, _mm_mul_pd(k.highPassA1, s.highPassZ1)),
                                          _mm_mul_pd(k.highPassA2, s.highPassZ2));
    // (-2 z1 + z0) + z2, exactly.
    const __m128d y =
        _mm_add_pd(_mm_sub_pd(highPassZ0, _mm_mul_pd(two, s.highPassZ1)), s.highPassZ2);
    s.highPassZ2 = s.highPassZ1;
    s.highPassZ1 = highPassZ0;
    s.accumulator = _mm_add_pd(s.accumulator, _mm_mul_pd(y, y));
}

// Both K-weighting stages in direct form II, the square summed into the block.
inline void Weight(const ChainCoefficients& k, Chain& s, __m128d x, __m128d two) {
    HighPass(k, s, Shelf(k, s, x), two);
}

// 2.0 for the products 2u and 2 z1, hidden from the compiler, which would otherwise form them
// as sums (u + u): the same exact result, but on the adders, which are the busier units.
inline __m128d HiddenTwo() {
    __m128d two = _mm_set1_pd(2.0);
    asm("" : "+x"(two));
    return two;
}

// The bands. Sixteen registers hold neither the crossover's sections together with the
// weighting of the bands, nor the weighting of three bands at once: a chunk of frames goes
// through the crossover, then through the shelving stage of every chain, then through the
// high-pass stage, each pass a function of its own with its state in registers. A chunk is
// `splitStride` doubles per frame, as left/right pairs: the crossover leaves the low band, the
// measurable input and the high band in them (and room for the full band); the shelving stage
// forms the middle band and leaves every chain's output in place.
constexpr int splitChunk = 128;

template <bool fullBand> constexpr int splitStride = fullBand ? 8 : 6;

inline __m128d MeasurableFrame(const double* left, const double* right, __m128d signBit,
                               __m128d measurable) {
    const __m128d x = _mm_loadh_pd(_mm_load_sd(left), right);
    // Samples beyond the measurable range (NaN, infinity) are measured as silence, by the full
    // band as by the bands.
    const __m128d magnitude = _mm_andnot_pd(signBit, x);
    return _mm_and_pd(x, _mm_cmple_pd(magnitude, measurable));
}

// The crossover (one stage, or two for the 24 dB slope) over count >= 1 frames into `split`,
// exactly as the per-sample code: every sample made measurable, every section's first state
// clamped.
//
// Both rarely change anything, and they cost time: the fast pass (exact false) does neither.
// Instead it ors into `reach` every first state and every sample scaled by 2 / measurable limit
// (rounded up), so that bit 62, the top bit of the exponent, ends up set exactly when one of
// them reached a magnitude of 2, infinity or NaN: a sample beyond the limit, or a state the
// clamp might have changed. While it stays clear, the fast pass did what the exact pass does;
// otherwise it returns false, with nothing stored but scratch in `split`, for the exact pass.
template <bool twoStages, bool fullBand, bool exact>
__attribute__((noinline)) bool SplitChunk(AnalysisLanes& l, const double* left, const double* right,
                                          int count, double* split) {
    constexpr int stride = splitStride<fullBand>;
    Crossover c = LoadCrossover(l);
    const __m128d upperLimit = _mm_set1_pd(l.crossLimit);
    const __m128d lowerLimit = _mm_set1_pd(-l.crossLimit);
    const __m128d measurable = _mm_set1_pd(l.measurableLimit);
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d toReach = _mm_set1_pd(l.limitScale);
    const __m128d two = HiddenTwo();
    __m128d reach = _mm_setzero_pd();

    for (int i = 0; i < count; ++i) {
        __m128d x;
        if (exact) {
            x = MeasurableFrame(left + i, right + i, signBit, measurable);
        } else {
            x = _mm_loadh_pd(_mm_load_sd(left + i), right + i);
        }
        __m128d low = Step<true, exact>(c.lowK, c.low1, x, lowerLimit, upperLimit, two);
        __m128d high = Step<false, exact>(c.highK, c.high1, x, lowerLimit, upperLimit, two);
        if (twoStages) {
            low = Step<true, exact>(c.lowK, c.low2, low, lowerLimit, upperLimit, two);
            high = Step<false, exact>(c.highK, c.high2, high, lowerLimit, upperLimit, two);
        }
        if (!exact) {
            __m128d states = _mm_or_pd(c.low1.s1, c.high1.s1);
            if (twoStages) {
                states = _mm_or_pd(states, _mm_or_pd(c.low2.s1, c.high2.s1));
            }
            reach = _mm_or_pd(reach, _mm_or_pd(states, _mm_mul_pd(x, toReach)));
        }
        double* out = split + stride * i;
        _mm_store_pd(out, low);
        _mm_store_pd(out + 2, x);
        _mm_store_pd(out + 4, high);
    }

    if (!exact) {
        const __m128i topExponentBit = _mm_set_epi32(0x40000000, 0, 0x40000000, 0);
        const __m128i reached = _mm_and_si128(_mm_castpd_si128(reach), topExponentBit);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(reached, _mm_setzero_si128())) != 0xFFFF) {
            return false;
        }
    }
    StoreCrossover(l, c);
    return true;
}

// The shelving stage of every chain over a chunk, in place; the middle band is formed first.
template <bool fullBand>
__attribute__((noinline)) void ShelfChunk(AnalysisLanes& l, int count, double* split) {
    constexpr int stride = splitStride<fullBand>;
    const ChainCoefficients lowW = LoadChainCoefficients(l, 0);
    const ChainCoefficients middleW = LoadChainCoefficients(l, 2);
    const ChainCoefficients highW = LoadChainCoefficients(l, 4);
    const ChainCoefficients fullW = LoadChainCoefficients(l, 6);
    Chain low = LoadChain(l, 0), middle = LoadChain(l, 2), high = LoadChain(l, 4),
          full = LoadChain(l, 6);
    for (int i = 0; i < count; ++i) {
        double* x = split + stride * i;
        const __m128d lowBand = _mm_load_pd(x);
        const __m128d input = _mm_load_pd(x + 2);
        const __m128d highBand = _mm_load_pd(x + 4);
        const __m128d middleBand = _mm_sub_pd(_mm_sub_pd(input, lowBand), highBand);
        _mm_store_pd(x, Shelf(lowW, low, lowBand));
        _mm_store_pd(x + 2, Shelf(middleW, middle, middleBand));
        _mm_store_pd(x + 4, Shelf(highW, high, highBand));
        if (fullBand) {
            _mm_store_pd(x + 6, Shelf(fullW, full, input));
        }
    }
    StoreChain(l, 0, low);
    StoreChain(l, 2, middle);
    StoreChain(l, 4, high);
    StoreChain(l, 6, full);
}

// The high-pass stage of every chain over a chunk, summing the squares.
template <bool fullBand>
__attribute__((noinline)) void HighPassChunk(AnalysisLanes& l, int count, const double* split) {
    constexpr int stride = splitStride<fullBand>;
    const ChainCoefficients lowW = LoadChainCoefficients(l, 0);
    const ChainCoefficients middleW = LoadChainCoefficients(l, 2);
    const ChainCoefficients highW = LoadChainCoefficients(l, 4);
    const ChainCoefficients fullW = LoadChainCoefficients(l, 6);
    const __m128d two = HiddenTwo();
    Chain low = LoadChain(l, 0), middle = LoadChain(l, 2), high = LoadChain(l, 4),
          full = LoadChain(l, 6);
    for (int i = 0; i < count; ++i) {
        const double* t = split + stride * i;
        HighPass(lowW, low, _mm_load_pd(t), two);
        HighPass(middleW, middle, _mm_load_pd(t + 2), two);
        HighPass(highW, high, _mm_load_pd(t + 4), two);
        if (fullBand) {
            HighPass(fullW, full, _mm_load_pd(t + 6), two);
        }
    }
    StoreChain(l, 0, low);
    StoreChain(l, 2, middle);
    StoreChain(l, 4, high);
    StoreChain(l, 6, full);
}

template <bool twoStages, bool fullBand>
void RunBands(AnalysisLanes& l, const double* left, const double* right, int n) {
    alignas(16) double split[splitChunk * splitStride<fullBand>];
    for (int start = 0; start < n; start += splitChunk) {
        const int count = n - start < splitChunk ? n - start : splitChunk;
        if (!SplitChunk<twoStages, fullBand, false>(l, left + start, right + start, count, split)) {
            SplitChunk<twoStages, fullBand, true>(l, left + start, right + start, count, split);
        }
        ShelfChunk<fullBand>(l, count, split);
        HighPassChunk<fullBand>(l, count, split);
    }
}

// The full band alone, while the bands sit out.
void RunFullBand(AnalysisLanes& l, const double* left, const double* right, int n) {
    const __m128d measurable = _mm_set1_pd(l.measurableLimit);
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d two = HiddenTwo();
    const ChainCoefficients fullW = LoadChainCoefficients(l, 6);
    Chain full = LoadChain(l, 6);
    for (int i = 0; i < n; ++i) {
        Weight(fullW, full, MeasurableFrame(left + i, right + i, signBit, measurable), two);
    }
    StoreChain(l, 6, full);
}

} // namespace

void RunLanesSse2(AnalysisLanes& lanes, AnalysisRunKind kind, const double* left,
                  const double* right, int n) {
    if (kind.bands) {
        if (kind.fullBand) {
            (kind.split24dB ? RunBands<true, true> : RunBands<false, true>)(lanes, left, right, n);
        } else {
            (kind.split24dB ? RunBands<true, false> : RunBands<false, false>)(lanes, left, right,
                                                                              n);
        }
    } else if (kind.fullBand) {
        RunFullBand(lanes, left, right, n);
    }
}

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

// The four weighting chains (low, middle, high band, full band), held in registers while a
// pass runs.
struct Weighting {
    ChainCoefficients lowW, middleW, highW, fullW;
    Chain low, middle, high, full;
};

Weighting LoadWeighting(const AnalysisLanes& l) {
    return {LoadChainCoefficients(l, 0),
            LoadChainCoefficients(l, 2),
            LoadChainCoefficients(l, 4),
            LoadChainCoefficients(l, 6),
            LoadChain(l, 0),
            LoadChain(l, 2),
            LoadChain(l, 4),
            LoadChain(l, 6)};
}

void StoreWeighting(AnalysisLanes& l, const Weighting& w) {
    StoreChain(l, 0, w.low);
    StoreChain(l, 2, w.middle);
    StoreChain(l, 4, w.high);
    StoreChain(l, 6, w.full);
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

// The 24 dB slope. Sixteen registers hold neither the crossover's four sections together with
// the weighting of the bands, nor the weighting of three bands at once: a chunk of frames goes
// through the crossover, then through the shelving stage of every chain, then through the
// high-pass stage, each pass a function of its own with its state in registers. A chunk is
// `splitStride` doubles per frame: low, middle, high band (and the full band's input) as
// left/right pairs.
constexpr int splitChunk = 64;

template <bool fullBand> constexpr int splitStride = fullBand ? 8 : 6;

inline __m128d MeasurableFrame(const double* left, const double* right, __m128d signBit,
                               __m128d measurable) {
    const __m128d x = _mm_loadh_pd(_mm_load_sd(left), right);
    // Samples beyond the measurable range (NaN, infinity) are measured as silence, by the full
    // band as by the bands.
    const __m128d magnitude = _mm_andnot_pd(signBit, x);
    return _mm_and_pd(x, _mm_cmple_pd(magnitude, measurable));
}

// The crossover over count >= 1 frames into `split`. Stage 1 runs a frame ahead of stage 2, so
// that the four sections of an iteration do not wait on each other, and their operations are
// interleaved: each operation comes in the order of the per-sample code.
template <bool fullBand>
__attribute__((noinline)) void SplitChunk(AnalysisLanes& l, const double* left, const double* right,
                                          int count, double* split) {
    constexpr int stride = splitStride<fullBand>;
    Crossover c = LoadCrossover(l);
    const __m128d upperLimit = _mm_set1_pd(l.crossLimit);
    const __m128d lowerLimit = _mm_set1_pd(-l.crossLimit);
    const __m128d measurable = _mm_set1_pd(l.measurableLimit);
    const __m128d signBit = _mm_set1_pd(-0.0);
    // Hidden from the compiler, which would otherwise form 2u as u + u: the same exact result,
    // but on the adders, which the clamps already keep busy.
    __m128d two = _mm_set1_pd(2.0);
    asm("" : "+x"(two));

    const auto store = [&](int i, __m128d xm, __m128d low, __m128d high) {
        double* out = split + stride * i;
        _mm_store_pd(out, low);
        _mm_store_pd(out + 2, _mm_sub_pd(_mm_sub_pd(xm, low), high));
        _mm_store_pd(out + 4, high);
        if (fullBand) {
            _mm_store_pd(out + 6, xm);
        }
    };

    __m128d xm = MeasurableFrame(left, right, signBit, measurable);
    __m128d lowIn = Step<true>(c.lowK, c.low1, xm, lowerLimit, upperLimit, two);
    __m128d highIn = Step<false>(c.highK, c.high1, xm, lowerLimit, upperLimit, two);
    for (int i = 0; i + 1 < count; ++i) {
        // Stage 1 of frame i + 1 (A low, B high), stage 2 of frame i (C low, D high).
        const __m128d xmNext = MeasurableFrame(left + i + 1, right + i + 1, signBit, measurable);
        const __m128d uA = _mm_mul_pd(c.lowK.gain, xmNext);
        const __m128d uB = _mm_mul_pd(c.highK.gain, xmNext);
        const __m128d uC = _mm_mul_pd(c.lowK.gain, lowIn);
        const __m128d uD = _mm_mul_pd(c.highK.gain, highIn);
        const __m128d yA = _mm_add_pd(uA, c.low1.s1);
        const __m128d yB = _mm_add_pd(uB, c.high1.s1);
        const __m128d yC = _mm_add_pd(uC, c.low2.s1);
        const __m128d yD = _mm_add_pd(uD, c.high2.s1);
        const __m128d tA = _mm_add_pd(_mm_mul_pd(two, uA), c.low1.s2);
        const __m128d tB = _mm_sub_pd(c.high1.s2, _mm_mul_pd(two, uB));
        const __m128d tC = _mm_add_pd(_mm_mul_pd(two, uC), c.low2.s2);
        const __m128d tD = _mm_sub_pd(c.high2.s2, _mm_mul_pd(two, uD));
        const __m128d sA = _mm_sub_pd(tA, _mm_mul_pd(c.lowK.a1, yA));
        const __m128d sB = _mm_sub_pd(tB, _mm_mul_pd(c.highK.a1, yB));
        const __m128d sC = _mm_sub_pd(tC, _mm_mul_pd(c.lowK.a1, yC));
        const __m128d sD = _mm_sub_pd(tD, _mm_mul_pd(c.highK.a1, yD));
        c.low1.s2 = _mm_sub_pd(uA, _mm_mul_pd(c.lowK.a2, yA));
        c.high1.s2 = _mm_sub_pd(uB, _mm_mul_pd(c.highK.a2, yB));
        c.low2.s2 = _mm_sub_pd(uC, _mm_mul_pd(c.lowK.a2, yC));
        c.high2.s2 = _mm_sub_pd(uD, _mm_mul_pd(c.highK.a2, yD));
        c.low1.s1 = _mm_min_pd(_mm_max_pd(sA, lowerLimit), upperLimit);
        c.high1.s1 = _mm_min_pd(_mm_max_pd(sB, lowerLimit), upperLimit);
        c.low2.s1 = _mm_min_pd(_mm_max_pd(sC, lowerLimit), upperLimit);
        c.high2.s1 = _mm_min_pd(_mm_max_pd(sD, lowerLimit), upperLimit);
        store(i, xm, yC, yD);
        xm = xmNext;
        lowIn = yA;
        highIn = yB;
    }
    const __m128d low = Step<true>(c.lowK, c.low2, lowIn, lowerLimit, upperLimit, two);
    const __m128d high = Step<false>(c.highK, c.high2, highIn, lowerLimit, upperLimit, two);
    store(count - 1, xm, low, high);

    StoreCrossover(l, c);
}

// The shelving stage of every chain over a chunk, in place.
template <bool fullBand>
__attribute__((noinline)) void ShelfChunk(AnalysisLanes& l, int count, double* split) {
    constexpr int stride = splitStride<fullBand>;
    Weighting w = LoadWeighting(l);
    for (int i = 0; i < count; ++i) {
        double* x = split + stride * i;
        _mm_store_pd(x, Shelf(w.lowW, w.low, _mm_load_pd(x)));
        _mm_store_pd(x + 2, Shelf(w.middleW, w.middle, _mm_load_pd(x + 2)));
        _mm_store_pd(x + 4, Shelf(w.highW, w.high, _mm_load_pd(x + 4)));
        if (fullBand) {
            _mm_store_pd(x + 6, Shelf(w.fullW, w.full, _mm_load_pd(x + 6)));
        }
    }
    StoreWeighting(l, w);
}

// The high-pass stage of every chain over a chunk, summing the squares.
template <bool fullBand>
__attribute__((noinline)) void HighPassChunk(AnalysisLanes& l, int count, const double* split) {
    constexpr int stride = splitStride<fullBand>;
    const ChainCoefficients lowW = LoadChainCoefficients(l, 0);
    const ChainCoefficients middleW = LoadChainCoefficients(l, 2);
    const ChainCoefficients highW = LoadChainCoefficients(l, 4);
    const ChainCoefficients fullW = LoadChainCoefficients(l, 6);
    const __m128d two = _mm_set1_pd(2.0);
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

template <bool fullBand>
void RunSplit24(AnalysisLanes& l, const double* left, const double* right, int n) {
    alignas(16) double split[splitChunk * splitStride<fullBand>];
    for (int start = 0; start < n; start += splitChunk) {
        const int count = n - start < splitChunk ? n - start : splitChunk;
        SplitChunk<fullBand>(l, left + start, right + start, count, split);
        ShelfChunk<fullBand>(l, count, split);
        HighPassChunk<fullBand>(l, count, split);
    }
}

// The 12 dB slope, and the full band alone: one pass keeps the crossover's recursion busy with
// the bands' work.
template <bool bands, bool fullBand>
void Run(AnalysisLanes& l, const double* left, const double* right, int n) {
    Crossover c = LoadCrossover(l);
    const __m128d upperLimit = _mm_set1_pd(l.crossLimit);
    const __m128d lowerLimit = _mm_set1_pd(-l.crossLimit);
    const __m128d measurable = _mm_set1_pd(l.measurableLimit);
    const __m128d signBit = _mm_set1_pd(-0.0);
    const __m128d two = _mm_set1_pd(2.0);

    Weighting w = LoadWeighting(l);

    for (int i = 0; i < n; ++i) {
        const __m128d xm = MeasurableFrame(left + i, right + i, signBit, measurable);
        if (bands) {
            const __m128d lowBand = Step<true>(c.lowK, c.low1, xm, lowerLimit, upperLimit, two);
            const __m128d highBand = Step<false>(c.highK, c.high1, xm, lowerLimit, upperLimit, two);
            const __m128d middleBand = _mm_sub_pd(_mm_sub_pd(xm, lowBand), highBand);
            Weight(w.lowW, w.low, lowBand, two);
            Weight(w.middleW, w.middle, middleBand, two);
            Weight(w.highW, w.high, highBand, two);
        }
        if (fullBand) {
            Weight(w.fullW, w.full, xm, two);
        }
    }

    StoreCrossover(l, c);
    StoreWeighting(l, w);
}

} // namespace

void RunLanesSse2(AnalysisLanes& lanes, AnalysisRunKind kind, const double* left,
                  const double* right, int n) {
    if (kind.bands) {
        if (kind.fullBand) {
            (kind.split24dB ? RunSplit24<true> : Run<true, true>)(lanes, left, right, n);
        } else {
            (kind.split24dB ? RunSplit24<false> : Run<true, false>)(lanes, left, right, n);
        }
    } else if (kind.fullBand) {
        Run<false, true>(lanes, left, right, n);
    }
}

// The AVX2 kernel, compiled with AVX2 and FMA and called only where the processor has them.
// The crossover runs its four sections (low and high, left and right) in one register; the
// eight weighting chains (three bands and the full band, left and right) in two. Fused
// multiply-adds and a shorter recursion for the crossover's clamped state round differently from
// the per-sample code, by a few units in the last place.
//
// Nothing here may be shared with code compiled for the baseline processor: only this file's
// own functions and the compiler's intrinsics.
#include "analysis/AnalysisLanes.h"

#include <immintrin.h>

namespace {

struct Section {
    __m256d s1, s2;
};

struct SectionCoefficients {
    __m256d gain, tapLessA1, a1, a2;
};

struct Chain {
    __m256d shelfZ1, shelfZ2, highPassZ1, highPassZ2, accumulator;
};

struct ChainCoefficients {
    __m256d shelfA1, shelfA2, shelfB0, shelfB1, shelfB2, highPassA1, highPassA2;
};

ChainCoefficients LoadChainCoefficients(const AnalysisLanes& l, int lane) {
    return {_mm256_loadu_pd(l.shelfA1 + lane),   _mm256_loadu_pd(l.shelfA2 + lane),
            _mm256_loadu_pd(l.shelfB0 + lane),   _mm256_loadu_pd(l.shelfB1 + lane),
            _mm256_loadu_pd(l.shelfB2 + lane),   _mm256_loadu_pd(l.highPassA1 + lane),
            _mm256_loadu_pd(l.highPassA2 + lane)};
}

Chain LoadChain(const AnalysisLanes& l, int lane) {
    return {_mm256_loadu_pd(l.shelfZ1 + lane), _mm256_loadu_pd(l.shelfZ2 + lane),
            _mm256_loadu_pd(l.highPassZ1 + lane), _mm256_loadu_pd(l.highPassZ2 + lane),
            _mm256_loadu_pd(l.accumulator + lane)};
}

void StoreChain(AnalysisLanes& l, int lane, const Chain& chain) {
    _mm256_storeu_pd(l.shelfZ1 + lane, chain.shelfZ1);
    _mm256_storeu_pd(l.shelfZ2 + lane, chain.shelfZ2);
    _mm256_storeu_pd(l.highPassZ1 + lane, chain.highPassZ1);
    _mm256_storeu_pd(l.highPassZ2 + lane, chain.highPassZ2);
    _mm256_storeu_pd(l.accumulator + lane, chain.accumulator);
}

// One crossover section per lane: y = u + s1 with u = g x; s1 = (tap u + s2) - a1 y, clamped
// when exact; s2 = u - a2 y. The new s1 is formed as ((tap - a1) u + s2) - a1 s1, so that the
// recursion through s1 is one multiply-add (and the clamp).
template <bool exact = true>
inline __m256d Step(const SectionCoefficients& k, Section& s, __m256d x, __m256d lowerLimit,
                    __m256d upperLimit) {
    const __m256d u = _mm256_mul_pd(k.gain, x);
    const __m256d y = _mm256_add_pd(u, s.s1);
    const __m256d s1 = _mm256_fnmadd_pd(k.a1, s.s1, _mm256_fmadd_pd(k.tapLessA1, u, s.s2));
    s.s2 = _mm256_fnmadd_pd(k.a2, y, u);
    // max takes its second operand for a NaN: NaN becomes the lower limit.
    s.s1 = exact ? _mm256_min_pd(_mm256_max_pd(s1, lowerLimit), upperLimit) : s1;
    return y;
}

// Both K-weighting stages in direct form II, the square summed into the block. The high-pass
// numerator (1, -2, 1) is taken as (z0 - z1) - (z1 - z2).
inline void Weight(const ChainCoefficients& k, Chain& s, __m256d x) {
    const __m256d shelfZ0 =
        _mm256_fnmadd_pd(k.shelfA1, s.shelfZ1, _mm256_fnmadd_pd(k.shelfA2, s.shelfZ2, x));
    const __m256d t =
        _mm256_fmadd_pd(k.shelfB0, shelfZ0,
                        _mm256_fmadd_pd(k.shelfB1, s.shelfZ1, _mm256_mul_pd(k.shelfB2, s.shelfZ2)));
    s.shelfZ2 = s.shelfZ1;
    s.shelfZ1 = shelfZ0;
    const __m256d highPassZ0 = _mm256_fnmadd_pd(k.highPassA1, s.highPassZ1,
                                                _mm256_fnmadd_pd(k.highPassA2, s.highPassZ2, t));
    const __m256d y = _mm256_sub_pd(_mm256_sub_pd(highPassZ0, s.highPassZ1),
                                    _mm256_sub_pd(s.highPassZ1, s.highPassZ2));
    s.highPassZ2 = s.highPassZ1;
    s.highPassZ1 = highPassZ0;
    s.accumulator = _mm256_fmadd_pd(y, y, s.accumulator);
}

// One frame, left and right, with samples beyond the measurable range (NaN, infinity) taken as
// silence, by the full band as by the bands.
inline __m128d MeasurableFrame(const double* left, const double* right, __m128d signBit,
                               __m128d measurable) {
    const __m128d x = _mm_loadh_pd(_mm_load_sd(left), right);
    const __m128d magnitude = _mm_andnot_pd(signBit, x);
    return _mm_and_pd(x, _mm_cmple_pd(magnitude, measurable));
}

// Per frame the inputs of the weighting lanes: low and middle band, high band and full band.
constexpr int chunk = 64;
using WeightInputs = double[chunk][8];

// The crossover and what it works with.
struct Crossover {
    SectionCoefficients k;
    Section stage1, stage2;
    __m256d upperLimit, lowerLimit;
    __m128d measurable, signBit, toReach;
};

// The crossover over count >= 1 frames into `in`. Exact, every sample is made measurable and
// every section's first state clamped, as the per-sample code does. Both rarely change
// anything: the fast pass (exact false) does neither and instead ors every first state and
// every sample scaled by 2 / measurable limit (rounded up) into `reach`, whose bit 62, the top
// bit of the exponent, is then set exactly when one of them reached a magnitude of 2, infinity
// or NaN. While it stays clear the fast pass did what the exact one does; otherwise it returns
// false, the crossover's state as it was and `in` scratch, for the exact pass.
template <bool fullBand, bool split24dB, bool exact>
bool SplitChunk(Crossover& c, const double* left, const double* right, int count,
                WeightInputs& in) {
    Section stage1 = c.stage1, stage2 = c.stage2;
    __m256d reach = _mm256_setzero_pd();
    __m128d inputReach = _mm_setzero_pd();
    const auto inputAt = [&](int i) {
        if (exact) {
            return MeasurableFrame(left + i, right + i, c.signBit, c.measurable);
        }
        const __m128d x = _mm_loadh_pd(_mm_load_sd(left + i), right + i);
        inputReach = _mm_or_pd(inputReach, _mm_mul_pd(x, c.toReach));
        return x;
    };
    const auto store = [&](int i, __m128d xm, __m256d split) {
        const __m128d lowBand = _mm256_castpd256_pd128(split);
        const __m128d highBand = _mm256_extractf128_pd(split, 1);
        _mm_store_pd(in[i], lowBand);
        _mm_store_pd(in[i] + 2, _mm_sub_pd(_mm_sub_pd(xm, lowBand), highBand));
        _mm_store_pd(in[i] + 4, highBand);
        // Without a full band its lanes take silence and stay exactly 0.
        _mm_store_pd(in[i] + 6, fullBand ? xm : _mm_setzero_pd());
    };
    const auto both = [](__m128d x) {
        return _mm256_insertf128_pd(_mm256_castpd128_pd256(x), x, 1);
    };
    const auto step = [&](Section& s, __m256d x) {
        const __m256d y = Step<exact>(c.k, s, x, c.lowerLimit, c.upperLimit);
        if (!exact) {
            reach = _mm256_or_pd(reach, s.s1);
        }
        return y;
    };
    if (!split24dB) {
        for (int i = 0; i < count; ++i) {
            const __m128d xm = inputAt(i);
            store(i, xm, step(stage1, both(xm)));
        }
    } else {
        // Stage 1 runs a frame ahead of stage 2, so that the two do not wait on each other.
        __m128d xm = inputAt(0);
        __m256d split1 = step(stage1, both(xm));
        for (int i = 0; i + 1 < count; ++i) {
            const __m128d xmNext = inputAt(i + 1);
            const __m256d split1Next = step(stage1, both(xmNext));
            store(i, xm, step(stage2, split1));
            xm = xmNext;
            split1 = split1Next;
        }
        store(count - 1, xm, step(stage2, split1));
    }
    if (!exact) {
        const __m256d reached = _mm256_or_pd(reach, both(inputReach));
        const __m256i topExponentBit = _mm256_set1_epi64x(0x4000000000000000);
        if (!_mm256_testz_si256(_mm256_castpd_si256(reached), topExponentBit)) {
            return false;
        }
    }
    c.stage1 = stage1;
    c.stage2 = stage2;
    return true;
}

template <bool bands, bool fullBand, bool split24dB>
void Run(AnalysisLanes& l, const double* left, const double* right, int n) {
    const __m256d crossA1 = _mm256_loadu_pd(l.crossA1);
    Crossover c{{_mm256_loadu_pd(l.crossGain), _mm256_sub_pd(_mm256_loadu_pd(l.crossTap), crossA1),
                 crossA1, _mm256_loadu_pd(l.crossA2)},
                {_mm256_loadu_pd(l.stage1S1), _mm256_loadu_pd(l.stage1S2)},
                {_mm256_loadu_pd(l.stage2S1), _mm256_loadu_pd(l.stage2S2)},
                _mm256_set1_pd(l.crossLimit),
                _mm256_set1_pd(-l.crossLimit),
                _mm_set1_pd(l.measurableLimit),
                _mm_set1_pd(-0.0),
                _mm_set1_pd(l.limitScale)};

    // Lanes 0-3: low and middle band; lanes 4-7: high band and full band.
    const ChainCoefficients lowMiddleW = LoadChainCoefficients(l, 0);
    const ChainCoefficients highFullW = LoadChainCoefficients(l, 4);
    Chain lowMiddle = LoadChain(l, 0), highFull = LoadChain(l, 4);

    // Sixteen registers do not hold the state of the crossover and of both weighting registers:
    // a chunk of frames goes through the crossover first, then through the weighting of all
    // lanes, each pass with its state in registers.
    alignas(32) WeightInputs in;
    for (int start = 0; start < n; start += chunk) {
        const int count = n - start < chunk ? n - start : chunk;
        const double* chunkLeft = left + start;
        const double* chunkRight = right + start;
        if (!bands) {
            for (int i = 0; i < count; ++i) {
                _mm_store_pd(in[i] + 4, _mm_setzero_pd());
                _mm_store_pd(in[i] + 6, MeasurableFrame(chunkLeft + i, chunkRight + i, c.signBit,
                                                        c.measurable));
            }
        } else if (!SplitChunk<fullBand, split24dB, false>(c, chunkLeft, chunkRight, count, in)) {
            SplitChunk<fullBand, split24dB, true>(c, chunkLeft, chunkRight, count, in);
        }
        for (int i = 0; i < count; ++i) {
            Weight(highFullW, highFull, _mm256_load_pd(in[i] + 4));
            if (bands) {
                Weight(lowMiddleW, lowMiddle, _mm256_load_pd(in[i]));
            }
        }
    }

    _mm256_storeu_pd(l.stage1S1, c.stage1.s1);
    _mm256_storeu_pd(l.stage1S2, c.stage1.s2);
    _mm256_storeu_pd(l.stage2S1, c.stage2.s1);
    _mm256_storeu_pd(l.stage2S2, c.stage2.s2);
    StoreChain(l, 0, lowMiddle);
    StoreChain(l, 4, highFull);
}

} // namespace

void RunLanesAvx2(AnalysisLanes& lanes, AnalysisRunKind kind, const double* left,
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

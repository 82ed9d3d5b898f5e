// Throughput of the meter's block path: one second of stereo noise at 48 kHz per iteration,
// in host blocks of 512 frames, double and single precision.
#include "RunningMeter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int block = 512;

template <typename Sample> std::vector<Sample> Noise() {
    // One second of mono noise. Each block hands the same samples to both channels and the same
    // output buffer to both channels.
    std::vector<Sample> noise(rate);
    uint32_t state = 1;
    for (Sample& x : noise) {
        // A 32-bit linear congruential step that wraps modulo 2^32.
        state = state * 1664525u + 1013904223u;
        // state / 2^31 - 1 lies in [-1, 1), so the samples lie in [-0.5, 0.5).
        x = static_cast<Sample>(0.5 * (state / 2147483648.0 - 1.0));
    }
    return noise;
}

void BM_DoubleBlocks(benchmark::State& state) {
    // Argument 0 splits at 12 dB per octave and 1 at 24 dB; the float benchmark runs at 24 dB
    // only.
    auto meter = RunningMeter(rate, block, state.range(0) != 0);
    std::vector<double> in = Noise<double>(), out(rate);
    for (auto _ : state) {
        // Only whole blocks run: 48000 / 512 = 93 blocks, or 47616 frames. The last 384 frames are
        // skipped, which is why items processed counts 93 * 512.
        for (int at = 0; at + block <= rate; at += block) {
            double* ins[] = {in.data() + at, in.data() + at};
            double* outs[] = {out.data() + at, out.data() + at};
            meter->ProcessDouble(ins, outs, 2, block);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (rate / block) * block);
}
BENCHMARK(BM_DoubleBlocks)->Arg(0)->Arg(1);

void BM_FloatBlocks(benchmark::State& state) {
    auto meter = RunningMeter(rate, block, true);
    std::vector<float> in = Noise<float>(), out(rate);
    for (auto _ : state) {
        for (int at = 0; at + block <= rate; at += block) {
            const float* ins[] = {in.data() + at, in.data() + at};
            float* outs[] = {out.data() + at, out.data() + at};
            meter->ProcessFloat(ins, outs, 2, block);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * (rate / block) * block);
}
BENCHMARK(BM_FloatBlocks);

} // namespace

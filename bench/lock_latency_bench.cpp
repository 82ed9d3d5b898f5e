// How long the audio thread waits for the dispatcher: Quorvel2, loaded as a host loads it,
// processes 64-frame blocks on one thread while a host thread calls effGetChunk, effSetChunk,
// effSetProgram and effGetParamDisplay in a loop. Reports the percentiles of the block time
// in microseconds; the budget of a 64-frame block at 48 kHz is 1333 us, the aim for the
// 99.9th percentile is under 50 us.
//
// The library is the one built next to the bench, or the one named by QUORVEL2_LIBRARY.
#include "adapters/vst2/Vst2Interface.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Entry = AEffect* (*)(audioMasterCallback);

constexpr int frames = 64;
constexpr int blocks = 20000;
// Blocks follow each other at four times real time (64 frames at 48 kHz is 1333 us).
constexpr auto blockSpacing = std::chrono::microseconds(333);

VstIntPtr SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

AEffect* CreateEffect() {
    const char* path = std::getenv("QUORVEL2_LIBRARY");
    void* library = dlopen(path && *path ? path : QUORVEL2_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    auto entry = library ? reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain")) : nullptr;
    return entry ? entry(SilentHost) : nullptr;
}

VstIntPtr Dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   void* ptr = nullptr, float opt = 0.0f) {
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

// The host thread's loop: state out and back in, a program change, a value text.
void HammerDispatcher(AEffect* e, const std::atomic<bool>& stop) {
    std::vector<char> saved;
    char text[64];
    for (int round = 0; !stop.load(std::memory_order_relaxed); ++round) {
        void* data = nullptr;
        const VstIntPtr size = Dispatch(e, effGetChunk, 1, 0, &data);
        if (size > 0 && data) {
            saved.assign(static_cast<char*>(data), static_cast<char*>(data) + size);
            Dispatch(e, effSetChunk, 1, size, saved.data());
        }
        Dispatch(e, effSetProgram, 0, round % 2);
        Dispatch(e, effGetParamDisplay, round % e->numParams, 0, text);
    }
}

// Audio threads run at a real-time priority where the system grants one; the counter
// "realtime" tells whether it did.
bool RaiseToRealtime() {
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

double Percentile(const std::vector<double>& sorted, double p) {
    const size_t at = static_cast<size_t>(p / 100.0 * static_cast<double>(sorted.size() - 1));
    return sorted[at];
}

void BM_BlockLatencyUnderHostCalls(benchmark::State& state) {
    AEffect* e = CreateEffect();
    if (!e) {
        state.SkipWithError("cannot load Quorvel2");
        return;
    }
    Dispatch(e, effOpen);
    Dispatch(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
    Dispatch(e, effSetBlockSize, 0, frames);
    Dispatch(e, effMainsChanged, 0, 1);
    std::vector<float> left(frames), right(frames), outLeft(frames), outRight(frames);
    for (int i = 0; i < frames; ++i) {
        left[i] = 0.25f * static_cast<float>((i * 37) % 64 - 32) / 32.0f;
        right[i] = -left[i];
    }
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};

    std::vector<double> micros;
    micros.reserve(blocks);
    const bool hostCalls = state.range(0) != 0;
    double realtime = 0.0;
    for (auto _ : state) {
        std::atomic<bool> stop{!hostCalls};
        std::thread host(HammerDispatcher, e, std::cref(stop));
        std::thread audio([&] {
            realtime = RaiseToRealtime() ? 1.0 : 0.0;
            auto next = Clock::now();
            for (int b = 0; b < blocks; ++b) {
                next += blockSpacing;
                std::this_thread::sleep_until(next);
                const auto start = Clock::now();
                e->processReplacing(e, inputs, outputs, frames);
                const auto end = Clock::now();
                micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            }
        });
        audio.join();
        stop = true;
        host.join();
    }
    Dispatch(e, effMainsChanged, 0, 0);
    Dispatch(e, effClose);

    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = Percentile(micros, 50.0);
    state.counters["p99_us"] = Percentile(micros, 99.0);
    state.counters["p99.9_us"] = Percentile(micros, 99.9);
    state.counters["max_us"] = micros.back();
    state.counters["realtime"] = realtime;
}
// Argument 0: the audio thread alone, for the system's own noise; 1: with the host thread.
BENCHMARK(BM_BlockLatencyUnderHostCalls)
    ->ArgName("hostCalls")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

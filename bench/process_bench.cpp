// Nanoseconds per stereo frame at 48 kHz of the plug-in's ProcessBlock, in host blocks of 512
// frames, at 12 and 24 dB per octave on each analysis path, against libebur128 (modes I, S and
// M, nothing queried) ingesting the same seeded noise. The benchmarks run interleaved in random
// order, each repeated; the table at the end gives the medians of the CPU time and the ratios,
// and the same for the fastest runs.
#include "RunningMeter.h"

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int rate = 48000;
constexpr int block = 512;
constexpr int frames = rate; // one second per iteration

// One second of seeded stereo white noise at about -10 dBFS, left then right.
const std::vector<double>& Noise() {
    static const std::vector<double> samples = [] {
        std::vector<double> noise(2 * frames);
        std::uint64_t state = 0x9E3779B97F4A7C15u;
        for (double& x : noise) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            x = 0.3 * (static_cast<double>(state >> 11) * 0x1.0p-52 - 1.0);
        }
        return noise;
    }();
    return samples;
}

std::string ProcessName(AnalysisPath path, bool split24dB) {
    return std::string("ProcessBlock ") + (split24dB ? "24" : "12") + " dB " +
           AnalysisPathName(path);
}

void ProcessBlockOnPath(benchmark::State& state, AnalysisPath path, bool split24dB) {
    UseAnalysisPath(path);
    auto meter = RunningMeter(rate, block, split24dB);
    const std::vector<double>& noise = Noise();
    std::vector<double> out(2 * block);
    PluginLockGuard lock(meter->pluginLock);
    for (auto _ : state) {
        for (int at = 0; at + block <= frames; at += block) {
            double* ins[] = {const_cast<double*>(noise.data() + at),
                             const_cast<double*>(noise.data() + frames + at)};
            double* outs[] = {out.data(), out.data() + block};
            meter->ProcessBlock(ins, outs, block);
        }
        benchmark::DoNotOptimize(meter->bands[2].momentaryLufs.load());
    }
    state.SetItemsProcessed(state.iterations() * (frames / block) * block);
    UseAnalysisPath(FastestAnalysisPath());
}

void Libebur128(benchmark::State& state) {
    const std::vector<double>& noise = Noise();
    std::vector<double> interleaved(2 * frames);
    for (int i = 0; i < frames; ++i) {
        interleaved[2 * i] = noise[i];
        interleaved[2 * i + 1] = noise[frames + i];
    }
    ebur128_state* meter = ebur128_init(2, rate, EBUR128_MODE_I | EBUR128_MODE_S | EBUR128_MODE_M);
    for (auto _ : state) {
        ebur128_add_frames_double(meter, interleaved.data(), frames);
    }
    ebur128_destroy(&meter);
    state.SetItemsProcessed(state.iterations() * frames);
}

// The console report, plus every repetition's CPU time per frame for the table.
class FrameTimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const double perIteration =
                    run.cpu_accumulated_time / static_cast<double>(run.iterations);
                nanoseconds[run.run_name.function_name].push_back(perIteration * 1e9 / frames);
            }
        }
    }

    // The median of a benchmark's repetitions, or 0 when it did not run.
    double Median(const std::string& name) const {
        const auto found = nanoseconds.find(name);
        if (found == nanoseconds.end() || found->second.empty()) {
            return 0.0;
        }
        std::vector<double> values = found->second;
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
    }

    // The fastest repetition: the figure least disturbed by other work on the machine.
    double Best(const std::string& name) const {
        const auto found = nanoseconds.find(name);
        if (found == nanoseconds.end() || found->second.empty()) {
            return 0.0;
        }
        return *std::min_element(found->second.begin(), found->second.end());
    }

    size_t Repetitions(const std::string& name) const {
        const auto found = nanoseconds.find(name);
        return found == nanoseconds.end() ? 0 : found->second.size();
    }

private:
    std::map<std::string, std::vector<double>> nanoseconds;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<AnalysisPath> paths = {AnalysisPath::Scalar, AnalysisPath::Sse2};
    if (FastestAnalysisPath() == AnalysisPath::Avx2) {
        paths.push_back(AnalysisPath::Avx2);
    }
    for (const AnalysisPath path : paths) {
        for (const bool split24dB : {false, true}) {
            benchmark::RegisterBenchmark(ProcessName(path, split24dB).c_str(), ProcessBlockOnPath,
                                         path, split24dB)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("libebur128", Libebur128)->Unit(benchmark::kMillisecond);

    // Interleaved and repeated unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    char repetitions[] = "--benchmark_repetitions=11";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    char minTime[] = "--benchmark_min_time=0.3";
    args.insert(args.begin() + 1, {repetitions, interleaving, minTime});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 1;
    }
    FrameTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // The medians, and as a second opinion the fastest runs.
    const double reference = reporter.Median("libebur128");
    const double bestReference = reporter.Best("libebur128");
    std::printf("\nns per stereo frame at 48 kHz, CPU time of %zu interleaved runs each\n",
                reporter.Repetitions("libebur128"));
    std::printf("%-24s %10s %8s %10s %8s\n", "", "median", "ratio", "fastest", "ratio");
    std::printf("%-24s %10.2f %8s %10.2f %8s\n", "libebur128 (I|S|M)", reference, "1.00",
                bestReference, "1.00");
    for (const AnalysisPath path : paths) {
        for (const bool split24dB : {false, true}) {
            const std::string name = ProcessName(path, split24dB);
            const double ns = reporter.Median(name);
            const double best = reporter.Best(name);
            std::printf("%-24s %10.2f %8.2f %10.2f %8.2f\n", name.c_str(), ns,
                        reference > 0.0 ? ns / reference : 0.0, best,
                        bestReference > 0.0 ? best / bestReference : 0.0);
        }
    }
    return 0;
}

// A timer tick of the meter's editor in the windowless host: the three band panels (the
// always-repainted area) and the difference readouts with live readings, as the window host
// runs it 24 times a second. Goal: well under 0.5 ms per tick, and no allocation in a tick.
#include "AllocationCounter.h"
#include "CLS_QUORVEL.h"
#include "graphics/offline/IGraphicsOffline.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Readings that move on every tick, as the analysis publishes them while music plays.
void PublishReadings(CLS_QUORVEL& meter, int tick) {
    for (int b = 0; b < CLS_QUORVEL::bandCount; ++b) {
        BandLoudness& band = meter.bands[b];
        const double wobble = (tick * (b + 3)) % 40 * 0.25;
        band.momentaryLufs = -22.0 + wobble;
        band.shortTermLufs = -20.0 + wobble * 0.5;
        band.maxMomentaryLufs = -12.0;
        band.maxShortTermLufs = -15.0;
        band.integratedMeanSquare = 0.01 + wobble * 0.001;
    }
}

// hovered: the mouse rests on a panel's label, so each tick also writes the message line.
void EditorTick(benchmark::State& state, bool hovered) {
    auto meter = std::make_unique<CLS_QUORVEL>(IEffectOffline::HostContext{});
    meter->Open();
    auto* editor = dynamic_cast<IGraphicsOffline*>(meter->editor);
    if (editor == nullptr) {
        state.SkipWithError("the meter has no windowless editor");
        return;
    }
    editor->OpenEditorWindow(nullptr);
    if (hovered) {
        editor->MouseHovered(184, 440, MouseMods{});
    }
    int tick = 0;
    PublishReadings(*meter, tick);
    editor->Tick(); // first use of every font and bitmap
    editor->Tick();
    const long before = AllocationsSoFar();
    for (auto _ : state) {
        PublishReadings(*meter, ++tick);
        editor->Tick();
    }
    state.counters["allocations/tick"] =
        static_cast<double>(AllocationsSoFar() - before) / static_cast<double>(tick);
}

void BM_MeterEditorTick(benchmark::State& state) {
    EditorTick(state, false);
}
BENCHMARK(BM_MeterEditorTick)->Unit(benchmark::kMicrosecond);

void BM_MeterEditorTickHovered(benchmark::State& state) {
    EditorTick(state, true);
}
BENCHMARK(BM_MeterEditorTickHovered)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

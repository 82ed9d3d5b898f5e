// The editor's text of one timer tick: about forty short strings drawn from cached glyph masks
// into a surface of the editor's size. Reports nanoseconds per string and the allocations
// made once every glyph has been used.
#include "AllocationCounter.h"
#include "raster/RasterFont.h"
#include "raster/RasterSysBitmap.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int width = 630, height = 500, stringsPerTick = 40;

void BM_TextTick(benchmark::State& state) {
    RasterSysBitmap surface(width, height);
    RasterFillRect(&surface, 0, 0, width, height, 0xFF202830, 1.0f, BlendCopy);
    auto makeFont = [](int size, int weight) {
        auto font = std::make_unique<RasterCachedFont>();
        font->SetSystemFont(RasterCreateSystemFont("Arial", size, weight, false, 0, 0),
                            RasterFontOwnsHandle | RasterFontPreferNative);
        return font;
    };
    auto label = makeFont(14, 700), value = makeFont(14, 400);
    // Three panels of readouts, labels and maxima, the difference readouts and the scale.
    char texts[stringsPerTick][16];
    for (int i = 0; i < stringsPerTick; ++i)
        std::snprintf(texts[i], sizeof texts[i], "%.2f lu", -60.0 + i * 1.37);
    const char* labels[] = {"LUFS-I", "LUFS-S", "LUFS-M", "Max S", "Max M"};
    auto tick = [&] {
        for (int i = 0; i < stringsPerTick; ++i) {
            RasterFont& font = i % 4 == 0 ? *label : *value;
            font.SetTextColour(i % 3 == 0 ? 0xC8FFFFFF : 0xFFFFD040);
            const int flags =
                RasterTextNoClip | RasterTextCentre | (i % 3 == 0 ? RasterTextUseColourAlpha : 0);
            RasterRect rect{(i % 10) * 63, (i / 10) * 120, (i % 10) * 63 + 63, (i / 10) * 120 + 16};
            font.DrawTextInRect(&surface, i % 4 == 0 ? labels[i % 5] : texts[i], -1, &rect, flags);
        }
    };
    tick(); // the first use of every glyph renders it
    const long before = AllocationsSoFar();
    for (auto _ : state) {
        tick();
        benchmark::DoNotOptimize(surface.Pixels());
    }
    const long allocated = AllocationsSoFar() - before;
    // An inverted rate of strings per nanosecond: nanoseconds per string.
    state.counters["ns/string"] =
        benchmark::Counter(double(state.iterations()) * stringsPerTick / 1e9,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = double(allocated);
}

} // namespace

BENCHMARK(BM_TextTick);
BENCHMARK_MAIN();

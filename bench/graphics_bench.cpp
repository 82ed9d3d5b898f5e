// Repaints of a 630 x 500 editor in the windowless host: the whole editor, as when its
// window opens, and a typical timer tick (the meters' always-repainted area plus a few
// controls whose values changed). Reports microseconds per repaint and allocations per tick.
#include "AllocationCounter.h"
#include "framework/offline/IEffectOffline.h"
#include "graphics/IBitmapControl.h"
#include "graphics/IKnobControl.h"
#include "graphics/ITextControl.h"
#include "graphics/offline/IGraphicsOffline.h"

#include <benchmark/benchmark.h>

namespace {

// Resource IDs for the editor's background and bitmap loads in BenchEditor.
enum { ImageFrames = 1, ImageButtons = 2, ImageKnob = 3, ImageBackground = 4 };

EffectConfig BenchConfig() {
    return {3, "1-1 2-2", 1, "Bench", "Bench", "Bench", 0x10000, 1, 2, 0, false, false, false, 0};
}

class BenchEffect : public IEffectOffline {
public:
    // Parameters 0 to 2 are the ones the bitmap controls and knobs bind to, and the ones
    // BM_TypicalTick cycles through with n % 3.
    BenchEffect() : IEffectOffline(BenchConfig(), HostContext{}) {
        for (int i = 0; i < 3; ++i) {
            ParamAt(i)->DefineContinuous("Target", -20.0, -45.0, -5.0, 0.1, "LUFS");
        }
    }
};

// Three band panels' worth of bars and lines, redrawn on every tick.
class MeterPanel : public IControl {
public:
    explicit MeterPanel(const Rect& r) : IControl(nullptr, r) {}
    bool Paint(IGraphics* g) override {
        // Each paint moves the bars. For example, at frame 7, band 1, bar 2 the top is T + 20 + (7
        // * 4) % 200 = T + 48.
        ++frame;
        for (int band = 0; band < 3; ++band) {
            // Panels are 175 wide at a pitch of 185 and start 10 in, so they begin at L+10, L+195
            // and L+380. The last ends at L+555, inside the 557-wide control.
            const int left = drawRect.L + 10 + band * 185;
            g->FillRect(Colour{255, 24, 28, 36}, Rect{left, drawRect.T, left + 175, drawRect.B},
                        nullptr);
            for (int bar = 0; bar < 3; ++bar) {
                const int top = drawRect.T + 20 + (frame * (band + bar + 1)) % 200;
                const int x = left + 20 + bar * 45;
                g->FillRect(Colour{220, 60, 180, 120}, Rect{x, top, x + 35, drawRect.B - 10},
                            nullptr);
            }
            g->DrawLine(Colour{255, 230, 40, 40}, float(left), float(drawRect.T + 80),
                        float(left + 175), float(drawRect.T + 80), nullptr, true);
        }
        return true;
    }
    int frame = 0;
};

class BenchKnob : public IKnobControl {
public:
    BenchKnob(IEffectBase* plugin, const Rect& r, int param, const BitmapRef& image)
        : IKnobControl(plugin, r, param), image(image) {}
    bool Paint(IGraphics* g) override {
        // For values 0 to 1 the angle runs from -2.5 to 2.5, and 0.5 draws the knob unrotated.
        return g->DrawRotatedBitmap(image, (drawRect.L + drawRect.R) / 2,
                                    (drawRect.T + drawRect.B) / 2, value * 5.0 - 2.5, nullptr, 0.0f,
                                    0.0f);
    }
    BitmapRef image;
};

struct BenchEditor {
    // Members initialise in declaration order, so plugin exists before the editor below is built
    // with its address.
    BenchEffect plugin;
    IGraphicsOffline* editor = new IGraphicsOffline(&plugin, 630, 500);
    ITextControl* message = nullptr;

    BenchEditor() {
        editor->AttachBackground(ImageBackground, "");
        const BitmapRef frames = editor->LoadBitmap(ImageFrames, "", 3);
        BitmapRef knob = editor->LoadBitmap(ImageKnob, "", 1);
        for (int i = 0; i < 3; ++i) {
            editor->AttachControl(
                new IBitmapControl(&plugin, Rect{100 + 60 * i, 100, 120 + 60 * i, 120}, i, frames));
            editor->AttachControl(
                new BenchKnob(&plugin, Rect{300 + 50 * i, 40, 340 + 50 * i, 80}, i, knob));
        }
        // Kept as a pointer so BM_TypicalTick can change its text every tick.
        message = new ITextControl(&plugin, Rect{10, 470, 620, 490},
                                   MakeTextStyle("Arial", 13, Colour{255, 220, 220, 220}), "");
        editor->AttachControl(message);
        editor->AttachControl(new MeterPanel(Rect{40, 200, 597, 460}));
        // Covers the MeterPanel rectangle with one extra pixel on each side, so the whole panel is
        // repainted on every tick.
        editor->alwaysRepaintRect = Rect{39, 199, 598, 461};
        plugin.AttachEditor(editor);
        editor->OpenEditorWindow(nullptr);
        // The first paint happens here, outside the timed loops.
        editor->Tick();
    }
};

void BM_FullRepaint(benchmark::State& state) {
    BenchEditor bench;
    for (auto _ : state) {
        // Marking the background changed makes the tick repaint the whole editor, not only the
        // always-repainted area and changed controls.
        bench.editor->MarkBackgroundChanged();
        bench.editor->Tick();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

void BM_TypicalTick(benchmark::State& state) {
    BenchEditor bench;
    int n = 0;
    const long before = AllocationsSoFar();
    for (auto _ : state) {
        ++n;
        // Cycles parameters 0 to 2 with values 0 to 0.99 in steps of 0.01. For example, n = 205
        // shows parameter 1 at 0.05.
        bench.editor->ShowParamValue(n % 3, (n % 100) / 100.0, true);
        // The text switches every 12 ticks: the first string for n % 24 in 0 to 11, the second for
        // 12 to 23.
        bench.message->SetText(n % 24 < 12 ? "Low band: -23.0 LUFS" : "Target -18 LUFS");
        bench.editor->Tick();
    }
    // Allocations are averaged over all iterations, so a figure of 0 means no tick allocated.
    state.counters["allocs/tick"] =
        double(AllocationsSoFar() - before) / double(state.iterations());
}
BENCHMARK(BM_TypicalTick)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

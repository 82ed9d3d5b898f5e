/*
 * Helpers that drive the meter and its offline editor as a host and a user would. The constructor
 * opens the meter, sets it to 48 kHz with 512-sample blocks and starts it, then opens the editor
 * window and ticks once so the first paint is done before any test runs. Some helpers write the
 * meter's published state directly (readings, integrated mean square, gestures), while others go
 * through the editor's mouse entry points. All helpers that touch the editor dereference it
 * unchecked, so they assume the constructor's cast succeeded.
 */
#include "EditorFixture.h"

#include "editor/GRAPH.h"
#include "graphics/ITextControl.h"

#include <vector>

// The members are initialised in the order they are declared, meter before editor, so the cast can
// read meter->editor. It yields null when the meter's editor is not an IGraphicsOffline, and in
// that case no window is opened or painted.
MeterEditorTest::MeterEditorTest()
    : meter(std::make_unique<CLS_QUORVEL>(IEffectOffline::HostContext{})),
      editor(dynamic_cast<IGraphicsOffline*>(meter->editor)) {
    meter->Open();
    meter->SetupProcessing(48000.0, 512);
    meter->Start();
    if (editor != nullptr) {
        editor->OpenEditorWindow(nullptr);
        editor->Tick();
    }
}

// Band 0, 1 and 2 select LowPanel, MiddlePanel and HighPanel, which follow each other in the
// attach order; the result is null if that control is not a GRAPH.
GRAPH* MeterEditorTest::Panel(int band) {
    return dynamic_cast<GRAPH*>(Control(LowPanel + band));
}

ITextControl* MeterEditorTest::MessageControl() {
    return dynamic_cast<ITextControl*>(Control(MessageLineControl));
}

std::string MeterEditorTest::MessageShown() {
    char text[ITextControl::capacity];
    MessageControl()->GetText(text, sizeof text);
    return text;
}

void MeterEditorTest::SetParam(int paramIndex, double plain) {
    // The same order a host uses: store the clamped plain value first, then notify, so the meter
    // reads the new value when it is told.
    meter->ParamAt(paramIndex)->SetClampedValue(plain);
    meter->NotifyParamChanged(paramIndex);
}

void MeterEditorTest::ProcessOnce() {
    // Both input channels point at one zeroed buffer and both outputs at another, so this is one
    // stereo block of silence.
    std::vector<double> in(512, 0.0), out(512);
    double* ins[] = {in.data(), in.data()};
    double* outs[] = {out.data(), out.data()};
    meter->ProcessDouble(ins, outs, 2, 512);
}

void MeterEditorTest::SetReadings(int band, double shortTerm, double momentary, double maxShortTerm,
                                  double maxMomentary) {
    BandLoudness& b = meter->bands[band];
    b.shortTermLufs = shortTerm;
    b.momentaryLufs = momentary;
    b.maxShortTermLufs = maxShortTerm;
    b.maxMomentaryLufs = maxMomentary;
}

// The mean square whose loudness is lufs.
void MeterEditorTest::SetIntegrated(int band, double lufs) {
    // Inverts loudness = -0.691 + 10 log10(mean square): for -20 LUFS, 10^(-19.309 / 10) is about
    // 0.01173.
    meter->bands[band].integratedMeanSquare = std::pow(10.0, (lufs + 0.691) / 10.0);
}

Pixel32 MeterEditorTest::PixelAt(int x, int y) {
    RasterBitmap& picture = editor->Picture();
    return picture.Pixels()[y * picture.RowSpan() + x];
}

void MeterEditorTest::Hover(int x, int y) {
    editor->MouseHovered(x, y, MouseMods{});
}

void MeterEditorTest::Click(int x, int y, bool right) {
    // Press and release at the same point with the chosen button, with no hover or drag between
    // them.
    MouseMods mods;
    (right ? mods.right : mods.left) = true;
    editor->MousePressed(x, y, mods);
    editor->MouseReleased(x, y, mods);
}

std::string MeterEditorTest::TakeGestures() {
    std::string text;
    // Begin becomes B, Perform becomes P and any other kind becomes E, each followed by its
    // parameter index and separated by single spaces; with no gestures the result is empty.
    for (const IEffectOffline::Gesture& g : meter->gestures) {
        const char kind = g.kind == IEffectOffline::GestureKind::Begin     ? 'B'
                          : g.kind == IEffectOffline::GestureKind::Perform ? 'P'
                                                                           : 'E';
        text += (text.empty() ? "" : " ") + std::string(1, kind) + std::to_string(g.paramIndex);
    }
    // Clearing the list means each call reports only what happened since the previous call.
    meter->gestures.clear();
    return text;
}

// The mouse on the meter's controls: descriptions in the message line, parameter changes that
// reach the host as begin, perform and end, host changes that move the controls, and the
// reset button.
#include "EditorFixture.h"

#include "editor/IKnobRotVal.h"
#include "editor/ISliderImg.h"
#include "framework/ProcessClock.h"

namespace {

constexpr double pi = 3.14159265358979;

MouseMods Left(bool shift = false) {
    MouseMods mods;
    mods.left = true;
    mods.shift = shift;
    return mods;
}

} // namespace

TEST_F(MeterEditorTest, HoveringAControlDescribesItOnceAudioHasRun) {
    const struct {
        int x, y;
        const char* text;
    } cases[] = {
        {223, 155, "Split freq Low-Middle: 200 Hz"}, {414, 150, "Split freq Middle-High: 2000 Hz"},
        {126, 182, "Low lufs target: -20.00 lu"},    {318, 182, "Middle lufs target: -20.00 lu"},
        {510, 182, "High lufs target: -20.00 lu"},   {515, 122, "Target to: integrated"},
        {552, 122, "Reset data at play start"},      {597, 121, "Analyzing only when play"},
        {453, 124, "Split frequencies by 24dB"},
    };
    for (const auto& c : cases) {
        Hover(c.x, c.y);
        EXPECT_EQ(MessageShown(), "") << c.text << ": no audio yet, no description";
    }
    Hover(574, 122);
    EXPECT_EQ(MessageShown(), "Click to reset all data");
    EXPECT_NE(meter->messageDeadline, 0u);

    ProcessOnce();
    for (const auto& c : cases) {
        meter->ShowMessage("");
        Hover(c.x, c.y);
        EXPECT_EQ(MessageShown(), c.text);
        EXPECT_STREQ(meter->messageText.Text(), c.text);
    }
}

TEST_F(MeterEditorTest, ResetButtonResetsAllBandsAtTheNextPaintAfterItsRelease) {
    auto setAll = [this] {
        for (int b = 0; b < 3; ++b) {
            SetReadings(b, -20, -21, -18, -17);
        }
    };
    auto anyReading = [this] {
        bool any = false;
        for (const BandLoudness& band : meter->bands) {
            any = any || band.momentaryLufs > -160 || band.maxShortTermLufs > -160;
        }
        return any;
    };
    setAll();
    editor->MousePressed(574, 122, Left());
    EXPECT_FALSE(meter->resetRequested);
    editor->MouseReleased(574, 122, Left());
    EXPECT_TRUE(meter->resetRequested);
    EXPECT_TRUE(anyReading());
    editor->Tick();
    EXPECT_FALSE(meter->resetRequested);
    EXPECT_FALSE(anyReading());

    // A release that ends no press of the button: after a press elsewhere dragged in, or
    // delivered on its own.
    setAll();
    editor->MousePressed(300, 80, Left());
    editor->MouseDragged(574, 122, Left());
    editor->MouseReleased(574, 122, Left());
    editor->MouseReleased(574, 122, Left());
    Control(ResetButton)->HandleRelease(574, 122, nullptr);
    EXPECT_FALSE(meter->resetRequested);
    editor->Tick();
    EXPECT_TRUE(anyReading());

    // The right button raises it too.
    Click(574, 122, true);
    EXPECT_TRUE(meter->resetRequested);
}

TEST_F(MeterEditorTest, KnobsFollowTheMouseAndTheHost) {
    const double start = Control(LowKnob)->value;
    editor->MousePressed(223, 155, Left());
    editor->MouseDragged(223, 125, Left());
    editor->MouseDragged(223, 95, Left());
    editor->MouseReleased(223, 95, Left());
    // The control moves by the drag; the parameter to the nearest whole Hz.
    EXPECT_NEAR(Control(LowKnob)->value, start + 0.25, 1e-9);
    EXPECT_NEAR(meter->ParamAt(ParamFreqLow)->NormalizedValue(), start + 0.25, 1e-4);
    EXPECT_EQ(TakeGestures(), "B0 P0 P0 P0 E0"); // the release reports the value again
    editor->MousePressed(223, 155, Left(true));
    editor->MouseDragged(223, 95, Left(true));
    editor->MouseReleased(223, 95, Left(true));
    EXPECT_NEAR(Control(LowKnob)->value, start + 0.275, 1e-9);

    meter->ParamAt(ParamFreqHigh)->SetFromNormalized(0.75);
    meter->editor->ShowParamValue(ParamFreqHigh, 0.75, true);
    EXPECT_EQ(Control(HighKnob)->value, 0.75);
    EXPECT_TRUE(Control(HighKnob)->NeedsPaint());

    auto* knob = dynamic_cast<IKnobRotVal*>(Control(HighKnob));
    const struct { double value, degrees; } angles[] = {{0.0, -150.0}, {0.5, 0.0}, {1.0, 150.0}};
    for (const auto& a : angles) {
        knob->value = a.value;
        EXPECT_NEAR(knob->PointerAngle() * 180.0 / pi, a.degrees, 1e-4) << a.value;
    }
}

TEST_F(MeterEditorTest, SlidersJumpToTheMouseInsideTheirZoneOnly) {
    auto* slider = dynamic_cast<ISliderImg*>(Control(LowSlider));
    const double start = meter->ParamAt(ParamLowTarget)->NormalizedValue();
    editor->MousePressed(64, 182, Left()); // in the rectangle, outside the zone
    editor->MouseReleased(64, 182, Left());
    EXPECT_EQ(meter->ParamAt(ParamLowTarget)->NormalizedValue(), start);
    EXPECT_EQ(TakeGestures(), "B2 E2");

    const struct {
        int x;
        double normalised;
    } cases[] = {{72, 0.5 / 112}, {127, 55.5 / 112}, {183, 111.5 / 112}};
    for (const auto& c : cases) {
        Click(c.x, 182);
        EXPECT_NEAR(slider->value, c.normalised, 1e-9) << c.x;
        EXPECT_EQ(TakeGestures(), "B2 P2 E2") << c.x;
    }
    editor->MousePressed(120, 182, Left());
    editor->MouseDragged(400, 182, Left());
    editor->MouseReleased(400, 182, Left());
    EXPECT_EQ(meter->ParamAt(ParamLowTarget)->Value(), -5.0);
    EXPECT_FLOAT_EQ(meter->targetLufs[0], -5.0f);
    editor->MousePressed(120, 182, Left());
    editor->MouseDragged(0, 182, Left());
    editor->MouseReleased(0, 182, Left());
    EXPECT_EQ(meter->ParamAt(ParamLowTarget)->Value(), -45.0);

    // A host change: the handle is drawn where the parameter now puts it.
    editor->Tick();
    const Rect before = slider->HandleRect(0.0);
    const Rect after = slider->HandleRect(0.75);
    EXPECT_EQ(after, (Rect{149, 175, 162, 190}));
    const Pixel32 handleThere = PixelAt(before.L + 6, before.T + 3);
    const Pixel32 emptyHere = PixelAt(after.L + 6, after.T + 3);
    meter->ParamAt(ParamLowTarget)->SetFromNormalized(0.75);
    meter->editor->ShowParamValue(ParamLowTarget, 0.75, true);
    editor->Tick();
    EXPECT_EQ(slider->value, 0.75);
    EXPECT_EQ(PixelAt(after.L + 6, after.T + 3), handleThere);
    EXPECT_EQ(PixelAt(before.L + 6, before.T + 3), emptyHere);
}

TEST_F(MeterEditorTest, SelectorAndButtonsSetTheirParameters) {
    const struct {
        int x, y, paramIndex;
        double plain;
    } clicks[] = {
        {505, 122, ParamTargetKind, 1},    {525, 122, ParamTargetKind, 2},
        {485, 122, ParamTargetKind, 0},    {453, 124, ParamSplit24dB, 0},
        {552, 122, ParamResetOnPlay, 0},   {597, 121, ParamGraphWhenPlay, 0},
        {597, 121, ParamGraphWhenPlay, 1},
    };
    for (const auto& c : clicks) {
        Hover(c.x, c.y); // the selector picks the segment the mouse was last seen over
        Click(c.x, c.y);
        EXPECT_EQ(meter->ParamAt(c.paramIndex)->Value(), c.plain) << c.x;
        const std::string p = std::to_string(c.paramIndex);
        EXPECT_EQ(TakeGestures(), "B" + p + " P" + p + " E" + p) << c.x;
    }
    EXPECT_EQ(meter->targetKind, 0);
    EXPECT_FALSE(meter->split24dB || meter->resetOnPlay);
    EXPECT_TRUE(meter->analyseOnlyWhenPlaying);
    // The right button sends the value unchanged.
    Click(453, 124, true);
    EXPECT_EQ(meter->ParamAt(ParamSplit24dB)->Value(), 0.0);
    EXPECT_EQ(TakeGestures(), "B8 P8 E8");
    // A host change lights the button.
    meter->ParamAt(ParamSplit24dB)->SetFromNormalized(1.0);
    meter->editor->ShowParamValue(ParamSplit24dB, 1.0, true);
    EXPECT_EQ(Control(SlopeButton)->value, 1.0);
    EXPECT_TRUE(Control(SlopeButton)->NeedsPaint());
}

// For the eye: the editor with live readings, the mouse over the high knob and the message
// line describing it, written next to the test as meter-editor-hovered.png.
TEST_F(MeterEditorTest, PictureOfAHoveredEditor) {
    ProcessOnce();
    for (int b = 0; b < 3; ++b) {
        SetReadings(b, -18.0 - 4 * b, -16.0 - 5 * b, -12.5 - 3 * b, -10.0 - 4 * b);
        SetIntegrated(b, -19.0 - 4 * b);
    }
    Hover(414, 150);
    editor->Tick();
    editor->Tick();
    EXPECT_EQ(MessageShown(), "Split freq Middle-High: 2000 Hz");
    EXPECT_TRUE(editor->SavePng("meter-editor-hovered.png"));
}

// The clock wraps: a deadline that would land on 0 ("nothing pending") is moved to 1, for the
// editor's writers as for the plug-in's own.
TEST_F(MeterEditorTest, EditorMessagesSetDeadlinesThatAreNeverZero) {
    SetProcessClockSource([] { return 0u - CLS_QUORVEL::messageMs; });
    Hover(574, 122); // the reset button
    EXPECT_EQ(meter->messageDeadline, 1u);
    meter->messageDeadline = 0;
    SetReadings(0, -20, -20);
    Hover(70, 440); // the low band's integrated label
    editor->Tick();
    EXPECT_EQ(MessageShown(), "Low Integrated Lufs");
    EXPECT_EQ(meter->messageDeadline, 1u);
    SetProcessClockSource(nullptr);
}

// The graphics core through the windowless host: hit testing, the mouse and its edits, the
// paint cycle.
#include "GraphicsFixture.h"

#include "raster/RasterSysBitmap.h"

#include <thread>

// ---- Rectangles ----

TEST(Rect, IntersectionAndUnionFollowTheEmptyRule) {
    // Each row gives two rectangles with their expected intersection and union. The all-zero
    // rectangle drops out of the union, which stays {5,5,15,15} and not {0,0,15,15}. The zero-area
    // rectangle at 3,3 is not empty, so its intersection with the larger one is itself.
    struct Case {
        Rect a, b, intersection, unite;
    } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {}, {0, 0, 20, 10}},        // touching only
        {{0, 0, 0, 0}, {5, 5, 15, 15}, {}, {5, 5, 15, 15}},           // empty
        {{3, 3, 3, 3}, {0, 0, 10, 10}, {3, 3, 3, 3}, {0, 0, 10, 10}}, // no area, not empty
    };
    for (const Case& c : cases) {
        // The rectangles only touching at x 10 share no area, so their intersection is the default
        // empty rectangle, while their union still spans both.
        EXPECT_EQ(IntersectRects(c.a, c.b), c.intersection);
        EXPECT_EQ(UnionRects(c.a, c.b), c.unite);
    }
}

// ---- Hit testing ----

TEST_F(EditorTest, PressGoesToTheTopmostControlThatIsNeitherDimmedNorHidden) {
    auto* below = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    auto* above = Add(new ProbeControl(&plugin, {50, 50, 150, 150}, ParamSteps));
    // 60,60 lies inside both controls, and the one added later wins.
    Click(60, 60);
    EXPECT_EQ(above->presses, 1);
    // A dimmed or hidden control is passed over, so the next two presses reach the control below
    // it.
    above->SetDimmed(true);
    Click(60, 60);
    above->SetDimmed(false);
    above->SetHidden(true);
    Click(60, 60);
    EXPECT_EQ(below->presses, 2);
    // The first begin/end pair carries the upper control's parameter and the next two carry the
    // lower one's; each click is one whole edit.
    EXPECT_EQ(plugin.Gestures(), "B1 E1 B0 E0 B0 E0");
}

TEST_F(EditorTest, PressOverNoControlCapturesNothingAndTellsThePluginNothing) {
    Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    Click(300, 300);
    // Double clicks and wheel turns outside every control take the same path as the press: no
    // capture and no gesture.
    editor->MouseDoubleClicked(300, 300, MouseMods{});
    editor->MouseWheeled(300, 300, MouseMods{}, 3);
    EXPECT_EQ(editor->captureIndex, -1);
    EXPECT_EQ(plugin.Gestures(), "");
}

// ---- Drags and balanced edits ----

TEST_F(EditorTest, DragsReportMovementFromThePressAndSkipRepeatedPositions) {
    auto* knob = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    Press(20, 20);
    // The first drag repeats the press position and adds no entry.
    editor->MouseDragged(20, 20, MouseMods{});
    editor->MouseDragged(25, 18, MouseMods{});
    editor->MouseDragged(25, 18, MouseMods{});
    editor->MouseDragged(300, 300, MouseMods{}); // outside: the capture keeps it
    // Each pair is the step from the previous reported position, not from the press. 25-20 and
    // 18-20 give 5,-2, then 300-25 and 300-18 give 275,282.
    EXPECT_EQ(knob->drags, (std::vector<std::pair<int, int>>{{5, -2}, {275, 282}}));
    Release(300, 300);
    EXPECT_EQ(knob->releases, 1);
}

TEST_F(EditorTest, EveryEditThatBeginsEndsAndNoEndComesWithoutABegin) {
    auto* gain = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    auto* steps = Add(new ProbeControl(&plugin, {200, 10, 300, 100}, ParamSteps));

    Release(20, 20); // a release with no press before it
    EXPECT_EQ(gain->releases, 0);

    Press(20, 20);
    // The last argument presses the other button.
    Press(220, 20, true); // a second button during the drag starts nothing
    EXPECT_EQ(steps->presses, 0);
    Release(220, 20); // either release ends the drag, the other finds nothing
    Release(20, 20);
    EXPECT_EQ(gain->releases, 1);

    Press(20, 20);
    editor->MouseDragged(30, 30, MouseMods{});
    editor->MouseCaptureLost(); // ends the drag like a release
    // After the capture is lost, this release finds no drag, so the count below is two and not
    // three.
    Release(30, 30);
    EXPECT_EQ(gain->releases, 2);
    EXPECT_EQ(editor->captureIndex, -1);

    // Only the two presses on the gain control begin edits. The second button, the stray releases
    // and the release after the lost capture add no gesture.
    EXPECT_EQ(plugin.Gestures(), "B0 E0 B0 E0");
    EXPECT_TRUE(plugin.GesturesBalanced());
}

// ---- Double click ----

TEST_F(EditorTest, DoubleClickRestoresTheFirstValueShownAndIsAWholeEdit) {
    auto* gain = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    gain->value = 0.8;
    // Without a shown value there is nothing to restore, and the value stays 0.8.
    EXPECT_FALSE(editor->MouseDoubleClicked(20, 20, MouseMods{})); // no default yet
    EXPECT_DOUBLE_EQ(gain->value, 0.8);

    editor->ShowParamValue(ParamGain, 5.0, false); // first value shown: the default
    editor->ShowParamValue(ParamGain, 0.9, true);
    // 5.0 in the parameter's own units becomes 0.75 on the normalised scale. Only this first shown
    // value becomes the default; the later 0.9 does not replace it.
    EXPECT_DOUBLE_EQ(gain->defaultValue, 0.75);
    EXPECT_FALSE(editor->MouseDoubleClicked(20, 20, MouseMods{}));
    EXPECT_DOUBLE_EQ(gain->value, 0.75);
    // An empty begin/end pair comes before the edit that sets 0.75 between its own begin and end.
    EXPECT_EQ(plugin.Gestures(), "B0 E0 B0 P0=0.75 E0");

    // With this flag the double click is handled as a press. It returns true and leaves an edit
    // open until the release below closes it.
    gain->doubleClickAsPress = true;
    EXPECT_TRUE(editor->MouseDoubleClicked(20, 20, MouseMods{}));
    EXPECT_EQ(gain->presses, 1);
    Release(20, 20);
    EXPECT_TRUE(plugin.GesturesBalanced());
}

// ---- Wheel ----

TEST_F(EditorTest, AWheelBurstIsOneEditThatEndsAfterHalfASecondOfTicks) {
    auto* gain = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    AttachAndOpen();                              // shows gain 0 dB: 0.5
    editor->MouseWheeled(20, 20, MouseMods{}, 0); // under one notch: nothing at all
    EXPECT_EQ(plugin.Gestures(), "");

    // Two notches at 0.01 and five fine notches at 0.001 down take 0.5 to 0.52, then to 0.515.
    editor->MouseWheeled(20, 20, MouseMods{}, 2);
    MouseMods fine;
    fine.ctrl = true;
    editor->MouseWheeled(20, 20, fine, -5);
    EXPECT_NEAR(gain->value, 0.515, 1e-6);
    // The countdown restarts with each wheel event. The edit ends on the twelfth tick, not the
    // eleventh.
    EXPECT_EQ(editor->EditEndCountdown(), 12);
    for (int tick = 0; tick < 11; ++tick) {
        editor->Tick();
    }
    EXPECT_TRUE(!plugin.GesturesBalanced());
    editor->Tick();
    EXPECT_TRUE(plugin.GesturesBalanced());
    // The four gestures are one begin, one value per wheel event and one end.
    ASSERT_EQ(plugin.gestures.size(), 4u);
    EXPECT_EQ(plugin.gestures.front().kind, IEffectOffline::GestureKind::Begin);
    EXPECT_EQ(plugin.gestures.back().kind, IEffectOffline::GestureKind::End);
}

TEST_F(EditorTest, WheelStepsStayFiniteForEveryParameterKind) {
    struct Case {
        int param;
        double expected; // after one notch up from 0
    } cases[] = {{ParamGain, 0.01}, {ParamSteps, 0.01}, {ParamMode, 0.5 / 3}, {ParamRaw, 0.5 / 4}};
    for (const Case& c : cases) {
        // The control has no size and gets null modifiers, so the step depends only on the
        // parameter's kind.
        auto* control = Add(new ProbeControl(&plugin, {0, 0, 0, 0}, c.param));
        control->value = 0.0;
        control->HandleWheel(0, 0, nullptr, 1);
        EXPECT_NEAR(control->value, c.expected, 1e-6) << c.param;
    }
}

TEST_F(EditorTest, ClosingTheWindowEndsAPendingWheelEdit) {
    Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    AttachAndOpen();
    editor->MouseWheeled(20, 20, MouseMods{}, 1);
    // Closing the window ends the edit at once and clears the countdown, so no tick has to run
    // afterwards.
    editor->CloseEditorWindow();
    EXPECT_TRUE(plugin.GesturesBalanced());
    EXPECT_EQ(editor->EditEndCountdown(), 0);
}

// ---- Hover ----

TEST_F(EditorTest, HoverReportsTheControlAndEndsTheOneBefore) {
    auto* a = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    Add(new ProbeControl(&plugin, {200, 10, 300, 100}, ParamSteps));
    // With tracking off, hovering reports nothing to the plugin.
    EXPECT_FALSE(editor->MouseHovered(20, 20, MouseMods{})); // tracking is off
    editor->hoverTracking = true;
    EXPECT_TRUE(editor->MouseHovered(20, 20, MouseMods{}));
    // Moving onto the second control ends the first control's hover before the new one is
    // reported.
    EXPECT_TRUE(editor->MouseHovered(210, 20, MouseMods{}));
    EXPECT_EQ(a->hoverEnds, 1);
    // hoverIndex is the position in the list of added controls, so the second control is 1.
    EXPECT_EQ(editor->hoverIndex, 1);
    EXPECT_EQ(plugin.hovered, (std::vector<int>{ParamGain, ParamSteps}));
    editor->MouseLeftWindow();
    EXPECT_EQ(editor->hoverIndex, -1);
}

// ---- Paint cycle ----

TEST_F(EditorTest, AValueChangePaintsOnTwoTicksAndAMarkAloneOnOne) {
    auto* a = Add(new ProbeControl(&plugin, {0, 0, 100, 100}, ParamGain));
    editor->Tick();
    // The first tick paints a new control once, and a second tick without changes paints nothing.
    EXPECT_EQ(a->paints, 1); // every control paints once after creation
    editor->Tick();
    EXPECT_EQ(a->paints, 1);
    // A value from the host costs two paints on the following ticks, which takes the count from 1
    // to 3. A mark alone costs one, which takes it to 4.
    a->TakeHostValue(0.3);
    editor->Tick();
    editor->Tick();
    editor->Tick();
    EXPECT_EQ(a->paints, 3);
    a->MarkChanged(false);
    editor->Tick();
    editor->Tick();
    EXPECT_EQ(a->paints, 4);
}

TEST_F(EditorTest, AControlMarkedDuringAPassPaintsOnTheNextTick) {
    auto* first = Add(new ProbeControl(&plugin, {0, 0, 100, 100}));
    auto* second = Add(new ProbeControl(&plugin, {200, 200, 300, 300}));
    // The second control marks the first while painting, after the first has already painted in
    // that pass. The mark stays set for the next tick.
    second->markDuringPaint = first; // as a hover test writing the message line
    editor->Tick();
    EXPECT_EQ(first->paints, 1);
    EXPECT_TRUE(first->NeedsPaint());
    second->markDuringPaint = nullptr;
    editor->Tick();
    EXPECT_EQ(first->paints, 2);
    EXPECT_FALSE(first->NeedsPaint());
}

TEST_F(EditorTest, APassClearsOnlyTheControlsItCoversAndPresentsEvenAnEmptyArea) {
    auto* inside = Add(new ProbeControl(&plugin, {0, 0, 100, 100}));
    auto* outside = Add(new ProbeControl(&plugin, {200, 200, 300, 300}));
    auto* hidden = Add(new ProbeControl(&plugin, {50, 50, 60, 60}));
    hidden->SetHidden(true);
    // Only controls that meet the area are painted and unmarked. The hidden control inside it is
    // skipped and keeps its mark.
    EXPECT_TRUE(editor->PaintArea(Rect{0, 0, 150, 150}));
    EXPECT_EQ(inside->paints, 1);
    EXPECT_EQ(hidden->paints, 0);
    EXPECT_FALSE(inside->NeedsPaint());
    EXPECT_TRUE(hidden->NeedsPaint()); // hiding asks for two passes
    EXPECT_TRUE(outside->NeedsPaint());

    const int presented = editor->PresentCount();
    // No control meets this area, yet it is still presented, so the present count grows and the
    // last rectangle matches it.
    EXPECT_TRUE(editor->PaintArea(Rect{400, 400, 410, 410}));
    EXPECT_EQ(editor->PresentCount(), presented + 1);
    EXPECT_EQ(editor->LastPresented(), (Rect{400, 400, 410, 410}));
}

TEST_F(EditorTest, AlwaysRepaintedAreaPaintsOnEveryTick) {
    auto* meter = Add(new ProbeControl(&plugin, {40, 200, 600, 460}));
    editor->alwaysRepaintRect = Rect{39, 199, 598, 461};
    for (int tick = 0; tick < 5; ++tick) {
        editor->Tick();
    }
    // Five ticks give six paints.
    EXPECT_EQ(meter->paints, 6); // the first tick paints it twice: dirty, then always
}

// A host thread showing values while the window thread paints: after both stop, one more
// tick shows the last value, and nothing stays marked.
TEST_F(EditorTest, ValuesShownFromAnotherThreadDuringPaintsAreNeverLost) {
    auto* gain = Add(new ProbeControl(&plugin, {0, 0, 100, 100}, ParamGain));
    std::thread host([&] {
        for (int i = 1; i <= 2000; ++i) {
            // Each value is shown under the plugin lock, as a host thread would do.
            PluginLockGuard lock(plugin.pluginLock);
            editor->ShowParamValue(ParamGain, i / 2000.0, true);
        }
    });
    for (int tick = 0; tick < 300; ++tick) {
        editor->Tick();
    }
    host.join();
    // Either the last paint saw the last value, or the control is still marked for it.
    EXPECT_TRUE(gain->NeedsPaint() || gain->lastPaintedValue == 1.0);
    // Two more ticks leave time for a mark that landed during the last paint to be painted.
    editor->Tick();
    editor->Tick();
    // The loop's last value is 2000/2000, which is 1.0.
    EXPECT_EQ(gain->lastPaintedValue, 1.0);
    EXPECT_FALSE(gain->NeedsPaint());
    EXPECT_DOUBLE_EQ(gain->value, 1.0);
}

TEST_F(EditorTest, ANewEditorSizeResizesTheSurfaceAndThePicture) {
    // The control lies wholly beyond x 630 and y 500. The sample at 690,510 shows its colour only
    // once the surface is 700×520.
    auto* corner = Add(new ProbeControl(&plugin, {640, 500, 700, 520}));
    editor->SetEditorSize(700, 520);
    EXPECT_EQ(editor->EditorWidth(), 700);
    EXPECT_EQ(editor->Surface()->Height(), 520);
    editor->Tick();
    EXPECT_EQ(corner->paints, 1);
    EXPECT_EQ(PictureAt(690, 510), PackColour(corner->colour));
}

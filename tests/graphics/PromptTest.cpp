// Value prompts: the windowless host's text box, and the popup list for listed parameters.
#include "GraphicsFixture.h"

#include "graphics/PromptPopup.h"

namespace {

PromptPopup* PopupOf(IGraphics* editor) {
    return dynamic_cast<PromptPopup*>(editor->OpenPopup());
}

} // namespace

// 3.5 dB on the -10..10 range is sent as the normalised (3.5 + 10) / 20 = 0.675, inside one begin
// and end of parameter 0.
TEST_F(EditorTest, RightClickOnAContinuousParameterOpensTheCompactTextBox) {
    auto* gain = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    Click(20, 20, true);
    const IGraphicsOffline::Prompt& prompt = editor->CurrentPrompt();
    ASSERT_TRUE(prompt.open);
    EXPECT_EQ(prompt.control, gain);
    EXPECT_EQ(prompt.param, plugin.ParamAt(ParamGain));
    EXPECT_TRUE(prompt.compact);
    plugin.gestures.clear();

    editor->AnswerPrompt("3.5");
    editor->Tick();
    EXPECT_FALSE(editor->CurrentPrompt().open);
    EXPECT_EQ(plugin.Gestures(), "B0 P0=0.675 E0");
    EXPECT_DOUBLE_EQ(plugin.ParamAt(ParamGain)->Value(), 3.5);
}

TEST_F(EditorTest, APromptTextThatIsNoNumberChangesNothing) {
    auto* gain = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    gain->value = 0.5;
    // The prompt is reopened for every text; each one that is not a finite number leaves no
    // gesture and the control's value as it was.
    for (const char* text : {"abc", "nan", "inf", "-inf", "", " "}) {
        Click(20, 20, true);
        plugin.gestures.clear();
        editor->AnswerPrompt(text);
        editor->Tick();
        EXPECT_EQ(plugin.Gestures(), "") << '"' << text << '"';
        EXPECT_DOUBLE_EQ(gain->value, 0.5) << text;
    }
    Click(20, 20, true);
    editor->AnswerPrompt("-99"); // a number out of range is clamped
    editor->Tick();
    // -99 is clamped to the -10 dB minimum, the normalised 0.
    EXPECT_DOUBLE_EQ(gain->value, 0.0);
    EXPECT_TRUE(plugin.GesturesBalanced());
}

TEST_F(EditorTest, CancelledPromptLeavesTheValueAndRepaintsTheControl) {
    auto* gain = Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    editor->Tick();
    Click(20, 20, true);
    plugin.gestures.clear();
    editor->CancelPrompt();
    editor->Tick();
    EXPECT_EQ(plugin.Gestures(), "");
    // One paint comes from the first tick and one from the repaint after cancelling.
    EXPECT_EQ(gain->paints, 2);
}

TEST_F(EditorTest, PopupOpensCentredOnItsControlAndKeepsSixPixelsInside) {
    // The popup is 70 x 60: centred on the owner's middle (330, 215) it spans 295..365 by
    // 185..245; near the corner its right and bottom are held at 630 - 6 = 624 and 500 - 6 = 494;
    // at the origin its left and top are held at 6.
    struct Case {
        Rect owner, popup;
    } cases[] = {
        {{300, 200, 360, 230}, {295, 185, 365, 245}}, // centred
        {{600, 480, 625, 495}, {554, 434, 624, 494}}, // pushed in from the corner
        {{0, 0, 10, 10}, {6, 6, 76, 66}},
    };
    for (const Case& c : cases) {
        auto* owner = Add(new ProbeControl(&plugin, c.owner, ParamMode));
        Click(c.owner.L + 1, c.owner.T + 1, true);
        PromptPopup* popup = PopupOf(editor);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->drawRect, c.popup);
        EXPECT_EQ(popup->hitRect, c.popup);
        EXPECT_FALSE(popup->hidden);
        EXPECT_EQ(popup->ItemCount(), 3);
        EXPECT_EQ(popup->CurrentItem(), 1); // Mode starts at "Mid"
        editor->ClosePopup(false);
        editor->ClearOpenPopup();
        editor->RemoveControl(owner);
        delete owner;
    }
}

TEST_F(EditorTest, ARightClickElsewhereClosesThePopupAndOnlyTheNextOnePrompts) {
    auto* mode = Add(new ProbeControl(&plugin, {300, 200, 360, 230}, ParamMode));
    Add(new ProbeControl(&plugin, {10, 10, 100, 100}, ParamGain));
    const int count = editor->ControlCount();
    Click(310, 210, true);
    ASSERT_NE(PopupOf(editor), nullptr);

    // A right click outside only closes the popup: no text box opens, the popup is gone from the
    // control list, and its owner is told of an empty choice with index -1.
    Click(20, 20, true);
    EXPECT_EQ(editor->OpenPopup(), nullptr);
    EXPECT_EQ(editor->ControlCount(), count);
    EXPECT_EQ(mode->choices, (std::vector<std::pair<std::string, int>>{{"", -1}}));
    EXPECT_FALSE(editor->CurrentPrompt().open);

    // Only this second right click reaches the gain control and opens its prompt.
    Click(20, 20, true);
    EXPECT_TRUE(editor->CurrentPrompt().open);
    EXPECT_TRUE(plugin.GesturesBalanced());
}

TEST_F(EditorTest, ChoosingAnEntryEditsTheParameterAndLeavesNoStaleIndex) {
    auto* mode = Add(new ProbeControl(&plugin, {300, 200, 360, 230}, ParamMode));
    editor->hoverTracking = true;
    Click(310, 210, true);
    PromptPopup* popup = PopupOf(editor);
    ASSERT_NE(popup, nullptr);
    // Aims 5 pixels into the third row, index 2.
    const int x = popup->drawRect.L + 10;
    const int y = popup->drawRect.T + 2 * popup->RowHeight() + 5; // "High"
    EXPECT_TRUE(editor->MouseHovered(x, y, MouseMods{}));
    EXPECT_EQ(popup->HoveredItem(), 2);
    plugin.gestures.clear();

    Press(x, y); // the popup closes and is deleted inside its own press
    EXPECT_EQ(editor->OpenPopup(), nullptr);
    EXPECT_FALSE(editor->PopupClosedMark());
    // Capture and hover are cleared, so the release and drag below reach no control; the gestures
    // then hold only the one edit, High being the normalised 2 / 2 = 1.
    EXPECT_EQ(editor->captureIndex, -1);
    EXPECT_EQ(editor->hoverIndex, -1);
    Release(x, y);
    editor->MouseDragged(x + 5, y, MouseMods{});
    EXPECT_EQ(plugin.Gestures(), "B2 P2=1 E2");
    EXPECT_EQ(mode->choices, (std::vector<std::pair<std::string, int>>{{"High", 2}}));
    EXPECT_DOUBLE_EQ(plugin.ParamAt(ParamMode)->Value(), 2.0);
}

// With no parent the popup sizes itself from its items: a row is 20 high, and the longest item,
// cut to 32 characters, gives the width 224.
TEST(PromptPopupLayout, GrowsWithItsTextsAndScrollsPastItsVisibleRows) {
    PromptPopup popup(nullptr, 0, 0, 70, MakeTextStyle("Arial", 15, Colour{}), Colour{}, Colour{});
    popup.AddItem("A very long entry of thirty-five chars");
    EXPECT_EQ(popup.drawRect.Width(), 32 * 6 + 2 * 4 + 20 + 4); // cut to 32 characters
    EXPECT_EQ(popup.drawRect.Height(), 20);
    for (int i = 1; i < 12; ++i) {
        popup.AddItem("x");
    }
    EXPECT_EQ(popup.VisibleRows(), 6); // one more from the tenth item on
    EXPECT_TRUE(popup.HasScrollBar());
    // Twelve items exceed the six visible rows, so the scroll bar widens the popup from 224 to 235
    // while the height stays at six rows.
    EXPECT_EQ(popup.drawRect.Height(), 6 * 20);
    EXPECT_EQ(popup.drawRect.Width(), 224 + 9 + 2);
    popup.HandleWheel(0, 0, nullptr, -1000); // thumb kept within the track
    EXPECT_EQ(popup.ThumbPosition() + popup.ThumbLength(), 6 * 20);
    // A wheel far past the end stops at the last full page: 12 items less 6 rows leaves row 6
    // first.
    EXPECT_EQ(popup.FirstVisibleRow(), 12 - 6);
}

// The editor as the plug-in builds it: every control in its place and order, bound to its
// parameter, and the editor attached but not offered to hosts.
#include "EditorFixture.h"

#include "editor/GRAPH.h"
#include "editor/IButton.h"
#include "editor/IButtonGUI2.h"
#include "editor/IKnobRotVal.h"
#include "editor/ISliderImg.h"
#include "editor/IURLOpen.h"
#include "editor/Units.h"
#include "editor/cntrLabel.h"
#include "graphics/IBitmapControl.h"
#include "graphics/IRadioButtons.h"
#include "graphics/ITextControl.h"

#include <cstring>
#include <typeinfo>

namespace {

// One expected control per attach index: its exact dynamic type, its draw rectangle, and its
// parameter index, with -1 for a control bound to none.
struct Placed {
    const std::type_info& type;
    Rect rect;
    int paramIndex;
};

} // namespace

TEST_F(MeterEditorTest, ControlsAreAttachedInOrderWithTheirRectanglesAndParameters) {
    ASSERT_NE(editor, nullptr);
    // Indexed by EditorControl. Entry 0 is the background, which covers the whole 630 by 500 face.
    const Placed table[EditorControlCount] = {
        {typeid(IBitmapControl), {0, 0, 630, 500}, -1},
        {typeid(ITextControl), {410, 18, 455, 32}, -1},
        {typeid(IURLOpen), {262, 30, 392, 64}, -1},
        {typeid(ITextControl), {20, 108, 270, 128}, -1},
        {typeid(IButton), {434, 116, 472, 132}, ParamSplit24dB},
        {typeid(IRadioButtons), {475, 112, 535, 132}, ParamTargetKind},
        {typeid(IButton), {542, 113, 562, 131}, ParamResetOnPlay},
        {typeid(IButtonGUI2), {563, 113, 586, 131}, -1},
        {typeid(IButton), {588, 112, 606, 130}, ParamGraphWhenPlay},
        {typeid(IKnobRotVal), {199, 131, 247, 191}, ParamFreqLow},
        {typeid(IKnobRotVal), {390, 131, 438, 191}, ParamFreqHigh},
        {typeid(ISliderImg), {64, 175, 189, 190}, ParamLowTarget},
        {typeid(ISliderImg), {256, 175, 381, 190}, ParamMiddleTarget},
        {typeid(ISliderImg), {448, 175, 573, 190}, ParamHighTarget},
        {typeid(cntrLabel), {59, 154, 194, 172}, -1},
        {typeid(cntrLabel), {251, 154, 386, 172}, -1},
        {typeid(cntrLabel), {443, 154, 578, 172}, -1},
        {typeid(Units), {11, 209, 31, 434}, -1},
        {typeid(GRAPH), {39, 199, 214, 461}, -1},
        {typeid(GRAPH), {231, 199, 406, 461}, -1},
        {typeid(GRAPH), {423, 199, 598, 461}, -1},
    };
    // ASSERT rather than EXPECT, so the loop below never asks for an index the editor lacks.
    ASSERT_EQ(editor->ControlCount(), EditorControlCount);
    for (int i = 0; i < EditorControlCount; ++i) {
        IControl* c = Control(i);
        // typeid of the dereferenced control gives its dynamic type, and type_info equality is
        // exact, so a subclass of the expected class also fails.
        EXPECT_EQ(typeid(*c), table[i].type) << i;
        EXPECT_EQ(c->drawRect, table[i].rect) << i;
        EXPECT_EQ(c->paramIndex, table[i].paramIndex) << i;
    }
    // This rectangle is the union of the three GRAPH panels, from the left edge of the low panel
    // to the right edge of the high panel.
    EXPECT_EQ(editor->alwaysRepaintRect, (Rect{39, 199, 598, 461}));
    EXPECT_TRUE(editor->hoverTracking);
    // Width and height are packed into one number, 630 × 1000 + 500, so a single expectation
    // reports both.
    EXPECT_EQ(editor->EditorWidth() * 1000 + editor->EditorHeight(), 630500);
    // Attached, drawn, but offered to no host until a window host exists.
    EXPECT_EQ(meter->editor, static_cast<IEditorLink*>(editor));
    EXPECT_FALSE(meter->OffersEditor());
}

TEST_F(MeterEditorTest, ControlsAreSetUpAsTheFaceNeedsThem) {
    char version[16];
    dynamic_cast<ITextControl*>(Control(VersionLabel))->GetText(version, sizeof version);
    EXPECT_STREQ(version, "v1.1");
    EXPECT_EQ(MessageShown(), "");

    for (int knob : {LowKnob, HighKnob}) {
        auto* k = dynamic_cast<IKnobRotVal*>(Control(knob));
        EXPECT_LT(k->bitmap.linkedId, -1) << "the cap finds its pointer";
        // Same packing: 48 × 100 + 48 means a 48 by 48 cap.
        EXPECT_EQ(k->bitmap.width * 100 + k->bitmap.height, 4848);
        // The linked id must resolve to a bitmap the editor holds.
        EXPECT_NE(editor->FindBitmap(k->bitmap.linkedId).bitmap, nullptr);
        EXPECT_EQ(k->valueText.size, 0);
    }
    auto* slider = dynamic_cast<ISliderImg*>(Control(LowSlider));
    // The handle zone starts one pixel right of the slider's draw rectangle, at x 65 instead of
    // 64, and gives 112 pixels of travel.
    EXPECT_EQ(slider->handleZone, (Rect{65, 175, 189, 190}));
    EXPECT_EQ(slider->travel, 112);
    EXPECT_FALSE(slider->vertical || slider->reversed);
    // These three arrays run in parallel: index i describes buttons[i], in the order slope,
    // reset-on-play, play-only.
    const bool inverted[] = {false, true, false};
    const float weights[] = {0.0f, 0.2f, 0.2f};
    const int buttons[] = {SlopeButton, ResetOnPlayButton, PlayOnlyButton};
    for (int i = 0; i < 3; ++i) {
        auto* b = dynamic_cast<IButton*>(Control(buttons[i]));
        EXPECT_EQ(b->inverted, inverted[i]) << i;
        EXPECT_EQ(b->hoverWeight, weights[i]) << i;
    }
    auto* reset = dynamic_cast<IButtonGUI2*>(Control(ResetButton));
    // The reset button writes its flag straight into the meter and sends its messages to the same
    // meter.
    EXPECT_EQ(reset->target, &meter->resetRequested);
    EXPECT_EQ(reset->messagePlugin, meter.get());
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(Panel(b)->meterSource, meter.get());
        EXPECT_EQ(Panel(b)->barHeight, 212);
        EXPECT_EQ(dynamic_cast<cntrLabel*>(Control(LowReadout + b))->meterSource, meter.get());
    }
    char address[200];
    dynamic_cast<IURLOpen*>(Control(TitleLink))->FormatAddress(address, sizeof address);
    // (300, 40) lies inside the title link's rectangle, so the click must open exactly the address
    // the control formats.
    Click(300, 40);
    EXPECT_EQ(editor->LastUrl(), address);
    // The position of "/Quorvel" plus its length must be the end of the string, so the address
    // ends with that name.
    EXPECT_EQ(std::strstr(address, "/Quorvel") + std::strlen("/Quorvel"),
              address + std::strlen(address));
}

// Thirteen numbers from -60 to 0, each centred on its grid line of the band panels.
TEST_F(MeterEditorTest, ScaleNumbersLineUpWithTheGrid) {
    auto* scale = dynamic_cast<Units*>(Control(Scale));
    // Screen y of each grid line, from -60 at index 0 to 0 at index 12. The span 429 - 217 = 212
    // equals the panels' barHeight, which gives about 17.7 pixels per step.
    const int grid[Units::numberCount] = {429, 412, 394, 376, 359, 341, 323,
                                          306, 288, 270, 253, 235, 217};
    for (int i = 0; i < Units::numberCount; ++i) {
        const Rect r = scale->NumberRect(i);
        // T + 8 is the middle of a 16-pixel rectangle, so each number is centred vertically on its
        // line.
        EXPECT_EQ(r.T + 8, grid[i]) << i;
        EXPECT_EQ(r.Height(), 16) << i;
    }
    char top[8];
    // The last index formats as 0 with a leading space, and index 0 formats as -60.
    Units::FormatNumber(Units::numberCount - 1, top, sizeof top);
    EXPECT_STREQ(top, " 0");
    Units::FormatNumber(0, top, sizeof top);
    EXPECT_STREQ(top, "-60");
}

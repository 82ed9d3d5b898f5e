// The editor's own images through the graphics core: the background, the target-kind
// selector and the split knob strips, as the meter's editor places them.
#include "GraphicsFixture.h"

#include "graphics/IRadioButtons.h"

namespace {

enum EditorImage { ImageBg = 100, ImageKnobStrip = 102, ImageType = 107 };

} // namespace

TEST_F(EditorTest, TargetKindSelectorOnTheEditorBackground) {
    editor->AttachBackground(ImageBg, "img/bg.png");
    ASSERT_EQ(editor->ControlAt(0)->drawRect, (Rect{0, 0, 630, 500}));
    const BitmapRef type = editor->LoadBitmap(ImageType, "img/type.png", 3);
    ASSERT_EQ(type.width, 60);
    ASSERT_EQ(type.height, 20);
    auto* selector =
        Add(new IRadioButtons(&plugin, Rect{475, 112, 535, 132}, ParamMode, type, false, {0}));
    editor->hoverTracking = true;

    editor->MouseHovered(505, 122, MouseMods{}); // over the S
    Click(505, 122);
    EXPECT_DOUBLE_EQ(selector->value, 0.5);
    editor->MouseHovered(535, 122, MouseMods{}); // right at the edge: the M
    Click(535, 122);
    EXPECT_DOUBLE_EQ(selector->value, 1.0);
    editor->MouseHovered(480, 122, MouseMods{}); // a preview of the I
    editor->Tick();

    BitmapRef knob = editor->LoadBitmap(ImageKnobStrip, "img/knob.png", 1);
    const int width = knob.width;
    const BitmapRef left = editor->SplitBitmap(knob, 0.5f);
    EXPECT_EQ(left.width + knob.width, width);
    editor->paintArea = Rect{0, 0, 630, 500};
    editor->DrawBitmap(left, Rect{20, 20, 20 + left.width, 20 + left.height}, 0, 0, nullptr);
    editor->DrawRotatedBitmap(knob, 200, 60, 1.0, nullptr, 0, 0);
    editor->PresentArea(Rect{0, 0, 630, 500});
    SavePicture("graphics_editor_images.png");
}

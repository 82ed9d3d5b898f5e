// Bitmap caches, drawing primitives and the stock controls, checked on the presented picture.
#include "GraphicsFixture.h"

#include "graphics/GraphicsCaches.h"
#include "graphics/IBitmapControl.h"
#include "graphics/IKnobControl.h"
#include "graphics/IRadioButtons.h"
#include "graphics/ITextControl.h"
#include "graphics/PromptPopup.h"

#include <cmath>
#include <limits>
#include <string>
#include <thread>

namespace {

// These are packed opaque pixels, compared with the picture. The tests below show red, green and
// blue as the three frames of the frame image, and orange and violet as the knob image's left and
// right halves.
constexpr Pixel32 red = 0xFFDC2828, green = 0xFF28C83C, blue = 0xFF3250E6;
constexpr Pixel32 orange = 0xFFFA8C14, violet = 0xFF8C3CDC;
constexpr Pixel32 black = 0xFF000000;

// Paint draws nothing and reports success, so only IKnobControl's drag arithmetic is tested.
class TestKnob : public IKnobControl {
public:
    using IKnobControl::IKnobControl;
    bool Paint(IGraphics*) override { return true; }
};

} // namespace

// ---- Bitmap cache ----

TEST_F(EditorTest, LoadBitmapDecodesOnceAndEachCallKeepsItsFrameCount) {
    const BitmapRef one = editor->LoadBitmap(ImageFrames, "img/frames.png", 3);
    // The same id returns the cached bitmap even with an empty path. Each reference keeps its own
    // frame count.
    const BitmapRef two = editor->LoadBitmap(ImageFrames, "", 1);
    ASSERT_NE(one.bitmap, nullptr);
    EXPECT_EQ(one.bitmap, two.bitmap);
    EXPECT_EQ(one.frameCount, 3);
    EXPECT_EQ(two.frameCount, 1);
    EXPECT_EQ(one.width, 20);
    // The image is 20×60, so each of its three frames is 20 pixels tall.
    EXPECT_EQ(one.height, 60);
    EXPECT_EQ(editor->FindBitmap(ImageFrames).bitmap, one.bitmap);
}

TEST_F(EditorTest, AnImageThatCannotBeLoadedGivesAnEmptyReferenceThatDrawsNothing) {
    const int cached = BitmapCache::Instance().Count();
    // A failed load adds nothing to the cache, so the count stays the same and FindBitmap later
    // finds nothing.
    const BitmapRef missing = editor->LoadBitmap(ImageMissing, "", 2);
    EXPECT_EQ(missing.bitmap, nullptr);
    EXPECT_EQ(missing.width, 0);
    EXPECT_EQ(BitmapCache::Instance().Count(), cached);
    EXPECT_EQ(editor->FindBitmap(12345).bitmap, nullptr);
    editor->paintArea = Rect{0, 0, 630, 500};
    // The empty reference makes the draw report false.
    EXPECT_FALSE(editor->DrawBitmapFrame(missing, Rect{0, 0, 10, 10}, 2, nullptr, true));
}

// Two editors split the same image: the pieces are made once, both belong to the cache under
// ids no other bitmap has, and the image itself stays cached as it was.
TEST_F(EditorTest, SplitPiecesBelongToTheCacheUnderProcessWideIds) {
    IGraphicsOffline other(nullptr, 100, 100);
    BitmapRef first = editor->LoadBitmap(ImageKnob, "", 1);
    BitmapRef second = other.LoadBitmap(ImageKnob, "", 1);
    RasterBitmap* image = first.bitmap;
    // SplitBitmap returns the left piece and rewrites the reference it is given to the right
    // piece. Both pieces go into the cache under negative ids taken from nextSplitId.
    const BitmapRef left = editor->SplitBitmap(first, 0.5f);
    const BitmapRef otherLeft = other.SplitBitmap(second, 0.5f);

    EXPECT_LE(editor->nextSplitId, -2);
    EXPECT_EQ(first.linkedId, editor->nextSplitId);
    EXPECT_EQ(editor->FindBitmap(first.linkedId).bitmap, left.bitmap);
    // The second editor's split finds the pieces already cached and gets the same pointers for
    // both halves.
    EXPECT_EQ(otherLeft.bitmap, left.bitmap);
    EXPECT_EQ(second.bitmap, first.bitmap);
    // The right piece is cached too, under the id after the left one.
    EXPECT_EQ(editor->FindBitmap(first.linkedId - 1).bitmap, first.bitmap);
    // The original image is still cached under its own id, apart from its pieces.
    EXPECT_EQ(editor->FindBitmap(ImageKnob).bitmap, image);

    // At 0.5 each half of the image is 20 pixels wide: the left starts orange and the right starts
    // violet.
    EXPECT_EQ(left.width, 20);
    EXPECT_EQ(first.width, 20);
    EXPECT_EQ(left.bitmap->Pixels()[0], orange);
    EXPECT_EQ(first.bitmap->Pixels()[0], violet);

    BitmapRef none;
    // An empty reference and a NaN fraction each give an empty piece.
    EXPECT_EQ(editor->SplitBitmap(none, 0.5f).bitmap, nullptr);
    EXPECT_EQ(editor->SplitBitmap(first, std::nanf("")).bitmap, nullptr);
}

TEST(CacheThreads, TwoEditorsLoadingTheSameImagesAndFontsAtOnceShareOneCopy) {
    const int ids[] = {ImageFrames, ImageButtons, ImageKnob, ImageBackground};
    RasterBitmap* loaded[2][4] = {};
    RasterBitmap* split[2] = {};
    RasterCachedFont* font[2] = {};
    // Each thread has its own editor but shares the process-wide bitmap and font caches. Twenty
    // rounds repeat the loads, the split and the text drawing.
    auto run = [&](int who) {
        IGraphicsOffline editor(nullptr, 100, 100);
        editor.PrepareDrawing();
        for (int round = 0; round < 20; ++round) {
            for (int i = 0; i < 4; ++i) {
                loaded[who][i] = editor.LoadBitmap(ids[i], "", 1).bitmap;
            }
            BitmapRef knob = editor.LoadBitmap(ImageKnob, "", 1);
            split[who] = editor.SplitBitmap(knob, 0.25f).bitmap;
            TextStyle style = MakeTextStyle("Arial", 17, Colour{255, 255, 255, 255}, 1);
            editor.DrawText(style, "Race", Rect{0, 0, 100, 20});
            // Drawing the text fills in the style's cached font.
            font[who] = style.cachedFont;
        }
    };
    std::thread a(run, 0);
    std::thread b(run, 1);
    a.join();
    b.join();
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(loaded[0][i], nullptr);
        EXPECT_EQ(loaded[0][i], loaded[1][i]);
        EXPECT_EQ(BitmapCache::Instance().Find(ids[i]), loaded[0][i]);
    }
    EXPECT_EQ(split[0], split[1]);
    ASSERT_NE(font[0], nullptr);
    EXPECT_EQ(font[0], font[1]);
    // The font is found under the style's size and its remaining arguments, the same entry both
    // threads got.
    EXPECT_EQ(FontCache::Instance().Find(17, 0, 1, "Arial"), font[0]);
}

// ---- Primitives ----

TEST_F(EditorTest, BitmapDrawingIsClippedToThePaintArea) {
    const BitmapRef frames = editor->LoadBitmap(ImageFrames, "", 3);
    // The draw is 20×20 but the paint area is 10×10, so only the top-left quarter reaches the
    // surface.
    editor->paintArea = Rect{0, 0, 10, 10};
    EXPECT_TRUE(editor->DrawBitmapFrame(frames, Rect{0, 0, 20, 20}, 2, nullptr, true));
    editor->PresentArea(Rect{0, 0, 20, 20});
    EXPECT_EQ(PictureAt(5, 5), green);
    EXPECT_EQ(PictureAt(15, 15), black); // the surface starts black, untouched outside
}

TEST_F(EditorTest, DegenerateShapesDrawNothingAndNeverFail) {
    editor->paintArea = Rect{0, 0, 630, 500};
    const Colour white{255, 255, 255, 255};
    // The zero-height and zero-width shapes draw nothing and still return true.
    EXPECT_TRUE(editor->FillRect(white, Rect{10, 10, 50, 10}, nullptr));
    EXPECT_TRUE(editor->FillRoundRect(white, Rect{10, 10, 50, 10}, 6, 4, nullptr, true));
    EXPECT_TRUE(editor->DrawRoundRect(white, Rect{10, 10, 10, 40}, 6, nullptr, true));
    EXPECT_FALSE(editor->FillRoundRect(white, Rect{10, 10, 50, 50}, 6, 3, nullptr, true));
    // A frame count of 0 is treated as one frame, so frame 5 and a zero-width rectangle still draw
    // without failing.
    const BitmapRef frames = editor->LoadBitmap(ImageFrames, "", 0); // no frames: one
    EXPECT_TRUE(editor->DrawBitmapFrame(frames, Rect{0, 0, 0, 20}, 5, nullptr, true));
    // A NaN angle makes the rotated draw return false.
    EXPECT_FALSE(editor->DrawRotatedBitmap(frames, 10, 10, std::nan(""), nullptr, 0, 0));
    editor->PresentArea(Rect{0, 0, 630, 500});
    // 30,30 lies inside the round rectangle whose fill returned false, so that call left no pixels
    // either.
    EXPECT_EQ(PictureAt(30, 30), black);
}

TEST_F(EditorTest, EmptyTextDrawsNothingAndSucceeds) {
    TextStyle style = MakeTextStyle("Arial", 12, Colour{255, 255, 255, 255}, 0, 2);
    EXPECT_TRUE(editor->DrawText(style, "", Rect{0, 0, 100, 20}));
    EXPECT_TRUE(editor->DrawText(style, nullptr, Rect{0, 0, 100, 20}));
}

TEST_F(EditorTest, TextIsAlignedLeftCentredOrRightAndAnyOtherAlignmentIsRight) {
    const Rect box{100, 100, 300, 124};
    struct Span {
        int first = -1, last = -1;
    };
    auto inkOf = [&](int align) {
        editor->paintArea = Rect{0, 0, 630, 500};
        // The box is filled with opaque black before each draw, so every non-black pixel in it
        // counts as ink.
        editor->FillRect(Colour{255, 0, 0, 0}, box, nullptr);
        TextStyle style = MakeTextStyle("Arial", 14, Colour{255, 255, 255, 255}, 0, align);
        EXPECT_TRUE(editor->DrawText(style, "Wide", box));
        editor->PresentArea(box);
        Span span;
        for (int x = box.L; x < box.R; ++x) {
            for (int y = box.T; y < box.B; ++y) {
                if (PictureAt(x, y) != black) {
                    span.first = span.first < 0 ? x : span.first;
                    span.last = x;
                }
            }
        }
        return span;
    };
    // Alignment 5 is none of the three named ones, and its ink must span exactly the same columns
    // as right alignment.
    const Span left = inkOf(0), centre = inkOf(1), right = inkOf(2), other = inkOf(5);
    ASSERT_GE(left.first, 0) << "no text drawn";
    EXPECT_LT(left.first, box.L + 5);
    // The centred ink's midpoint must lie within 3 pixels of the box's middle, 200.
    EXPECT_NEAR((centre.first + centre.last) / 2.0, (box.L + box.R) / 2.0, 3.0);
    EXPECT_GT(right.last, box.R - 5);
    EXPECT_EQ(other.first, right.first);
    EXPECT_EQ(other.last, right.last);
}

// ---- Stock controls ----

TEST_F(EditorTest, BitmapControlShowsTheFrameOfItsValue) {
    const BitmapRef frames = editor->LoadBitmap(ImageFrames, "", 3);
    auto* control = Add(new IBitmapControl(&plugin, Rect{0, 0, 20, 20}, -1, frames));
    struct Case {
        double value;
        int frame;
        Pixel32 colour;
    } cases[] = {{0.0, 1, red},
                 {0.24, 1, red},
                 {0.25, 2, green},
                 {0.5, 2, green},
                 {0.75, 3, blue},
                 {1.0, 3, blue},
                 {std::numeric_limits<double>::quiet_NaN(), 1, red}};
    for (const Case& c : cases) {
        control->value = c.value;
        control->MarkChanged(false);
        editor->Tick();
        EXPECT_EQ(control->FrameForValue(), c.frame) << c.value;
        EXPECT_EQ(PictureAt(10, 10), c.colour) << c.value;
    }
    BitmapRef single = frames;
    single.frameCount = 1; // one frame: always the bitmap's origin
    editor->paintArea = Rect{0, 0, 630, 500};
    // The requested frame 3 is ignored, and the first frame, red, is drawn.
    editor->DrawBitmapFrame(single, Rect{100, 0, 120, 20}, 3, nullptr, true);
    editor->PresentArea(Rect{100, 0, 120, 20});
    EXPECT_EQ(PictureAt(110, 10), red);
}

TEST_F(EditorTest, RadioButtonsSelectTheHoveredSegment) {
    const BitmapRef buttons = editor->LoadBitmap(ImageButtons, "img/type.png", 3);
    auto* radio = Add(new IRadioButtons(&plugin, Rect{475, 112, 535, 132}, ParamMode, buttons));
    editor->hoverTracking = true;
    int s = 0, e = 0;
    for (int i = 0; i < 3; ++i) {
        radio->SegmentSpan(i, s, e);
        // The 60-pixel control splits into three 20-pixel segments.
        EXPECT_EQ(s, 20 * i);
        EXPECT_EQ(e, 20 * i + 20);
    }
    editor->MouseHovered(500, 120, MouseMods{}); // over the middle letter
    Click(500, 120);
    // The middle of three choices is 0.5 on the control and choice 1 on the parameter.
    EXPECT_DOUBLE_EQ(radio->value, 0.5);
    EXPECT_DOUBLE_EQ(plugin.ParamAt(ParamMode)->Value(), 1.0);
    editor->MouseHovered(535, 120, MouseMods{}); // right at the edge: the last one
    // 535 is the right edge itself, and it still selects the last segment.
    Click(535, 120);
    EXPECT_DOUBLE_EQ(radio->value, 1.0);
    Click(500, 120, true); // the right button does nothing
    EXPECT_DOUBLE_EQ(radio->value, 1.0);
}

TEST_F(EditorTest, RadioButtonsDrawTheLitSegmentAndAPreviewOfAnotherOnly) {
    const BitmapRef buttons = editor->LoadBitmap(ImageButtons, "", 3);
    // The control has no plugin and no parameter, so only its drawing is tested.
    auto* radio = Add(new IRadioButtons(nullptr, Rect{0, 0, 60, 20}, -1, buttons));
    radio->value = 0.0;
    radio->hoveredIndex = 0; // hovering the selected segment: no preview
    editor->Tick();
    EXPECT_EQ(PictureAt(10, 10), 0xFFF0C828u);
    EXPECT_EQ(PictureAt(30, 10), black);
    // Hovering another segment draws a preview of it alone. The unselected, unhovered middle
    // segment stays black.
    radio->hoveredIndex = 2;
    radio->MarkChanged(false);
    editor->Tick();
    EXPECT_NE(PictureAt(50, 10), black);
    EXPECT_EQ(PictureAt(30, 10), black);
}

TEST_F(EditorTest, RadioButtonsWithOneSegmentOrNoImageAndKnobsWithoutTravelStayFinite) {
    BitmapRef single = editor->LoadBitmap(ImageButtons, "", 1);
    auto* radio = Add(new IRadioButtons(&plugin, Rect{0, 0, 60, 20}, ParamMode, single));
    editor->hoverTracking = true;
    editor->MouseHovered(30, 10, MouseMods{});
    // With a single segment every click selects it, and the value stays 0.
    Click(30, 10);
    EXPECT_DOUBLE_EQ(radio->value, 0.0);

    BitmapRef blank; // an image of no width
    blank.frameCount = 3;
    auto* empty = Add(new IRadioButtons(&plugin, Rect{0, 40, 60, 60}, ParamMode, blank));
    // An image with no width still gives hover index 0, and the following tick paints without
    // failing.
    editor->MouseHovered(30, 50, MouseMods{});
    EXPECT_EQ(empty->hoveredIndex, 0);
    editor->Tick();

    auto* flat = Add(new TestKnob(&plugin, Rect{100, 100, 140, 100}, ParamGain));
    flat->value = 0.5;
    // The knob has no height, so a drag leaves its value unchanged instead of dividing by zero.
    flat->HandleDrag(0, 0, 0, -10, nullptr);
    EXPECT_DOUBLE_EQ(flat->value, 0.5);
}

TEST_F(EditorTest, KnobDragOfItsHeightTimesGearingSweepsTheRange) {
    auto* knob = Add(new TestKnob(&plugin, Rect{100, 100, 160, 160}, ParamGain, 0, 4.0));
    knob->value = 0.5;
    // The knob is 60 high with gearing 4, so 60 pixels up adds 60/(60×4), which is 0.25.
    knob->HandleDrag(0, 0, 0, -60, nullptr);
    EXPECT_DOUBLE_EQ(knob->value, 0.75);
    MouseMods fine;
    fine.shift = true;
    // Shift makes the step ten times finer: 60 pixels down subtracts 0.025.
    knob->HandleDrag(0, 0, 0, 60, &fine);
    EXPECT_DOUBLE_EQ(knob->value, 0.725);
    knob->direction = 1;
    // Direction 1 turns x movement into the step. 600 pixels would add 2.5, so the value is
    // clamped to 1.0.
    knob->HandleDrag(0, 0, 600, 0, nullptr); // clamped
    EXPECT_DOUBLE_EQ(knob->value, 1.0);
}

TEST_F(EditorTest, TextControlRepaintsOnlyForANewTextAndKeepsItBounded) {
    auto* label = Add(new ITextControl(&plugin, Rect{0, 0, 100, 20},
                                       MakeTextStyle("Arial", 12, Colour{}), "Ready"));
    editor->Tick();
    // Setting the same text leaves the control unmarked. A null text differs from "Ready" and
    // marks it.
    label->SetText("Ready");
    EXPECT_FALSE(label->NeedsPaint());
    label->SetText(nullptr);
    EXPECT_TRUE(label->NeedsPaint());
    editor->Tick();

    const std::string longText(3000, 'x');
    label->SetText(longText.c_str());
    editor->Tick();
    label->SetText(longText.c_str()); // the same text, as far as it fits
    EXPECT_FALSE(label->NeedsPaint());
    char shown[ITextControl::capacity + 10];
    label->GetText(shown, sizeof shown);
    // The kept text is cut to capacity-1 characters, leaving room for the terminator.
    EXPECT_EQ(std::string(shown), longText.substr(0, ITextControl::capacity - 1));
}

TEST_F(EditorTest, EditableTextTakesTheEditedTextAndPaintsItsBackground) {
    auto* field = Add(new IEditableTextControl(&plugin, Rect{10, 10, 110, 30},
                                               MakeTextStyle("Arial", 12, Colour{}), "name",
                                               Colour{255, 10, 20, 30}, true, true));
    Click(20, 20);
    // The click opens a text prompt with no parameter, filled with the control's current text.
    ASSERT_TRUE(editor->CurrentPrompt().open);
    EXPECT_EQ(editor->CurrentPrompt().param, nullptr);
    EXPECT_EQ(editor->CurrentPrompt().text, "name");
    editor->AnswerPrompt(std::string(300, 'p').c_str());
    editor->Tick();
    char text[400];
    field->GetText(text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(300, 'p'));
    // The fill colour's components are alpha, red, green and blue, so {255,10,20,30} packs to
    // 0xFF0A141E.
    EXPECT_EQ(PictureAt(50, 20), 0xFF0A141Eu);
    // Editing the text changes no parameter, so the plugin sees no gesture.
    EXPECT_EQ(plugin.Gestures(), "");
}

// The message line is written on the audio thread while the window thread paints it.
TEST_F(EditorTest, MessageLineWrittenFromAnotherThreadWhilePainting) {
    auto* line = Add(
        new ITextControl(&plugin, Rect{0, 0, 300, 20}, MakeTextStyle("Arial", 12, Colour{}), ""));
    std::thread audio([&] {
        for (int i = 0; i < 5000; ++i) {
            PluginLockGuard lock(plugin.pluginLock);
            // The last pass has i = 4999, which is odd, so the final text is empty.
            line->SetText(i % 2 ? "" : "Band low: -23.0 LUFS");
        }
    });
    for (int tick = 0; tick < 200; ++tick) {
        editor->Tick();
    }
    audio.join();
    char text[64];
    line->GetText(text, sizeof text);
    EXPECT_STREQ(text, "");
}

// ---- A whole editor, for a person to look at ----

TEST_F(EditorTest, WholeEditorPicture) {
    editor->AttachBackground(ImageBackground, "img/background.png");
    const BitmapRef frames = editor->LoadBitmap(ImageFrames, "", 3);
    // A value of 0.5 selects the second, green frame, which is sampled at 110,110 below.
    Add(new IBitmapControl(&plugin, Rect{100, 100, 120, 120}, -1, frames))->value = 0.5;
    const BitmapRef buttons = editor->LoadBitmap(ImageButtons, "", 3);
    Add(new IRadioButtons(&plugin, Rect{475, 112, 535, 132}, ParamMode, buttons));
    BitmapRef knob = editor->LoadBitmap(ImageKnob, "", 1);
    const BitmapRef left = editor->SplitBitmap(knob, 0.5f);
    editor->paintArea = Rect{0, 0, 630, 500};
    Add(new ProbeControl(&plugin, Rect{300, 200, 360, 230}, ParamMode, Colour{255, 90, 110, 140}));
    Add(new ITextControl(&plugin, Rect{10, 470, 620, 490},
                         MakeTextStyle("Arial", 14, Colour{255, 220, 220, 220}, 0, 1),
                         "Mode: Mid - right-click a control for its value"));
    // The attached background is the first control, so it sits at the bottom and is found wherever
    // nothing else covers the point.
    EXPECT_EQ(editor->ControlIndexAt(1, 1), 0); // the background is at the bottom
    editor->Tick();
    editor->paintArea = Rect{0, 0, 630, 500};
    editor->DrawBitmap(left, Rect{200, 300, 220, 320}, 0, 0, nullptr);
    // These draws go straight onto the surface after the tick, and PresentArea shows them.
    editor->DrawRotatedBitmap(knob, 260, 310, 0.5, nullptr, 0, 0);
    editor->DrawLine(Colour{255, 255, 60, 60}, 40, 460, 590, 200, nullptr, true);
    editor->FillRoundRect(Colour{200, 60, 160, 90}, Rect{40, 40, 200, 80}, 8, 4, nullptr, true);
    editor->DrawRoundRect(Colour{255, 230, 230, 230}, Rect{40, 40, 200, 80}, 8, nullptr, true);
    editor->PresentArea(Rect{0, 0, 630, 500});
    Click(310, 210, true); // opens the popup list
    editor->Tick();
    EXPECT_EQ(PictureAt(110, 110), green);
    // 205,305 lies inside the left knob half drawn at 200,300, which is orange.
    EXPECT_EQ(PictureAt(205, 305), orange);
    SavePicture("graphics_editor.png");
}

// Counts every allocation made by timer ticks once the first tick has run and every text
// has been drawn once.
#include "AllocationCounter.h"
#include "GraphicsFixture.h"

#include "graphics/IBitmapControl.h"
#include "graphics/ITextControl.h"

TEST_F(EditorTest, TicksAllocateNothingAfterTheFirst) {
    editor->AttachBackground(ImageBackground, "");
    const BitmapRef frames = editor->LoadBitmap(ImageFrames, "", 3);
    auto* bitmap = Add(new IBitmapControl(&plugin, Rect{100, 100, 120, 120}, ParamGain, frames));
    auto* line = Add(new ITextControl(&plugin, Rect{10, 470, 600, 490},
                                      MakeTextStyle("Arial", 12, Colour{}), "Ready"));
    editor->alwaysRepaintRect = Rect{39, 199, 598, 461};
    editor->Tick();
    // A character's glyph is rendered and cached the first time it is drawn.
    line->SetText("Gain");
    editor->Tick();

    const long before = AllocationsSoFar();
    for (int tick = 0; tick < 50; ++tick) {
        editor->ShowParamValue(ParamGain, (tick % 10) / 10.0, true);
        line->SetText(tick % 2 ? "Gain" : "Ready");
        editor->Tick();
    }
    EXPECT_EQ(AllocationsSoFar() - before, 0);
    EXPECT_GT(bitmap->value, 0.0);
}

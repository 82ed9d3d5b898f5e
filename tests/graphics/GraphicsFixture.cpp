/*
 * Builds the test doubles the graphics tests share: a probe plug-in on the host-less adapter with
 * one parameter of each kind, a probe control that counts paints, presses, releases, drags and
 * popup choices, and a fixture holding a windowless editor. The gestures the plug-in records can
 * be written as a compact string or checked for balance. The fixture owns the editor until
 * AttachAndOpen hands it to the plug-in, after which the destructor leaves it alone.
 */
#include "GraphicsFixture.h"

#include <algorithm>
#include <cstdio>

namespace {

EffectConfig ProbeConfig() {
    return {ProbeParamCount, "1-1 2-2", 1,     "Probe", "Probe", "Tester", 0x10000, 1, 2, 0,
            false,           false,     false, 0};
}

} // namespace

// Mode starts at index 1, "Mid", of its three texted values; Raw has four values and no texts, so
// the two choice parameters differ only in having texts.
ProbeEffect::ProbeEffect() : IEffectOffline(ProbeConfig(), HostContext{}) {
    ParamAt(ParamGain)->DefineContinuous("Gain", 0.0, -10.0, 10.0, 0.1, "dB");
    ParamAt(ParamSteps)->DefineInteger("Steps", 2, 0, 4, "");
    PlugParam* mode = ParamAt(ParamMode);
    mode->DefineChoice("Mode", 1, 3, "");
    mode->AddValueText(0, "Low");
    mode->AddValueText(1, "Mid");
    mode->AddValueText(2, "High");
    ParamAt(ParamRaw)->DefineChoice("Raw", 0, 4, "");
}

// %g keeps numbers short, so 0.675 prints as "0.675" and 1.0 as "1"; the trailing space is
// dropped, and no gestures give an empty string.
std::string ProbeEffect::Gestures() const {
    std::string out;
    char item[64];
    for (const Gesture& g : gestures) {
        if (g.kind == GestureKind::Perform) {
            std::snprintf(item, sizeof item, "P%d=%g ", g.paramIndex, g.value);
        } else {
            std::snprintf(item, sizeof item, "%c%d ", g.kind == GestureKind::Begin ? 'B' : 'E',
                          g.paramIndex);
        }
        out += item;
    }
    if (!out.empty()) {
        out.pop_back();
    }
    return out;
}

// Open begins are kept as a list of indices, so two begins of one parameter need two ends;
// performs are not checked.
bool ProbeEffect::GesturesBalanced() const {
    std::vector<int> open;
    for (const Gesture& g : gestures) {
        if (g.kind == GestureKind::Begin) {
            open.push_back(g.paramIndex);
        } else if (g.kind == GestureKind::End) {
            auto it = std::find(open.begin(), open.end(), g.paramIndex);
            if (it == open.end()) {
                return false;
            }
            open.erase(it);
        }
    }
    return open.empty();
}

bool ProbeControl::Paint(IGraphics* graphics) {
    ++paints;
    lastPaintedValue = value;
    // Lets a test mark another control dirty while painting is under way.
    if (markDuringPaint != nullptr) {
        markDuringPaint->MarkChanged(false);
    }
    return graphics->FillRect(colour, drawRect, nullptr);
}

void ProbeControl::TakePopupChoice(const char* text, int index) {
    choices.emplace_back(text, index);
}

void ProbeControl::HandlePress(int x, int y, const MouseMods* mods) {
    ++presses;
    IControl::HandlePress(x, y, mods);
}

void ProbeControl::HandleRelease(int, int, const MouseMods*) {
    ++releases;
}

void ProbeControl::HandleDrag(int, int, int dx, int dy, const MouseMods*) {
    drags.emplace_back(dx, dy);
}

EditorTest::EditorTest() : editor(new IGraphicsOffline(&plugin, 630, 500)) {
    editor->PrepareDrawing();
    editor->OpenEditorWindow(nullptr);
}

// Once attached, the plug-in base owns the editor, so deleting it here as well would free it
// twice.
EditorTest::~EditorTest() {
    if (!attached) {
        delete editor;
    }
}

void EditorTest::AttachAndOpen() {
    plugin.AttachEditor(editor);
    attached = true;
    editor->OpenEditorWindow(nullptr);
}

void EditorTest::Press(int x, int y, bool right) {
    MouseMods mods;
    (right ? mods.right : mods.left) = true;
    editor->MousePressed(x, y, mods);
}

void EditorTest::Release(int x, int y) {
    editor->MouseReleased(x, y, MouseMods{});
}

// Rows are RowSpan pixels apart, not width; x and y must lie inside the picture.
Pixel32 EditorTest::PictureAt(int x, int y) {
    RasterBitmap& picture = editor->Picture();
    return picture.Pixels()[y * picture.RowSpan() + x];
}

void EditorTest::SavePicture(const char* name) {
    EXPECT_TRUE(editor->SavePng(name));
}

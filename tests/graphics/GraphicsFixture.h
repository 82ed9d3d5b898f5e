#pragma once

#include "framework/offline/IEffectOffline.h"
#include "graphics/offline/IGraphicsOffline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Resource ids of the images embedded in the graphics tests.
enum TestImage {
    ImageFrames = 1,     // 20 x 60: red, green, blue frames stacked vertically
    ImageButtons = 2,    // 60 x 20: three lit buttons side by side
    ImageKnob = 3,       // 40 x 20: orange left half, violet right half
    ImageBackground = 4, // 630 x 500 panel
    ImageMissing = 99,   // not embedded
};

enum ProbeParam { ParamGain, ParamSteps, ParamMode, ParamRaw, ProbeParamCount };

// A plug-in on the host-less adapter, which records every begin, perform and end the editor
// causes. Gain is continuous, Steps integer, Mode a choice with texts, Raw one without.
class ProbeEffect : public IEffectOffline {
public:
    ProbeEffect();
    void NotifyParamChanged(int paramIndex) override { notified.push_back(paramIndex); }
    void NotifyParamHovered(int paramIndex) override { hovered.push_back(paramIndex); }

    // The gestures as text: "B2 P2=0.5 E2".
    std::string Gestures() const;
    // Every end follows a begin of the same parameter, and nothing stays open.
    bool GesturesBalanced() const;

    std::vector<int> notified;
    std::vector<int> hovered;
};

// A control that counts its paints and paints a solid colour.
class ProbeControl : public IControl {
public:
    ProbeControl(IEffectBase* plugin, const Rect& r, int paramIndex = -1,
                 Colour colour = Colour{255, 200, 200, 200})
        : IControl(plugin, r, paramIndex), colour(colour) {}

    bool Paint(IGraphics* graphics) override;
    void TakePopupChoice(const char* text, int index) override;
    void HandlePress(int x, int y, const MouseMods* mods) override;
    void HandleRelease(int x, int y, const MouseMods* mods) override;
    void HandleDrag(int x, int y, int dx, int dy, const MouseMods* mods) override;
    void HandleHoverEnd() override { ++hoverEnds; }

    Colour colour;
    int paints = 0;
    double lastPaintedValue = -1.0;
    int presses = 0;
    int releases = 0;
    int hoverEnds = 0;
    std::vector<std::pair<int, int>> drags;
    std::vector<std::pair<std::string, int>> choices;
    IControl* markDuringPaint = nullptr; // marked dirty from inside this control's paint
};

// One plug-in with a windowless editor of 630 x 500 at 24 ticks per second, drawing
// prepared and window open.
class EditorTest : public testing::Test {
protected:
    EditorTest();
    ~EditorTest() override;

    // Attaches the editor to the plug-in (the base then owns it) and opens its window.
    void AttachAndOpen();
    template <class T> T* Add(T* control) {
        editor->AttachControl(control);
        return control;
    }
    void Press(int x, int y, bool right = false);
    void Release(int x, int y);
    void Click(int x, int y, bool right = false) {
        Press(x, y, right);
        Release(x, y);
    }
    Pixel32 PictureAt(int x, int y);
    // Saves the presented picture as build/.../name for a person to look at.
    void SavePicture(const char* name);

    ProbeEffect plugin;
    IGraphicsOffline* editor;
    bool attached = false;
};

#pragma once

#include "CLS_QUORVEL.h"
#include "graphics/offline/IGraphicsOffline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

class GRAPH;
class ITextControl;

// Places of the controls in the attach order of the layout (0 is the background).
enum EditorControl {
    VersionLabel = 1,
    TitleLink,
    MessageLineControl,
    SlopeButton,
    TargetKindSelector,
    ResetOnPlayButton,
    ResetButton,
    PlayOnlyButton,
    LowKnob,
    HighKnob,
    LowSlider,
    MiddleSlider,
    HighSlider,
    LowReadout,
    MiddleReadout,
    HighReadout,
    Scale,
    LowPanel,
    MiddlePanel,
    HighPanel,
    EditorControlCount
};

// The meter as a host starts it, with the editor it builds, its window open in the windowless
// host and painted once. No audio has been processed yet.
class MeterEditorTest : public testing::Test {
protected:
    MeterEditorTest();

    IControl* Control(int index) { return editor->ControlAt(index); }
    GRAPH* Panel(int band);
    ITextControl* MessageControl();
    std::string MessageShown();

    // As a host sets a parameter: the plain value, then the plug-in is told.
    void SetParam(int paramIndex, double plain);
    // One block of silence: the analysis takes the rate, so descriptions are shown.
    void ProcessOnce();
    // Readings of a band as the analysis would publish them.
    void SetReadings(int band, double shortTerm, double momentary, double maxShortTerm = -160,
                     double maxMomentary = -160);
    void SetIntegrated(int band, double lufs);

    Pixel32 PixelAt(int x, int y);
    void Hover(int x, int y);
    void Click(int x, int y, bool right = false);
    // The gestures the host has seen since the last call, as "B2 P2 E2".
    std::string TakeGestures();

    std::unique_ptr<CLS_QUORVEL> meter;
    IGraphicsOffline* editor;
};

inline int Channel(Pixel32 p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

// Every colour channel within tolerance of c's.
inline bool Near(Pixel32 p, int r, int g, int b, int tolerance) {
    return std::abs(Channel(p, 16) - r) <= tolerance && std::abs(Channel(p, 8) - g) <= tolerance &&
           std::abs(Channel(p, 0) - b) <= tolerance;
}

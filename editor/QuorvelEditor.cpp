/*
 * Builds the meter's editor. EditorBuilder creates the graphics host, loads each image by resource
 * id and file, and attaches every control at fixed pixel positions. It then hands the host to the
 * plug-in and turns on hover tracking. Several controls need the concrete plug-in for messages or
 * readings, and they receive it through a pointer set right after attaching. The plug-in's
 * messageText is connected to a text line, so text sent with ShowMessage by the panels and the
 * reset button appears there.
 */
#include "editor/QuorvelEditor.h"

#include "CLS_QUORVEL.h"
#include "editor/EditorHost.h"
#include "editor/GRAPH.h"
#include "editor/IButton.h"
#include "editor/IButtonGUI2.h"
#include "editor/IKnobRotVal.h"
#include "editor/ISliderImg.h"
#include "editor/IURLOpen.h"
#include "editor/Units.h"
#include "editor/cntrLabel.h"
#include "framework/Rounding.h"
#include "graphics/IGraphics.h"
#include "graphics/IRadioButtons.h"
#include "graphics/ITextControl.h"

#include <cstring>

namespace {

constexpr int editorWidth = 630;
constexpr int editorHeight = 500;
// Shared by most controls: a hovered preview at 0.2 and a faded lit image at 0.8.
constexpr float hoverWeight = 0.2f;

enum ImageId {
    ImageBackground = 100,
    ImageSlope = 101,
    ImageLowKnob = 102,
    ImageHighKnob = 103,
    ImageLock = 104,
    ImageReset = 105,
    ImageTarget = 106,
    ImageTargetKind = 107,
    ImagePlayOnly = 108,
};

// The knob's rectangle around its centre: the cap's size, with the value text's room below.
Rect KnobRect(const BitmapRef& cap, int cx, int cy, int textGap, const TextStyle& text) {
    // The width is divided by the frame count (integer division) before halving; each half is
    // rounded away from zero. Example: a single-frame 60x60 cap at 223,155 with gap 12 and text
    // size 0 gives 193,125 to 253,197.
    const int w2 = RoundHalfAway(cap.width / cap.frameCount * 0.5);
    const int h2 = RoundHalfAway(cap.height * 0.5);
    return Rect{cx - w2, cy - h2, cx + w2, cy + h2 + textGap + text.size};
}

// The callback for messageText; line is the ITextControl passed as context to Connect.
void ShowOnLine(void* line, const char* text) {
    static_cast<ITextControl*>(line)->SetText(text);
}

class EditorBuilder {
public:
    explicit EditorBuilder(CLS_QUORVEL& plugin)
        : plugin(plugin), g(MakeEditorHost(&plugin, editorWidth, editorHeight)),
          knobText(MakeTextStyle("Arial", 0, Colour{255, 255, 255, 255}, 0, 1)) {}

    void Build() {
        g->AttachBackground(ImageBackground, "img/bg.png");
        AttachVersionLabel();
        g->AttachControl(new IURLOpen(&plugin, Rect{262, 30, 392, 64}));
        // The knob bitmaps are split before AttachKnob receives them. IKnobRotVal treats a bitmap
        // whose linkedId is -2 or below as split and finds its pointer through that id.
        BitmapRef lowKnob = g->LoadBitmap(ImageLowKnob, "img/knob.png", 1);
        g->SplitBitmap(lowKnob, 0.5f);
        BitmapRef highKnob = g->LoadBitmap(ImageHighKnob, "img/knob2.png", 1);
        g->SplitBitmap(highKnob, 0.5f);
        AttachMessageLine();
        AttachButtons();
        AttachKnob(lowKnob, ParamFreqLow, 223, 155);
        AttachKnob(highKnob, ParamFreqHigh, 414, 155);
        AttachSliders();
        AttachBandDisplays();
        // Spans from the first panel's left edge (39) to the last panel's right edge (423 + 175 =
        // 598) at the panels' full height, because the panels never mark themselves changed.
        g->alwaysRepaintRect = Rect{39, 199, 598, 461};
        plugin.AttachEditor(g);
        // Hover tracking also makes the sliders fade handles that are not under the mouse.
        g->hoverTracking = true;
    }

private:
    // The formatted version without its last character: v1.1 for 0x11000.
    void AttachVersionLabel() {
        char version[32];
        plugin.FormatVersion(version, sizeof version);
        const size_t length = std::strlen(version);
        // The guard leaves an empty version string unchanged instead of writing before its start.
        if (length > 0) {
            version[length - 1] = '\0';
        }
        const TextStyle style = MakeTextStyle("Verdana", 12, Colour{100, 255, 255, 255});
        g->AttachControl(new ITextControl(&plugin, Rect{410, 18, 455, 32}, style, version));
    }

    void AttachMessageLine() {
        const TextStyle style = MakeTextStyle("Arial", 14, Colour{180, 255, 255, 255});
        auto* line = new ITextControl(&plugin, Rect{20, 108, 270, 128}, style, "");
        g->AttachControl(line);
        plugin.messageText.Connect(ShowOnLine, line);
    }

    void AttachButtons() {
        // A hover weight of 0 gives this button no preview and no hover fade.
        g->AttachControl(new IButton(&plugin, 434, 116, ParamSplit24dB,
                                     g->LoadBitmap(ImageSlope, "img/btn_24db.png", 1), false,
                                     0.0f));
        const BitmapRef kinds = g->LoadBitmap(ImageTargetKind, "img/type.png", 3);
        g->AttachControl(new IRadioButtons(&plugin,
                                           Rect{475, 112, 475 + kinds.width, 112 + kinds.height},
                                           ParamTargetKind, kinds, false, {0}, hoverWeight));
        // Inverted, so the lock image shows while ResetOnPlay is below 0.5.
        g->AttachControl(new IButton(&plugin, 542, 113, ParamResetOnPlay,
                                     g->LoadBitmap(ImageLock, "img/lock.png", 1), true,
                                     hoverWeight));
        // With valueToWrite true, a left press writes false and the release writes true. The reset
        // image then shows until the first panel that paints performs the reset and clears the
        // flag.
        auto* reset =
            new IButtonGUI2(&plugin, &plugin.resetRequested, 563, 113,
                            g->LoadBitmap(ImageReset, "img/reset.png", 1), true, hoverWeight);
        g->AttachControl(reset);
        reset->messagePlugin = &plugin;
        g->AttachControl(new IButton(&plugin, 588, 112, ParamGraphWhenPlay,
                                     g->LoadBitmap(ImagePlayOnly, "img/when_play.png", 1), false,
                                     hoverWeight));
    }

    void AttachKnob(const BitmapRef& cap, int paramIndex, int cx, int cy) {
        constexpr int textGap = 12;
        // The arguments are a 300-degree range, no snapping (-1), the unit label on, direction 0
        // and gearing 4.0.
        g->AttachControl(new IKnobRotVal(&plugin, KnobRect(cap, cx, cy, textGap, knobText),
                                         paramIndex, knobText, cap, cx, cy, textGap, 300, -1,
                                         hoverWeight, true, 0, 4.0));
    }

    void AttachSliders() {
        const BitmapRef handle = g->LoadBitmap(ImageTarget, "img/target.png", 1);
        // The three target parameters must follow ParamLowTarget consecutively in band order. Each
        // track is as wide as its 125-pixel rectangle, so travel is 125 minus the handle's width.
        const int lefts[CLS_QUORVEL::bandCount] = {64, 256, 448};
        for (int b = 0; b < CLS_QUORVEL::bandCount; ++b) {
            g->AttachControl(new ISliderImg(&plugin, ParamLowTarget + b,
                                            Rect{lefts[b], 175, lefts[b] + 125, 190}, handle,
                                            knobText, 125, 1, hoverWeight));
        }
    }

    void AttachBandDisplays() {
        // Each readout row (154 to 172) sits just above its band's slider (175 to 190).
        const int readoutLefts[CLS_QUORVEL::bandCount] = {59, 251, 443};
        for (int b = 0; b < CLS_QUORVEL::bandCount; ++b) {
            auto* readout =
                new cntrLabel(&plugin, Rect{readoutLefts[b], 154, readoutLefts[b] + 135, 172}, b);
            g->AttachControl(readout);
            readout->meterSource = &plugin;
        }
        g->AttachControl(new Units(&plugin, Rect{11, 209, 31, 434}));
        // Panels are 175 wide and 192 apart. Their three 52-pixel columns and three 5-pixel gaps
        // use 171 of those pixels.
        const int panelLefts[CLS_QUORVEL::bandCount] = {39, 231, 423};
        for (int b = 0; b < CLS_QUORVEL::bandCount; ++b) {
            auto* panel = new GRAPH(&plugin, Rect{panelLefts[b], 199, panelLefts[b] + 175, 461}, b);
            g->AttachControl(panel);
            panel->meterSource = &plugin;
        }
    }

    CLS_QUORVEL& plugin;
    IGraphics* g;
    TextStyle knobText; // size 0: knobs and sliders show no value text
};

} // namespace

void BuildQuorvelEditor(CLS_QUORVEL& plugin) {
    // The builder is a temporary: during Build it hands the host to the plug-in and attaches every
    // control to the host.
    EditorBuilder(plugin).Build();
}

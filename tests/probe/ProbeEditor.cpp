/*
 * Defines the probe plug-in's configuration, its three parameters and its editor: two bar controls
 * and one image switch over a background image. BuildProbeEditor attaches the controls to
 * whichever graphics object it is given, in a fixed order and at the rects from the header, so
 * every host that calls it draws the same picture.
 */
#include "ProbeEditor.h"

#include "framework/PlugParam.h"
#include "graphics/IBitmapControl.h"
#include "graphics/IKnobControl.h"

const EffectConfig probeConfig = {
    ProbeParamCount, "1-1 2-2",  1, "ProbeEditor", "",    "Palund", 0x10000,
    0x50724564,      0x50616c64, 0, false,         false, false,    0,
};

namespace {

// A knob or slider drawn as a bar that fills from the bottom with the value.
class ProbeBar : public IKnobControl {
public:
    ProbeBar(IEffectBase* plugin, const Rect& rect, int paramIndex, const Colour& colour)
        : IKnobControl(plugin, rect, paramIndex), colour(colour) {}

    bool Paint(IGraphics* graphics) override {
        // The dark fill covers the whole rect first, so the unfilled part of the bar is drawn too.
        graphics->FillRect(Colour{255, 30, 30, 36}, drawRect, nullptr);
        // The height is rounded to the nearest pixel; for example, value 0.5 on a 60-pixel-high
        // draw rect fills the bottom 30 pixels.
        const int filled = static_cast<int>(value * drawRect.Height() + 0.5);
        return graphics->FillRect(
            colour, Rect{drawRect.L, drawRect.B - filled, drawRect.R, drawRect.B}, nullptr);
    }

    Colour colour;
};

// The slope button: a left click toggles it; lit, it shows its image over the background.
class ProbeSwitch : public IBitmapControl {
public:
    using IBitmapControl::IBitmapControl;

    // A right click goes to the base class. Any other press, including one with null mods, flips
    // the value between 0 and 1 and marks the control changed.
    void HandlePress(int x, int y, const MouseMods* mods) override {
        if (mods != nullptr && mods->right) {
            IBitmapControl::HandlePress(x, y, mods);
            return;
        }
        value = value > 0.5 ? 0.0 : 1.0;
        MarkChanged(true);
    }
    bool Paint(IGraphics* graphics) override {
        // When unlit, nothing is drawn, so the background shows through, and painting still
        // reports true.
        return value > 0.5 ? IBitmapControl::Paint(graphics) : true;
    }
};

} // namespace

void DefineProbeParams(IEffectBase* plugin) {
    // Freq defaults to 200 Hz within 20 to 2000 in steps of 1; Target defaults to -23 LUFS within
    // -45 to -5 in steps of 0.1.
    plugin->ParamAt(ProbeFreq)->DefineContinuous("Freq", 200.0, 20.0, 2000.0, 1.0, "Hz");
    plugin->ParamAt(ProbeSlope)->DefineChoice("Slope", 0, 2, "");
    plugin->ParamAt(ProbeTarget)->DefineContinuous("Target", -23.0, -45.0, -5.0, 0.1, "LUFS");
}

void BuildProbeEditor(IEffectBase* plugin, IGraphics* graphics) {
    graphics->AttachBackground(100, "img/bg.png");
    graphics->AttachControl(
        new ProbeBar(plugin, probeKnobRect, ProbeFreq, Colour{255, 230, 150, 40}));
    graphics->AttachControl(new ProbeSwitch(plugin, probeSlopeRect, ProbeSlope,
                                            graphics->LoadBitmap(101, "img/btn_24db.png", 1)));
    graphics->AttachControl(
        new ProbeBar(plugin, probeSliderRect, ProbeTarget, Colour{255, 60, 160, 230}));
}

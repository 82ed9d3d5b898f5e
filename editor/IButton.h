#pragma once

#include "graphics/IControl.h"

// A two-state button bound to a parameter. Its unlit form belongs to the background; the
// control draws the lit image when the button is on (off, when inverted), and under the mouse
// a faint preview of it in the other state.
class IButton : public IControl {
public:
    // The rectangle is the corner plus the image's width and frame height.
    IButton(IEffectBase* plugin, int x, int y, int paramIndex, const BitmapRef& image,
            bool inverted, float hoverWeight);

    void HandlePress(int x, int y, const MouseMods* mods) override;
    void HandleWheel(int, int, const MouseMods*, int) override {}
    void HandleHover(int x, int y, const MouseMods* mods) override;
    void HandleHoverEnd() override;
    bool Paint(IGraphics* graphics) override;

    bool IsLit() const;

    BitmapRef image;
    bool hovered = false;
    bool inverted;
    float hoverWeight;
};

// A button bound to a flag of the plug-in instead of a parameter: a left press writes the
// opposite of valueToWrite, any release writes valueToWrite. The image shows while the flag
// is set.
class IButtonGUI : public IControl {
public:
    IButtonGUI(IEffectBase* plugin, bool* target, int x, int y, const BitmapRef& image,
               bool valueToWrite, float hoverWeight);

    void HandlePress(int x, int y, const MouseMods* mods) override;
    void HandleRelease(int x, int y, const MouseMods* mods) override;
    void HandleHover(int x, int y, const MouseMods* mods) override;
    void HandleHoverEnd() override;
    bool Paint(IGraphics* graphics) override;

    BitmapRef image;
    float hoverWeight;
    bool* target;
    bool hovered = false;
    bool valueToWrite;
    bool pressed = false; // a press of this button awaits its release
};

/*
 * Implements two image buttons that draw only their lit image over the background. IButton toggles
 * its parameter value through IControl; IButtonGUI writes a plug-in flag on press and release.
 * Both track hover to show a faded image, calling MarkChanged(false) on hover changes and
 * MarkChanged(true) on presses and releases.
 */
#include "editor/IButton.h"

#include "editor/EditorWidgets.h"
#include "graphics/IGraphics.h"

namespace {

// The rectangle is one frame of a vertical strip; a frame count below 1 counts as 1, so the
// division never uses zero. Example: a 40x120 image with 3 frames gives a 40x40 rectangle.
Rect ImageRect(int x, int y, const BitmapRef& image) {
    const int frames = image.frameCount < 1 ? 1 : image.frameCount;
    return Rect{x, y, x + image.width, y + image.height / frames};
}

} // namespace

IButton::IButton(IEffectBase* plugin, int x, int y, int paramIndex, const BitmapRef& image,
                 bool inverted, float hoverWeight)
    : IControl(plugin, ImageRect(x, y, image), paramIndex), image(image), inverted(inverted),
      hoverWeight(hoverWeight) {}

// Either button sends the value; only the left one toggles it.
void IButton::HandlePress(int, int, const MouseMods* mods) {
    if (mods != nullptr && mods->left) {
        // The threshold is 0.5: any value of 0.5 or less becomes 1, and anything above becomes 0.
        value = value <= 0.5 ? 1.0 : 0.0;
    }
    MarkChanged(true);
}

void IButton::HandleHover(int, int, const MouseMods*) {
    // Repaints only on the first hover event, not on every mouse move.
    if (!hovered) {
        hovered = true;
        MarkChanged(false);
    }
}

void IButton::HandleHoverEnd() {
    hovered = false;
    MarkChanged(false);
}

// Exactly 0.5 is unlit whether or not the button is inverted.
bool IButton::IsLit() const {
    return inverted ? value < 0.5 : value > 0.5;
}

// Lit: full strength, or 1 - hoverWeight while hovered. Unlit and hovered: a preview at
// hoverWeight. Unlit and not hovered: nothing, so the background shows. With weight 0.2 these are
// 0.8 and 0.2.
bool IButton::Paint(IGraphics* graphics) {
    if (IsLit()) {
        const BlendSpec faded{0, 1.0f - hoverWeight};
        graphics->DrawBitmapFrame(image, drawRect, 1, hovered ? &faded : nullptr, true);
    } else if (hovered) {
        const BlendSpec preview{0, hoverWeight};
        graphics->DrawBitmapFrame(image, drawRect, 1, &preview, true);
    }
    return true;
}

IButtonGUI::IButtonGUI(IEffectBase* plugin, bool* target, int x, int y, const BitmapRef& image,
                       bool valueToWrite, float hoverWeight)
    : IControl(plugin, ImageRect(x, y, image), -1), image(image), hoverWeight(hoverWeight),
      target(target), valueToWrite(valueToWrite) {}

void IButtonGUI::HandlePress(int, int, const MouseMods* mods) {
    // The opposite value is written while the button is held. A press with another button writes
    // nothing but still arms the release.
    if (target != nullptr && mods != nullptr && mods->left) {
        *target = !valueToWrite;
    }
    pressed = true;
    MarkChanged(true);
}

// Only a release that ends a press of this button writes: a drag that enters from outside
// and lets go here must not set the flag.
void IButtonGUI::HandleRelease(int, int, const MouseMods*) {
    if (!pressed) {
        return;
    }
    pressed = false;
    if (target != nullptr) {
        *target = valueToWrite;
    }
    MarkChanged(true);
}

void IButtonGUI::HandleHover(int, int, const MouseMods*) {
    if (!hovered) {
        hovered = true;
        MarkChanged(false);
    }
}

void IButtonGUI::HandleHoverEnd() {
    hovered = false;
    MarkChanged(false);
}

bool IButtonGUI::Paint(IGraphics* graphics) {
    // Nothing is drawn while the flag is clear or unbound. While hovered, HoverBlend gives 0.8 for
    // a weight of 0.2.
    if (target == nullptr || !*target) {
        return true;
    }
    const BlendSpec shown = hovered ? HoverBlend(hoverWeight) : BlendSpec{0, 1.0f};
    graphics->DrawBitmapFrame(image, drawRect, 1, &shown, true);
    return true;
}

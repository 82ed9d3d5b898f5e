#pragma once

#include "graphics/IControl.h"

// An invisible link over the product title: a press opens the vendor's page for this
// plug-in in the system's web browser.
class IURLOpen : public IControl {
public:
    static constexpr const char* vendorAddress = "https://palund.audio";
    static constexpr const char* errorText = "Cannot open url. Check your default browser.";

    IURLOpen(IEffectBase* plugin, const Rect& rect) : IControl(plugin, rect) {}

    void HandlePress(int x, int y, const MouseMods* mods) override;
    bool Paint(IGraphics*) override { return true; }

    // The page's address: the vendor's address, "/" and the effect name.
    void FormatAddress(char* out, int size) const;
};

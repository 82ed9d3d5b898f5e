/*
 * Builds the product page address from the vendor address and the effect name, and asks the
 * graphics host to open it, passing the error text along.
 */
#include "editor/IURLOpen.h"

#include "framework/IEffectBase.h"
#include "graphics/IGraphics.h"

#include <cstdio>

void IURLOpen::FormatAddress(char* out, int size) const {
    std::snprintf(out, static_cast<size_t>(size), "%s/%s", vendorAddress,
                  plugin ? plugin->effectName : "");
}

void IURLOpen::HandlePress(int, int, const MouseMods*) {
    if (Graphics() == nullptr) {
        return;
    }
    // Leaves 64 bytes beyond the effect name's size for the vendor part and "/"; snprintf
    // truncates anything longer.
    char address[IEffectBase::identitySize + 64];
    FormatAddress(address, sizeof address);
    Graphics()->OpenUrl(address, nullptr, nullptr, errorText);
}

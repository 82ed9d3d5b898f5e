#include "graphics/GraphicsText.h"

// No text renderer is linked yet: fonts cannot be made, so text draws nothing and says so.

RasterCachedFont* CreateStyleFont(const TextStyle&) {
    return nullptr;
}

void DestroyStyleFont(RasterCachedFont*) {}

bool DrawStyleText(RasterCachedFont*, RasterBitmap*, const char*, const Rect&, Pixel32, int) {
    return false;
}

#include "graphics/GraphicsText.h"

#include "raster/RasterFont.h"

// The style's system font: height = size, escapement and orientation in tenths of a degree,
// bold and italic from the style bits. The cached font owns it and draws natively where the
// platform can.
RasterCachedFont* CreateStyleFont(const TextStyle& style) {
    RasterFontHandle system =
        RasterCreateSystemFont(style.fontName, style.size, (style.style & 1) ? 700 : 400,
                               (style.style & 2) != 0, style.quality, style.orientation * 10);
    if (system == nullptr) {
        return nullptr;
    }
    auto* font = new RasterCachedFont;
    font->SetSystemFont(system, RasterFontOwnsHandle | RasterFontPreferNative);
    return font;
}

void DestroyStyleFont(RasterCachedFont* font) {
    delete font;
}

bool DrawStyleText(RasterCachedFont* font, RasterBitmap* surface, const char* text, const Rect& r,
                   Pixel32 colour, int flags) {
    font->SetTextColour(colour);
    RasterRect rect{r.L, r.T, r.R, r.B};
    font->DrawTextInRect(surface, text, -1, &rect, flags);
    return true;
}

#include "graphics/GraphicsText.h"

#include "raster/RasterFont.h"

#include <mutex>

namespace {

// Cached fonts are shared by every editor in the process, keep their colour and glyphs as they
// draw, and share one glyph scratch bitmap: one editor makes, draws, measures or deletes a font
// at a time, whichever thread it runs on.
std::mutex fontUseLock;

} // namespace

// The style's system font: height = size, escapement and orientation in tenths of a degree,
// bold and italic from the style bits. The cached font owns it and draws natively where the
// platform can.
RasterCachedFont* CreateStyleFont(const TextStyle& style) {
    std::lock_guard<std::mutex> hold(fontUseLock);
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
    std::lock_guard<std::mutex> hold(fontUseLock);
    delete font;
}

bool DrawStyleText(RasterCachedFont* font, RasterBitmap* surface, const char* text, const Rect& r,
                   Pixel32 colour, int flags) {
    std::lock_guard<std::mutex> hold(fontUseLock);
    font->SetTextColour(colour);
    RasterRect rect{r.L, r.T, r.R, r.B};
    font->DrawTextInRect(surface, text, -1, &rect, flags);
    return true;
}

int MeasureStyleText(RasterCachedFont* font, RasterBitmap* surface, const char* text, int length,
                     const Rect& r, int flags) {
    std::lock_guard<std::mutex> hold(fontUseLock);
    RasterRect extent{r.L, r.T, r.R, r.B};
    font->DrawTextInRect(surface, text, length, &extent, flags | RasterTextMeasure);
    return extent.R - extent.L;
}

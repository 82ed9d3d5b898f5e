#pragma once

#include "graphics/GraphicsTypes.h"

class RasterCachedFont;

// The text renderer behind IGraphics::DrawText and the font cache, kept in one place.

// A cached font for the style's platform font; null when it cannot be made.
RasterCachedFont* CreateStyleFont(const TextStyle& style);
void DestroyStyleFont(RasterCachedFont* font);
// Draws text (its length, or up to the terminator for -1) into r with the raster text flags.
bool DrawStyleText(RasterCachedFont* font, RasterBitmap* surface, const char* text, const Rect& r,
                   Pixel32 colour, int flags);
// The width text (its length, or up to the terminator for -1) takes in r with the raster text
// flags.
int MeasureStyleText(RasterCachedFont* font, RasterBitmap* surface, const char* text, int length,
                     const Rect& r, int flags);

#pragma once
// What text drawing asks of the platform. Internal to the raster library; one implementation
// per platform (win32/, posix/).
#include "raster/RasterFont.h"
#include "raster/RasterSysBitmap.h"

namespace raster {

// The line height of the font (its cell height at its size), 0 when it cannot be read.
// scratch is the glyph scratch bitmap, which a platform may use to select the font into.
int FontLineHeight(RasterFontHandle font, RasterSysBitmap& scratch);

// Renders one character white on opaque black into scratch, its pen at column lead of row 0
// and its line filling rows 0 to lineHeight - 1. Sets advance to the character's width and
// inkEnd to the column after the last one that may hold ink (at least lead + advance), both
// unclipped: the caller limits them to the scratch. A character the font lacks draws nothing
// and returns false, with the advance still set (0 when nothing could be measured).
bool RenderGlyph(RasterFontHandle font, int code, int lineHeight, int lead,
                 RasterSysBitmap& scratch, int& advance, int& inkEnd);

// True when the platform's renderer can draw into bitmaps; false where all text comes from
// the masks.
bool HasNativeDrawing();

// True when the process runs under Wine (asked once).
bool RunsUnderWine();

// Draws (or measures, with RasterTextMeasure) with the platform's renderer; returns the height
// of the text. A bitmap without a device context gets the drawn area back with the combine
// mode and alpha. Only called where HasNativeDrawing is true.
int DrawNative(RasterFontHandle font, RasterBitmap* bitmap, const char* text, int length,
               RasterRect* rect, int flags, Pixel32 textColour, int backgroundMode,
               Pixel32 backgroundColour, int combineMode, float alpha);

// Releases what the platform holds for native drawing into bitmaps without a device context;
// called when the last font object goes.
void ReleaseNativeScratch();

} // namespace raster

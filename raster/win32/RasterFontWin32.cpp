// GDI fonts: glyph masks rendered by GDI into the glyph scratch DIB, and native drawing
// straight into a bitmap's device context.
#include "raster/RasterDraw.h"
#include "raster/RasterFontPlatform.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Process-wide: the bitmap for native drawing into bitmaps without a device context, and
// whether the process runs under Wine (-1 not asked yet).
RasterSysBitmap* nativeScratch = nullptr;
int underWine = -1;

// The UTF-16 units held inside NativeText; text that converts to more falls back to a heap vector.
constexpr int shortTextChars = 1024;

// The character as UTF-16; returns the number of units (0 for a code outside Unicode).
int Utf16Of(int code, WCHAR (&units)[2]) {
    // Example: 0x1F600 less 0x10000 is 0xF600, which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 +
    // 0x200 = 0xDE00.
    if (code < 0 || code > 0x10FFFF)
        return 0;
    if (code < 0x10000) {
        units[0] = WCHAR(code);
        return 1;
    }
    units[0] = WCHAR(0xD800 + ((code - 0x10000) >> 10));
    units[1] = WCHAR(0xDC00 + ((code - 0x10000) & 0x3FF));
    return 2;
}

// Selects a font into a device context for the lifetime of the object, then the previous one
// back.
class SelectedFont {
public:
    // SelectObject returns the font it replaces, and the destructor puts it back on every return
    // path.
    SelectedFont(HDC dc, HFONT font) : dc(dc), previous(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(dc, previous); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC dc;
    HGDIOBJ previous;
};

// Text for the Win32 drawing call: UTF-16 when it holds bytes above 127 and converts, else
// the bytes as they are.
class NativeText {
public:
    // Pure ASCII skips conversion and is drawn with DrawTextA. The fixed buffer is tried first: a
    // result of 0 means too small or invalid, so a sizing call decides between the vector and the
    // raw bytes.
    NativeText(const char* text, int length) : bytes(text), length(length) {
        if (std::none_of(text, text + length, [](char c) { return (unsigned char)c > 127; }))
            return;
        int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, shortWide,
                                        shortTextChars);
        if (units > 0) {
            wide = shortWide;
            wideLength = units;
            return;
        }
        units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, nullptr, 0);
        if (units <= 0)
            return; // invalid UTF-8: the bytes as they are
        longWide.resize(size_t(units));
        if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, length, longWide.data(),
                                units) == units) {
            wide = longWide.data();
            wideLength = units;
        }
    }

    // wide is set only after a complete conversion.
    int Draw(HDC dc, RECT& rect, UINT format) const {
        return wide ? DrawTextW(dc, wide, wideLength, &rect, format)
                    : DrawTextA(dc, bytes, length, &rect, format);
    }

private:
    const char* bytes;
    int length;
    const WCHAR* wide = nullptr;
    int wideLength = 0;
    WCHAR shortWide[shortTextChars];
    std::vector<WCHAR> longWide;
};

// GDI colours carry no alpha: only the RGB bytes of the ARGB values are used. The background
// colour matters only in opaque mode. The previous font is restored after the flush.
int DrawInto(HDC dc, HFONT font, const NativeText& text, RECT& rect, UINT format, Pixel32 colour,
             int backgroundMode, Pixel32 background) {
    SelectedFont selected(dc, font);
    SetTextColor(dc, RGB((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF));
    SetBkMode(dc, backgroundMode == RasterBackgroundOpaque ? OPAQUE : TRANSPARENT);
    if (backgroundMode == RasterBackgroundOpaque)
        SetBkColor(dc, RGB((background >> 16) & 0xFF, (background >> 8) & 0xFF, background & 0xFF));
    const int height = text.Draw(dc, rect, format);
    GdiFlush(); // the pixels are read directly afterwards
    return height;
}

RECT ToRect(const RasterRect& r) {
    return RECT{r.L, r.T, r.R, r.B};
}

} // namespace

RasterFontHandle RasterCreateSystemFont(const char* face, int height, int weight, bool italic,
                                        int quality, int escapement) {
    // Any quality other than 0, 2 or 3 gives non-antialiased text, so 1 and 4 behave alike.
    const DWORD gdiQuality = quality == 0   ? DEFAULT_QUALITY
                             : quality == 2 ? ANTIALIASED_QUALITY
                             : quality == 3 ? CLEARTYPE_QUALITY
                                            : NONANTIALIASED_QUALITY;
    // escapement is also passed as orientation, and width 0 lets GDI choose the width from the
    // height.
    return CreateFontA(height, 0, escapement, escapement, weight, italic, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, gdiQuality,
                       DEFAULT_PITCH, face ? face : "");
}

void RasterDeleteSystemFont(RasterFontHandle font) {
    if (font)
        DeleteObject(font);
}

namespace raster {

// Metrics can be read only through a device context, so the font is selected into the scratch's;
// tmHeight is ascent plus descent.
int FontLineHeight(RasterFontHandle font, RasterSysBitmap& scratch) {
    HDC dc = scratch.DeviceContext();
    if (!dc || !font)
        return 0;
    SelectedFont selected(dc, font);
    TEXTMETRICA metrics{};
    return GetTextMetricsA(dc, &metrics) ? int(metrics.tmHeight) : 0;
}

// The advance is the DT_CALCRECT width. Only single-unit characters are checked for existence, so
// surrogate pairs are always drawn. inkEnd leaves room for overhang: lead 2, advance 9 and
// lineHeight 16 give 2 + 9 + 2 + 2 = 15.
bool RenderGlyph(RasterFontHandle font, int code, int lineHeight, int lead,
                 RasterSysBitmap& scratch, int& advance, int& inkEnd) {
    advance = inkEnd = 0;
    HDC dc = scratch.DeviceContext();
    WCHAR units[2];
    const int count = Utf16Of(code, units);
    if (!dc || !font || count == 0)
        return false;
    SelectedFont selected(dc, font);
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, units, count, &measured, DT_NOPREFIX | DT_CALCRECT | DT_SINGLELINE);
    advance = int(measured.right - measured.left);
    WORD index = 0;
    if (count == 1 && (GetGlyphIndicesW(dc, units, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) != 1 ||
                       index == 0xFFFF))
        return false; // the font lacks it: GDI would draw its default box

    inkEnd = lead + advance + lineHeight / 8 + 2;
    const int cols = std::min(inkEnd, scratch.Width());
    const int rows = std::min(lineHeight, scratch.Height());
    // Pending GDI work must finish before the pixels are written directly, or it could overwrite
    // the cleared rows.
    GdiFlush();
    for (int y = 0; y < rows; ++y)
        std::fill_n(scratch.Pixels() + ptrdiff_t(y) * scratch.RowSpan(), cols, 0xFF000000u);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, RGB(0, 0, 0));
    // The DIB may be larger than the scratch it holds: GDI is kept within the scratch.
    IntersectClipRect(dc, 0, 0, scratch.Width(), scratch.Height());
    RECT at{lead, 0, lead + advance, lineHeight};
    // DT_NOCLIP lets ink past the advance through, within the clip rectangle set above.
    DrawTextW(dc, units, count, &at, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
    // Removes the clip so later drawing into the scratch is not limited.
    SelectClipRgn(dc, nullptr);
    GdiFlush();
    return true;
}

bool HasNativeDrawing() {
    return true;
}

// The answer is whether HKEY_LOCAL_MACHINE\Software\Wine opens; it is read once and cached in
// underWine.
bool RunsUnderWine() {
    if (underWine < 0) {
        HKEY key = nullptr;
        underWine =
            RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Wine", 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (underWine)
            RegCloseKey(key);
    }
    return underWine == 1;
}

// The Use-colour-alpha bit is not a DrawText flag and is removed, while DT_NOPREFIX keeps '&'
// literal; the other flags pass through as DrawText flags. With a device context, text is drawn
// straight in and the combine mode and alpha are not applied.
int DrawNative(RasterFontHandle font, RasterBitmap* bitmap, const char* text, int length,
               RasterRect* rect, int flags, Pixel32 textColour, int backgroundMode,
               Pixel32 backgroundColour, int combineMode, float alpha) {
    const NativeText native(text, length);
    const UINT format = UINT(flags & ~RasterTextUseColourAlpha) | DT_NOPREFIX;
    RECT area = ToRect(*rect);
    if (bitmap && bitmap->DeviceContext()) {
        const int height = DrawInto(bitmap->DeviceContext(), font, native, area, format, textColour,
                                    backgroundMode, backgroundColour);
        if (flags & RasterTextMeasure)
            *rect = RasterRect{int(area.left), int(area.top), int(area.right), int(area.bottom)};
        return height;
    }

    // A bitmap without a device context is drawn through the scratch: the area the text
    // covers is copied there, drawn on and copied back.
    if (!nativeScratch)
        nativeScratch = new RasterSysBitmap(64, 64);
    HDC dc = nativeScratch->DeviceContext();
    if (!dc)
        return 0;
    RECT extent = area;
    // Measures first to learn the extent, which the scratch must hold.
    const int height = DrawInto(dc, font, native, extent, format | DT_CALCRECT, textColour,
                                backgroundMode, backgroundColour);
    if (flags & RasterTextMeasure) {
        *rect =
            RasterRect{int(extent.left), int(extent.top), int(extent.right), int(extent.bottom)};
        return height;
    }
    const int w = int(extent.right - extent.left), h = int(extent.bottom - extent.top);
    int x = rect->L, y = rect->T;
    // Places the box as DrawText will inside the shifted area. Example: L 10, R 110 and w 40
    // centred give x = 10 + 60 / 2 = 40.
    if (flags & RasterTextCentre)
        x = rect->L + (rect->R - rect->L - w) / 2;
    else if (flags & RasterTextRight)
        x = rect->R - w;
    if (flags & RasterTextVCentre)
        y = rect->T + (rect->B - rect->T - h) / 2;
    else if (flags & RasterTextBottom)
        y = rect->B - h;
    // Clamped to the bitmap and, unless NoClip is set, to rect; an empty box returns the height
    // with nothing drawn.
    RasterRect box{std::max(0, x), std::max(0, y), x + w, y + h};
    if (!bitmap)
        return 0;
    box.R = std::min(box.R, bitmap->Width());
    box.B = std::min(box.B, bitmap->Height());
    if (!(flags & RasterTextNoClip)) {
        box.L = std::max(box.L, rect->L);
        box.T = std::max(box.T, rect->T);
        box.R = std::min(box.R, rect->R);
        box.B = std::min(box.B, rect->B);
    }
    if (box.L >= box.R || box.T >= box.B)
        return height;
    const int bw = box.R - box.L, bh = box.B - box.T;
    // The scratch only grows, and if it still cannot hold the box nothing is drawn.
    if (nativeScratch->Width() < bw || nativeScratch->Height() < bh)
        nativeScratch->Resize(std::max(bw, nativeScratch->Width()),
                              std::max(bh, nativeScratch->Height()));
    if (nativeScratch->Width() < bw || nativeScratch->Height() < bh)
        return 0;
    // The bitmap's pixels go under the text first, so transparent mode keeps them.
    RasterBlit(nativeScratch, bitmap, 0, 0, &box, 1.0f, BlendCopy);
    // Moves area so the box's top-left corner lands on the scratch origin.
    RECT shifted{area.left - box.L, area.top - box.T, area.right - box.L, area.bottom - box.T};
    const int drawn =
        DrawInto(dc, font, native, shifted, format, textColour, backgroundMode, backgroundColour);
    const RasterRect drawnArea{0, 0, bw, bh};
    // Copies the drawn area back with the caller's alpha and combine mode.
    RasterBlit(bitmap, nativeScratch, box.L, box.T, &drawnArea, alpha, combineMode);
    return drawn;
}

// Nulling the pointer lets the next DrawNative create a new scratch.
void ReleaseNativeScratch() {
    delete nativeScratch;
    nativeScratch = nullptr;
}

} // namespace raster

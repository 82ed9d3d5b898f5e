#include "EditorImages.h"

#include "Canvas.h"
#include "StrokeFont.h"
#include "raster/RasterDraw.h"

#include <cmath>
#include <string>

namespace {

// Palette of the face.
const Paint face = Rgb(27, 29, 33);
const Paint headerTop = Rgb(42, 45, 51);
const Paint headerBottom = Rgb(31, 33, 38);
const Paint display = Rgb(13, 14, 17);   // plain interiors where the editor draws
const Paint edgeDark = Rgb(7, 8, 10);    // upper and left edge of an inset
const Paint edgeLight = Rgb(52, 55, 62); // lower and right edge of an inset
const Paint strip = Rgb(19, 20, 24);     // recess behind the buttons
const Paint plate = Rgb(36, 38, 44);     // button plates
const Paint unlit = Rgb(96, 101, 110);   // grey marks of buttons that are off
const Paint unlitDim = Rgb(64, 68, 76);
const Paint lettering = Rgb(170, 175, 184);
const Paint tick = Rgb(92, 97, 106);
const Paint tickMajor = Rgb(138, 143, 152);
const Paint yellow = Rgb(255, 204, 48);
const Paint green = Rgb(86, 212, 108);
const Paint orange = Rgb(255, 136, 26);
const Paint cyan = Rgb(44, 212, 236);

// Controls of the editor that the face must line up with.
constexpr int width = 630, height = 500;
struct Rect {
    int l, t, r, b;
};
const Rect messageLine = {20, 108, 270, 128};
const Rect slopeButton = {434, 116, 472, 132};
const Rect selector = {475, 112, 535, 132};
const Rect lockButton = {542, 113, 562, 131};
const Rect resetButton = {563, 113, 586, 131};
const Rect playButton = {588, 112, 606, 130};
const Rect panels[3] = {{39, 199, 214, 461}, {231, 199, 406, 461}, {423, 199, 598, 461}};
const Rect sliders[3] = {{64, 175, 189, 190}, {256, 175, 381, 190}, {448, 175, 573, 190}};
const Rect readouts[3] = {{59, 154, 194, 172}, {251, 154, 386, 172}, {443, 154, 578, 172}};
const Point knobCentres[2] = {{223, 155}, {414, 155}};
const char* const bandTitles[3] = {"LOW", "MIDDLE", "HIGH"};
constexpr int handleWidth = 13, handleHeight = 15, trackLength = 125;

Box BoxOf(Rect r) {
    return {float(r.l), float(r.t), float(r.r), float(r.b)};
}

Box Grow(Box b, float by) {
    return {b.l - by, b.t - by, b.r + by, b.b + by};
}

// Left edge of the slider handle at normalised value n: the handle zone starts at the track
// centre minus half the track length, and the handle travels the track length less its width.
int HandleLeft(const Rect& slider, double n) {
    const float centre = float(slider.l + slider.r) / 2;
    const int zoneL = int(std::lround(centre - float(trackLength / 2)));
    return int(std::lround(float(trackLength - handleWidth) * float(n) + float(zoneL)));
}

// The column the handle's tip points at.
int HandleTip(const Rect& slider, double n) {
    return HandleLeft(slider, n) + handleWidth / 2;
}

// Grid rows of the band panels, from -60 LUFS (k = 0) to 0 LUFS (k = 12).
int GridRow(int k) {
    const Rect& p = panels[0];
    const int step = (p.b - p.t - 32 - 18) * 5;
    return p.b - 32 - k * step / 60;
}

// A sunken frame whose inner edges touch the rectangle, with a plain interior.
void Inset(RasterBitmap& bg, Rect r, Paint interior) {
    Set(bg, r.l - 2, r.t - 2, r.r + 2, r.b + 2, Rgb(22, 23, 27));
    Set(bg, r.l - 1, r.t - 1, r.r + 1, r.b + 1, edgeLight);
    Set(bg, r.l - 1, r.t - 1, r.r, r.b, edgeDark);
    Set(bg, r.l, r.t, r.r, r.b, interior);
}

void Text(RasterBitmap& bitmap, const std::string& text, float x, float baseline,
          const Lettering& style, Paint paint) {
    Fill(bitmap, TextBounds(text, x, baseline, style), TextShape(text, x, baseline, style), paint);
}

// Text centred horizontally on cx.
void CentredText(RasterBitmap& bitmap, const std::string& text, float cx, float baseline,
                 const Lettering& style, Paint paint) {
    Text(bitmap, text, std::round(cx - TextWidth(text, style) / 2), baseline, style, paint);
}

// Icons, painted at (x, y): the same shapes in grey on the background and in colour in the
// lit images, so the lit image covers the grey exactly.
void Padlock(RasterBitmap& bitmap, float x, float y, Paint body, Paint shackle) {
    auto arc = Arc(x + 10, y + 8, 3.6f, 4.2f, 180, 0);
    arc.insert(arc.begin(), {x + 6.4f, y + 9});
    arc.push_back({x + 13.6f, y + 9});
    Fill(bitmap, {x, y, x + 20, y + 18}, Strokes({arc}, 1.8f), shackle);
    const Shape keyhole = Union(Disc(x + 10, y + 11.6f, 1.35f), Polygon({{x + 9.35f, y + 12},
                                                                         {x + 10.65f, y + 12},
                                                                         {x + 10.65f, y + 14.6f},
                                                                         {x + 9.35f, y + 14.6f}}));
    Fill(bitmap, {x, y, x + 20, y + 18},
         Minus(RoundRect({x + 4, y + 8, x + 16, y + 17}, 1.6f), keyhole), body);
}

void Arrows(RasterBitmap& bitmap, float x, float y, Paint paint) {
    const float cx = x + 11.5f, cy = y + 9, r = 6.2f;
    auto arrow = [&](float a0, float a1) {
        const Shape arc = Strokes({Arc(cx, cy, r, r, a0, a1)}, 1.7f);
        const double a = a1 * pi / 180;
        const Point end = {cx + r * float(std::cos(a)), cy - r * float(std::sin(a))};
        const Point along = {float(-std::sin(a)), float(-std::cos(a))};
        const Point out = {float(std::cos(a)), float(-std::sin(a))};
        const Shape head = Polygon(
            {{end.x + along.x * 3.6f, end.y + along.y * 3.6f},
             {end.x - along.x * 0.6f + out.x * 3.4f, end.y - along.y * 0.6f + out.y * 3.4f},
             {end.x - along.x * 0.6f - out.x * 3.4f, end.y - along.y * 0.6f - out.y * 3.4f}});
        return Union(arc, head);
    };
    Fill(bitmap, {x, y, x + 23, y + 18}, Union(arrow(105, 228), arrow(285, 408)), paint);
}

void PlayIcon(RasterBitmap& bitmap, float x, float y, const Paint bars[3], Paint triangle) {
    const float heights[3] = {8, 12, 5};
    for (int i = 0; i < 3; ++i) {
        const float l = x + 8 + 3.0f * float(i);
        Fill(bitmap, {l, y + 2, l + 2, y + 16},
             Polygon({{l, y + 16 - heights[i]},
                      {l + 2, y + 16 - heights[i]},
                      {l + 2, y + 16},
                      {l, y + 16}}),
             bars[i]);
    }
    // A rim in the recess colour keeps the triangle apart from the bars.
    Fill(bitmap, {x, y, x + 14, y + 18},
         Polygon({{x + 1, y + 1.8f}, {x + 1, y + 16.2f}, {x + 13.2f, y + 9}}), strip);
    Fill(bitmap, {x, y, x + 14, y + 18},
         Polygon({{x + 2.2f, y + 3.6f}, {x + 2.2f, y + 14.4f}, {x + 11.2f, y + 9}}), triangle);
}

const Lettering buttonLetters = {7.0f, 1.35f, 0.7f};
const Lettering selectorLetters = {9.0f, 1.55f, 0.0f};

void SlopeLettering(RasterBitmap& bitmap, float x, float y, const std::string& text, Paint paint) {
    CentredText(bitmap, text, x + 19, y + 11.5f, buttonLetters, paint);
}

void SelectorLetter(RasterBitmap& bitmap, float x, float y, int segment, Paint paint) {
    const char* letters[3] = {"I", "S", "M"};
    CentredText(bitmap, letters[segment], x + 20.0f * float(segment) + 10, y + 14.5f,
                selectorLetters, paint);
}

// The face without the grey marks of the buttons.
void PaintFace(RasterBitmap& bg) {
    Set(bg, 0, 0, width, height, face);

    // Header: a gently lit plate with the product title.
    for (int y = 0; y < 92; ++y)
        Set(bg, 0, y, width, y + 1, Mix(headerTop, headerBottom, float(y) / 91));
    Set(bg, 0, 92, width, 93, Rgb(12, 13, 16));
    Set(bg, 0, 93, width, 94, Rgb(46, 49, 55));

    const Lettering title = {21.0f, 2.5f, 1.6f};
    const float titleWidth = TextWidth("Quorvel", title);
    const float titleX = std::round(327 - titleWidth / 2);
    Text(bg, "Quorvel", titleX, 57, title, Rgb(226, 229, 236));
    // Mark: the three bar colours of the meter.
    const Paint markColours[3] = {Rgb(255, 127, 0), Rgb(0, 220, 180), Rgb(190, 190, 190)};
    const float markHeights[3] = {13, 21, 17};
    for (int i = 0; i < 3; ++i) {
        const float l = titleX - 24 + 6.0f * float(i);
        Fill(bg, {l, 30, l + 4, 58}, RoundRect({l, 57 - markHeights[i], l + 4, 57}, 1.0f),
             markColours[i]);
    }
    const Lettering subtitle = {6.0f, 1.05f, 2.6f};
    CentredText(bg, "THREE-BAND LOUDNESS METER", 315, 79, subtitle, Rgb(118, 124, 134));

    // Message line.
    Inset(bg, messageLine, display);

    // Buttons: a recess holding the slope plate, the selector and three icons.
    // The recess clears the high knob's well below its lower left corner.
    Fill(bg, {428, 107, 612, 137}, RoundRect({428.5f, 108.5f, 611.5f, 135.5f}, 4), Rgb(44, 47, 53));
    Fill(bg, {428, 107, 612, 137}, RoundRect({429.5f, 109.5f, 610.5f, 134.5f}, 3.5f), strip);
    for (Rect r : {slopeButton, selector}) {
        Fill(bg, Grow(BoxOf(r), 1), RoundRect(BoxOf(r), 3), Rgb(50, 53, 60));
        Fill(bg, Grow(BoxOf(r), 1), RoundRect(Grow(BoxOf(r), -1), 2.5f), plate);
    }
    for (int i = 1; i < 3; ++i)
        Set(bg, selector.l + 20 * i, selector.t + 3, selector.l + 20 * i + 1, selector.b - 3,
            strip);

    // Band headings, readout windows and target slider tracks.
    const Lettering heading = {8.0f, 1.35f, 2.4f};
    for (int band = 0; band < 3; ++band) {
        const Rect& p = panels[band];
        const float cx = float(p.l + p.r) / 2;
        CentredText(bg, bandTitles[band], cx, 149.5f, heading, lettering);
        const Rect& r = readouts[band];
        // The readout centres at most nine characters of 16-pixel bold text (about 70 pixels)
        // in its rectangle: the window holds them with room to spare and keeps clear of the
        // knob wells beside it.
        const int mid = (r.l + r.r) / 2;
        Inset(bg, {mid - 48, r.t, mid + 49, r.b}, display);

        const Rect& s = sliders[band];
        const int first = HandleTip(s, 0), last = HandleTip(s, 1);
        Set(bg, first - 5, 190, last + 6, 191, edgeDark);
        Set(bg, first - 5, 191, last + 6, 192, edgeLight);
        for (int step = 0; step <= 8; ++step) {
            const int x = HandleTip(s, step / 8.0);
            const bool major = step % 2 == 0;
            Set(bg, x, 193, x + 1, major ? 197 : 195, major ? tickMajor : tick);
        }
    }

    // Crossover knob wells with a scale of eleven ticks over 300 degrees in the rim around the
    // cap; nothing rises above the well into the message line.
    for (Point c : knobCentres) {
        Fill(bg, {c.x - 28, c.y - 28, c.x + 28, c.y + 28}, Disc(c.x, c.y + 0.8f, 26.4f),
             Rgb(46, 49, 55));
        Fill(bg, {c.x - 28, c.y - 28, c.x + 28, c.y + 28}, Disc(c.x, c.y, 25.6f),
             [c](float, float y) {
                 return Mix(Rgb(9, 10, 12), Rgb(22, 23, 27),
                            std::clamp((y - c.y + 26) / 52, 0.f, 1.f));
             });
        for (int i = 0; i <= 10; ++i) {
            const double a = (-150 + 30 * i) * pi / 180;
            const float sx = float(std::sin(a)), cy = float(-std::cos(a));
            const bool end = i == 0 || i == 10 || i == 5;
            const float inner = end ? 21.8f : 22.4f, outer = 24.6f;
            Fill(bg, {c.x - 28, c.y - 28, c.x + 28, c.y + 28},
                 Strokes(
                     {{{c.x + inner * sx, c.y + inner * cy}, {c.x + outer * sx, c.y + outer * cy}}},
                     1.2f),
                 end ? tickMajor : tick);
        }
    }

    // Scale ticks level with the panel grid, then the band panels.
    for (int k = 0; k <= 12; ++k)
        Set(bg, 34, GridRow(k), 36, GridRow(k) + 1, k % 2 == 0 ? tickMajor : tick);
    for (const Rect& p : panels)
        Inset(bg, p, display);

    const Lettering vendor = {6.0f, 1.05f, 2.6f};
    Text(bg, "PALUND", std::round(598 - TextWidth("PALUND", vendor)), 484, vendor, Rgb(82, 87, 96));
}

std::unique_ptr<RasterMemBitmap> NewBitmap(int w, int h, Paint ground) {
    auto bitmap = std::make_unique<RasterMemBitmap>(w, h, 4);
    Set(*bitmap, 0, 0, w, h, ground);
    return bitmap;
}

std::unique_ptr<RasterMemBitmap> Area(RasterBitmap& bg, Rect r) {
    auto bitmap = std::make_unique<RasterMemBitmap>(r.r - r.l, r.b - r.t, 4);
    CopyArea(*bitmap, 0, 0, bg, r.l, r.t, r.r - r.l, r.b - r.t);
    return bitmap;
}

std::unique_ptr<RasterMemBitmap> Knob(Paint highlight, Paint base, Paint shade) {
    const Paint clear = Rgb(255, 255, 255, 0);
    auto knob = NewBitmap(96, 48, clear);
    // Left half: the pointer dot, at the top middle.
    Fill(*knob, {18, 4, 30, 17}, Disc(24, 10.5f, 3.6f), Rgb(0, 0, 0, 0.3f));
    Fill(*knob, {18, 4, 30, 17}, Disc(24, 10.5f, 2.4f), Rgb(250, 250, 250));
    // Right half: the cap, lit from the upper left, with a soft shadow.
    const float cx = 72, cy = 24;
    Fill(*knob, {48, 0, 96, 48}, Disc(cx + 0.3f, cy + 0.9f, 20.8f), Rgb(0, 0, 0, 0.45f));
    Fill(*knob, {48, 0, 96, 48}, Disc(cx, cy, 20), [=](float x, float y) {
        const float t =
            std::clamp(((x - cx) * 0.45f + (y - cy) * 0.9f) / 20 * 0.5f + 0.5f, 0.f, 1.f);
        return t < 0.5f ? Mix(highlight, base, t * 2) : Mix(base, shade, t * 2 - 1);
    });
    Fill(*knob, {48, 0, 96, 48}, Ring(cx, cy, 18.9f, 20.1f), Rgb(0, 0, 0, 0.35f));
    Fill(*knob, {48, 0, 96, 48}, Ring(cx, cy, 15.2f, 16.0f), Rgb(0, 0, 0, 0.18f));
    Fill(*knob, {48, 0, 96, 48}, Strokes({Arc(cx, cy, 19.2f, 19.2f, 60, 150)}, 0.9f),
         Rgb(255, 255, 255, 0.22f));
    SetTransparentColour(*knob, Rgb(255, 255, 255));
    return knob;
}

} // namespace

std::vector<EditorImage> PaintEditorImages() {
    std::vector<EditorImage> images;
    auto add = [&](int id, const char* file, int frames, bool opaque,
                   std::unique_ptr<RasterMemBitmap> bitmap) {
        const int w = bitmap->Width(), h = bitmap->Height();
        images.push_back({id, file, w, h, frames, opaque, std::move(bitmap)});
    };

    auto bg = NewBitmap(width, height, face);
    PaintFace(*bg);
    // The lit slope and selector images are opaque: the plates under them, then the lettering.
    auto slope = Area(*bg, slopeButton);
    auto type = Area(*bg, selector);

    SlopeLettering(*bg, float(slopeButton.l), float(slopeButton.t), "12dB", unlit);
    SlopeLettering(*slope, 0, 0, "24dB", yellow);
    for (int i = 0; i < 3; ++i) {
        SelectorLetter(*bg, float(selector.l), float(selector.t), i, unlit);
        Fill(*type, {20.0f * float(i) + 1, 1, 20.0f * float(i) + 19, 19},
             Polygon({{20.0f * float(i) + 5, 17.2f},
                      {20.0f * float(i) + 15, 17.2f},
                      {20.0f * float(i) + 15, 18.2f},
                      {20.0f * float(i) + 5, 18.2f}}),
             Rgb(255, 204, 48, 0.55f));
        SelectorLetter(*type, 0, 0, i, yellow);
    }

    const Paint clear = Rgb(0, 0, 0, 0);
    Padlock(*bg, float(lockButton.l), float(lockButton.t), unlit, unlit);
    auto lock = NewBitmap(20, 18, clear);
    Padlock(*lock, 0, 0, green, green);

    Arrows(*bg, float(resetButton.l), float(resetButton.t), unlit);
    auto reset = NewBitmap(23, 18, clear);
    Arrows(*reset, 0, 0, green);

    const Paint greyBars[3] = {unlitDim, unlitDim, unlitDim};
    PlayIcon(*bg, float(playButton.l), float(playButton.t), greyBars, unlit);
    const Paint levelBars[3] = {Rgb(86, 200, 96), Rgb(236, 200, 56), Rgb(240, 104, 52)};
    auto play = NewBitmap(18, 18, clear);
    PlayIcon(*play, 0, 0, levelBars, cyan);

    auto handle = NewBitmap(handleWidth, handleHeight, Rgb(255, 136, 26, 0));
    Fill(*handle, {0, 0, 12, 15}, Polygon({{1, 1}, {12, 1}, {6.5f, 14}}), [](float, float y) {
        return Mix(Rgb(255, 170, 70), orange, std::clamp((y - 1) / 8, 0.f, 1.f));
    });

    add(100, "img/bg.png", 1, true, std::move(bg));
    add(101, "img/btn_24db.png", 1, true, std::move(slope));
    add(102, "img/knob.png", 1, false, Knob(Rgb(168, 52, 66), Rgb(124, 30, 44), Rgb(74, 14, 24)));
    add(103, "img/knob2.png", 1, false, Knob(Rgb(70, 118, 190), Rgb(34, 76, 146), Rgb(16, 40, 88)));
    add(104, "img/lock.png", 1, false, std::move(lock));
    add(105, "img/reset.png", 1, false, std::move(reset));
    add(106, "img/target.png", 1, false, std::move(handle));
    add(107, "img/type.png", 3, true, std::move(type));
    add(108, "img/when_play.png", 1, false, std::move(play));
    return images;
}

namespace {

RasterBitmap& Image(std::vector<EditorImage>& images, int id) {
    return *images[size_t(id - 100)].bitmap;
}

const int overSourceAlpha = BlendCopy | BlendUseSourceAlpha;

// The 48 x 48 half of a knob image.
std::unique_ptr<RasterMemBitmap> KnobHalf(RasterBitmap& knob, int left) {
    auto half = std::make_unique<RasterMemBitmap>(48, 48, 4);
    RasterRect source = {left, 0, left + 48, 48};
    RasterBlit(half.get(), &knob, 0, 0, &source, 1.0f, BlendCopy);
    return half;
}

} // namespace

void PaintPreview(std::vector<EditorImage>& images, RasterBitmap& out) {
    out.Resize(width, height);
    RasterBlit(&out, &Image(images, 100), 0, 0, nullptr, 1.0f, overSourceAlpha);

    // Sample meter readings: grid, target line and bars of each panel.
    const double targets[3] = {-18, -14, -23};
    const double readings[3][3] = {
        {-17.6, -16.2, -13.9}, {-14.3, -12.8, -11.5}, {-26.4, -24.9, -20.2}};
    const Pixel32 barColours[3] = {0xF0FF7F00, 0xF000DCB4, 0xF0BEBEBE};
    for (int band = 0; band < 3; ++band) {
        const Rect& p = panels[band];
        const int y0 = p.b - 32;
        for (int k = 0; k <= 12; ++k)
            RasterLineF(&out, float(p.l), float(GridRow(k)), float(p.r), float(GridRow(k)),
                        0xFFFFFFFF, 50 / 255.0f, BlendCopy, true);
        for (int column = 0; column < 3; ++column) {
            const float f = std::min(1.0f, float(readings[band][column] + 60) * 0.016666668f);
            const int h = int(std::lround(f * 212));
            RasterFillRect(&out, p.l + 5 + 57 * column, y0 - h, 52, h, barColours[column], 1.0f,
                           BlendCopy);
        }
        const int target = int(std::lround(float(targets[band] + 60) * 212 * 0.016666668f));
        RasterLineF(&out, float(p.l), float(y0 - target), float(p.r), float(y0 - target),
                    0xFFFF0000, 200 / 255.0f, BlendCopy, true);
        // Slider handles: the one under the mouse at full weight, the others at 0.8.
        const Rect& s = sliders[band];
        const double n = (targets[band] + 45) / 40;
        RasterBlit(&out, &Image(images, 106), HandleLeft(s, n), s.t, nullptr,
                   band == 1 ? 1.0f : 0.8f, overSourceAlpha);
    }

    // Lit buttons: 24 dB, selector on S, padlock, reset arrows (shown while flashing), play.
    RasterBlit(&out, &Image(images, 101), slopeButton.l, slopeButton.t, nullptr, 1.0f,
               overSourceAlpha);
    RasterRect segment = {20, 0, 40, 20};
    RasterBlit(&out, &Image(images, 107), selector.l + 20, selector.t, &segment, 1.0f,
               overSourceAlpha);
    RasterBlit(&out, &Image(images, 104), lockButton.l, lockButton.t, nullptr, 1.0f,
               overSourceAlpha);
    RasterBlit(&out, &Image(images, 105), resetButton.l, resetButton.t, nullptr, 1.0f,
               overSourceAlpha);
    RasterBlit(&out, &Image(images, 108), playButton.l, playButton.t, nullptr, 1.0f,
               overSourceAlpha);

    // Knobs: cap, then the pointer turned about the centre as the editor turns it.
    const double values[2] = {0.35, 0.62};
    for (int k = 0; k < 2; ++k) {
        RasterBitmap& knob = Image(images, 102 + k);
        auto pointer = KnobHalf(knob, 0);
        auto cap = KnobHalf(knob, 48);
        const int cx = int(knobCentres[k].x), cy = int(knobCentres[k].y);
        RasterBlit(&out, cap.get(), cx - 24, cy - 24, nullptr, 1.0f, overSourceAlpha);
        const float angle = float((2 * values[k] - 1) * 150 * pi / 180);
        const float shift = -float(std::fabs(values[k] - 0.5) * 2);
        RasterRotatedBlit(&out, pointer.get(), cx - 24, cy - 24, 48, 48, shift, shift, 48, 48,
                          angle, false, 1.0f, overSourceAlpha | FilterBilinear, 0, 0);
    }
}

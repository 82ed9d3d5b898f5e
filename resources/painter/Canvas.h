#pragma once
// Antialiased painting of simple shapes into Pixel32 bitmaps: each pixel is sampled on a 6 x 6
// grid and the covered fraction blends the colour over the pixel (straight alpha, so
// transparent grounds stay straight too). Coordinates are continuous: pixel (x, y) covers
// [x, x + 1) x [y, y + 1).
#include "raster/RasterBitmap.h"

#include <functional>
#include <vector>

constexpr double pi = 3.14159265358979323846;

struct Point {
    float x, y;
};

// A colour as four floats, channels 0..255, alpha 0..1.
struct Paint {
    float r, g, b, a;
};

inline Paint Rgb(int r, int g, int b, float a = 1.0f) {
    return {float(r), float(g), float(b), a};
}

// Mixes two paints: t = 0 gives p, t = 1 gives q.
Paint Mix(Paint p, Paint q, float t);

// Whether a point lies inside a shape.
using Shape = std::function<bool(float x, float y)>;
// The paint of a shape at a point.
using Shader = std::function<Paint(float x, float y)>;

struct Box {
    float l, t, r, b;
};

Shape Disc(float cx, float cy, float radius);
Shape Ring(float cx, float cy, float inner, float outer);
Shape RoundRect(Box box, float radius);
// A polygon by the even-odd rule.
Shape Polygon(std::vector<Point> points);
// Round-capped strokes along polylines.
Shape Strokes(std::vector<std::vector<Point>> lines, float width);
Shape Union(Shape a, Shape b);
Shape Minus(Shape a, Shape b);

// Points along the arc of an ellipse, angles in degrees (0 right, counter-clockwise on screen,
// so 90 is up), from a0 to a1 in whichever direction their order gives.
std::vector<Point> Arc(float cx, float cy, float rx, float ry, float a0, float a1);

// Blends the paint over the bitmap wherever the shape covers it, within the bounds.
void Fill(RasterBitmap& bitmap, Box bounds, const Shape& shape, const Shader& shader);
void Fill(RasterBitmap& bitmap, Box bounds, const Shape& shape, Paint paint);

// Sets every pixel of the rectangle [l, r) x [t, b) (whole pixels, no blending).
void Set(RasterBitmap& bitmap, int l, int t, int r, int b, Paint paint);

// Straight-alpha "over" of one pixel with the coverage.
void BlendPixel(RasterBitmap& bitmap, int x, int y, Paint paint, float coverage);

// Copies the area of src at (sx, sy) of size w x h to dst at (dx, dy), pixel for pixel.
void CopyArea(RasterBitmap& dst, int dx, int dy, RasterBitmap& src, int sx, int sy, int w, int h);

// Gives every fully transparent pixel the colour channels of the paint, so that filtering
// (the rotated knob pointer) mixes in no stray colour.
void SetTransparentColour(RasterBitmap& bitmap, Paint paint);

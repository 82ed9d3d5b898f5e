/*
 * Paints antialiased shapes into a RasterBitmap in software. A shape is a predicate on a point:
 * discs, rings, rounded boxes, polygons and stroked polylines, which Union and Minus combine. Fill
 * tests each pixel of the bounds on a 6 by 6 grid and takes the covered fraction as coverage. It
 * then blends the shader's paint, taken at the pixel centre, over the pixel with BlendPixel. Paint
 * channels r, g and b run from 0 to 255 and a from 0 to 1. Set and CopyArea write pixels without
 * blending.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

namespace {

// Sub-samples per axis, so 36 tests per pixel and coverage in steps of 1/36.
constexpr int samples = 6;

Pixel32 Pack(float r, float g, float b, float a) {
    auto channel = [](float v, float scale) {
        return Pixel32(std::lround(std::clamp(v * scale, 0.0f, 255.0f)));
    };
    return channel(a, 255.0f) << 24 | channel(r, 1.0f) << 16 | channel(g, 1.0f) << 8 |
           channel(b, 1.0f);
}

// Indexes by RowSpan, which may be wider than Width; there is no bounds check, so callers keep x
// and y inside the bitmap.
Pixel32& At(RasterBitmap& bitmap, int x, int y) {
    return bitmap.Pixels()[y * bitmap.RowSpan() + x];
}

// t is where p projects onto the segment, clamped to its ends; a zero-length segment gives t = 0,
// the distance to a.
float SegmentDistanceSquared(Point p, Point a, Point b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    float t = length > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return ex * ex + ey * ey;
}

} // namespace

// Linear in each channel with t unclamped: t = 0 gives p, t = 1 gives q.
Paint Mix(Paint p, Paint q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
}

// Squared distances are compared, so no square root is taken; the rim counts as inside.
Shape Disc(float cx, float cy, float radius) {
    return [=](float x, float y) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

Shape Ring(float cx, float cy, float inner, float outer) {
    return [=](float x, float y) {
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        return d >= inner * inner && d <= outer * outer;
    };
}

// The point is pulled into the box shrunk by radius, and it is inside when within radius of that
// point. With box 0..10 and radius 2, (0.5, 0.5) pulls to (2, 2), and 4.5 > 4, so the corner is
// cut.
Shape RoundRect(Box box, float radius) {
    return [=](float x, float y) {
        if (x < box.l || x > box.r || y < box.t || y > box.b)
            return false;
        const float cx = std::clamp(x, box.l + radius, box.r - radius);
        const float cy = std::clamp(y, box.t + radius, box.b - radius);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
    };
}

// Even-odd ray casting to the right, with j trailing i to close the outline. Edges with both ends
// on the same side of y fail the first test, so horizontal edges never reach the division.
Shape Polygon(std::vector<Point> points) {
    return [points = std::move(points)](float x, float y) {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const Point a = points[i], b = points[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside;
    };
}

// Distances to segments give round caps and joins, and r2 is half the width squared; a one-point
// line draws a dot.
Shape Strokes(std::vector<std::vector<Point>> lines, float width) {
    const float r2 = width * width / 4;
    return [lines = std::move(lines), r2](float x, float y) {
        for (const auto& line : lines) {
            if (line.size() == 1 && SegmentDistanceSquared({x, y}, line[0], line[0]) <= r2)
                return true;
            for (size_t i = 1; i < line.size(); ++i)
                if (SegmentDistanceSquared({x, y}, line[i - 1], line[i]) <= r2)
                    return true;
        }
        return false;
    };
}

Shape Union(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) || b(x, y); };
}

Shape Minus(Shape a, Shape b) {
    return [=](float x, float y) { return a(x, y) && !b(x, y); };
}

// Angles are in degrees, counter-clockwise on screen, hence y minus sin. Steps are at most 6
// degrees and at least 2, so 0 to 90 gives 15 steps and 16 points.
std::vector<Point> Arc(float cx, float cy, float rx, float ry, float a0, float a1) {
    const int steps = std::max(2, int(std::ceil(std::fabs(a1 - a0) / 6.0f)));
    std::vector<Point> points;
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * float(i) / float(steps)) * pi / 180.0;
        points.push_back({cx + rx * float(std::cos(a)), cy - ry * float(std::sin(a))});
    }
    return points;
}

// Source-over with unpremultiplied colour. On a transparent pixel da = 0, so keep is 0, take is 1
// and the result is the paint at alpha sa. oa > 0 because sa > 0.
void BlendPixel(RasterBitmap& bitmap, int x, int y, Paint paint, float coverage) {
    if (x < 0 || y < 0 || x >= bitmap.Width() || y >= bitmap.Height())
        return;
    const float sa = paint.a * coverage;
    if (sa <= 0)
        return;
    Pixel32& pixel = At(bitmap, x, y);
    const float da = float(pixel >> 24) / 255.0f;
    const float dr = float(pixel >> 16 & 255), dg = float(pixel >> 8 & 255),
                db = float(pixel & 255);
    const float oa = sa + da * (1 - sa);
    const float keep = da * (1 - sa) / oa, take = sa / oa;
    pixel = Pack(paint.r * take + dr * keep, paint.g * take + dg * keep, paint.b * take + db * keep,
                 oa);
}

// Bounds are widened to whole pixels with floor and ceil, then clipped to the bitmap; the shader
// is called only for pixels with some coverage.
void Fill(RasterBitmap& bitmap, Box bounds, const Shape& shape, const Shader& shader) {
    const int l = std::max(0, int(std::floor(bounds.l)));
    const int t = std::max(0, int(std::floor(bounds.t)));
    const int r = std::min(bitmap.Width(), int(std::ceil(bounds.r)));
    const int b = std::min(bitmap.Height(), int(std::ceil(bounds.b)));
    for (int y = t; y < b; ++y)
        for (int x = l; x < r; ++x) {
            int covered = 0;
            for (int j = 0; j < samples; ++j)
                for (int i = 0; i < samples; ++i)
                    covered += shape(float(x) + (float(i) + 0.5f) / samples,
                                     float(y) + (float(j) + 0.5f) / samples);
            if (covered)
                BlendPixel(bitmap, x, y, shader(float(x) + 0.5f, float(y) + 0.5f),
                           float(covered) / (samples * samples));
        }
}

void Fill(RasterBitmap& bitmap, Box bounds, const Shape& shape, Paint paint) {
    Fill(bitmap, bounds, shape, [paint](float, float) { return paint; });
}

// Overwrites without blending and clips to the bitmap.
void Set(RasterBitmap& bitmap, int l, int t, int r, int b, Paint paint) {
    const Pixel32 p = Pack(paint.r, paint.g, paint.b, paint.a);
    for (int y = std::max(0, t); y < std::min(b, bitmap.Height()); ++y)
        for (int x = std::max(0, l); x < std::min(r, bitmap.Width()); ++x)
            At(bitmap, x, y) = p;
}

// Does no clipping, so both areas must lie inside their bitmaps; rows are copied top-down.
void CopyArea(RasterBitmap& dst, int dx, int dy, RasterBitmap& src, int sx, int sy, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            At(dst, dx + x, dy + y) = At(src, sx + x, sy + y);
}

// Pixels with alpha 0 take the paint's colour and keep alpha 0.
void SetTransparentColour(RasterBitmap& bitmap, Paint paint) {
    const Pixel32 colour = Pack(paint.r, paint.g, paint.b, 0);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if ((At(bitmap, x, y) >> 24) == 0)
                At(bitmap, x, y) = colour;
}

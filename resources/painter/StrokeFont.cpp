/*
 * Builds text as stroked polylines. Each glyph is a skeleton of lines in cap-height units with y
 * up. Layout walks the string once and serves both uses: TextWidth measures it, and TextShape
 * places each glyph at the pen. TextShape scales and flips every skeleton onto the baseline and
 * passes all the lines to Strokes at the style's stroke width, so the round caps give the letters
 * their weight. TextBounds pads that measured extent so a Fill over it catches every covered
 * pixel.
 */
#include "StrokeFont.h"

#include <cmath>
#include <map>

namespace {

using Line = std::vector<Point>;

struct Glyph {
    float width; // of the skeleton, in cap heights
    std::vector<Line> lines;
};

// An elliptic arc in glyph space (y up), angles in degrees counter-clockwise.
Line GArc(float cx, float cy, float rx, float ry, float a0, float a1) {
    // At most 5 degrees per segment and at least two segments, with both end angles included; for
    // example 0 to 360 gives 72 steps and 73 points.
    const int steps = std::max(2, int(std::ceil(std::fabs(a1 - a0) / 5.0f)));
    Line points;
    for (int i = 0; i <= steps; ++i) {
        const double a = (a0 + (a1 - a0) * float(i) / float(steps)) * pi / 180.0;
        points.push_back({cx + rx * float(std::cos(a)), cy + ry * float(std::sin(a))});
    }
    return points;
}

// Appends b to a copy of a, so several arcs and straight runs form one continuous polyline with no
// cap break between them.
Line Join(Line a, const Line& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Built once, on first use, and shared by every call; lookup is by exact character, so case
// matters.
const std::map<char, Glyph>& Glyphs() {
    static const std::map<char, Glyph> glyphs = {
        {'A', {0.72f, {{{0, 0}, {0.36f, 1}, {0.72f, 0}}, {{0.13f, 0.34f}, {0.59f, 0.34f}}}}},
        {'B',
         {0.58f,
          {Join(Join({{0, 0.52f}, {0, 1}, {0.3f, 1}}, GArc(0.3f, 0.76f, 0.24f, 0.24f, 90, -90)),
                {{0, 0.52f}}),
           Join(Join({{0, 0.52f}, {0.32f, 0.52f}}, GArc(0.32f, 0.26f, 0.26f, 0.26f, 90, -90)),
                {{0, 0}, {0, 0.52f}})}}},
        {'D',
         {0.68f,
          {Join(Join({{0, 0}, {0, 1}, {0.18f, 1}}, GArc(0.18f, 0.5f, 0.5f, 0.5f, 90, -90)),
                {{0, 0}})}}},
        {'E', {0.52f, {{{0.52f, 1}, {0, 1}, {0, 0}, {0.52f, 0}}, {{0, 0.5f}, {0.44f, 0.5f}}}}},
        {'G', {0.84f, {Join(GArc(0.42f, 0.5f, 0.42f, 0.5f, 42, 360), {{0.48f, 0.5f}})}}},
        {'H', {0.64f, {{{0, 0}, {0, 1}}, {{0.64f, 0}, {0.64f, 1}}, {{0, 0.5f}, {0.64f, 0.5f}}}}},
        {'I', {0.0f, {{{0, 0}, {0, 1}}}}},
        {'L', {0.48f, {{{0, 1}, {0, 0}, {0.48f, 0}}}}},
        {'M', {0.8f, {{{0, 0}, {0, 1}, {0.4f, 0.22f}, {0.8f, 1}, {0.8f, 0}}}}},
        {'N', {0.66f, {{{0, 0}, {0, 1}, {0.66f, 0}, {0.66f, 1}}}}},
        {'O', {0.92f, {GArc(0.46f, 0.5f, 0.46f, 0.5f, 0, 360)}}},
        {'P',
         {0.58f,
          {Join(Join({{0, 0}, {0, 1}, {0.32f, 1}}, GArc(0.32f, 0.74f, 0.26f, 0.26f, 90, -90)),
                {{0, 0.48f}})}}},
        {'Q', {0.92f, {GArc(0.46f, 0.5f, 0.46f, 0.5f, 0, 360), {{0.6f, 0.2f}, {0.9f, -0.08f}}}}},
        {'R',
         {0.6f,
          {Join(Join({{0, 0}, {0, 1}, {0.32f, 1}}, GArc(0.32f, 0.75f, 0.25f, 0.25f, 90, -90)),
                {{0, 0.5f}}),
           {{0.3f, 0.5f}, {0.6f, 0}}}}},
        {'S',
         {0.58f,
          {Join(GArc(0.29f, 0.755f, 0.27f, 0.245f, 25, 270),
                GArc(0.29f, 0.255f, 0.29f, 0.255f, 90, -155))}}},
        {'T', {0.62f, {{{0, 1}, {0.62f, 1}}, {{0.31f, 1}, {0.31f, 0}}}}},
        {'U',
         {0.62f, {Join(Join({{0, 1}}, GArc(0.31f, 0.31f, 0.31f, 0.31f, 180, 360)), {{0.62f, 1}})}}},
        {'W', {0.96f, {{{0, 1}, {0.24f, 0}, {0.48f, 0.78f}, {0.72f, 0}, {0.96f, 1}}}}},
        {'-', {0.32f, {{{0, 0.42f}, {0.32f, 0.42f}}}}},
        {'1', {0.3f, {{{0, 0.78f}, {0.3f, 1}, {0.3f, 0}}}}},
        {'2', {0.56f, {Join(GArc(0.28f, 0.72f, 0.27f, 0.28f, 165, -28), {{0, 0}, {0.58f, 0}})}}},
        {'4', {0.6f, {{{0.44f, 0}, {0.44f, 1}, {0, 0.3f}, {0.62f, 0.3f}}}}},
        {'d', {0.64f, {GArc(0.32f, 0.34f, 0.32f, 0.34f, 0, 360), {{0.64f, 0}, {0.64f, 1.02f}}}}},
        {'e',
         {0.66f,
          {Join({{0.01f, 0.35f}, {0.66f, 0.35f}}, GArc(0.335f, 0.35f, 0.325f, 0.35f, 0, 310))}}},
        {'l', {0.0f, {{{0, 0}, {0, 1.02f}}}}},
        {'o', {0.68f, {GArc(0.34f, 0.35f, 0.34f, 0.35f, 0, 360)}}},
        {'r',
         {0.4f,
          {{{0, 0}, {0, 0.7f}}, Join({{0, 0.36f}}, GArc(0.32f, 0.38f, 0.32f, 0.32f, 180, 75))}}},
        {'u',
         {0.56f,
          {Join({{0, 0.7f}}, GArc(0.28f, 0.3f, 0.28f, 0.3f, 180, 360)),
           {{0.56f, 0.7f}, {0.56f, 0}}}}},
        {'v', {0.62f, {{{0, 0.7f}, {0.31f, 0}, {0.62f, 0.7f}}}}},
    };
    return glyphs;
}

const float spaceWidth = 0.42f;

// Calls visit(glyph, left edge of the skeleton in pixels) for each character.
template <class Visit>
float Layout(const std::string& text, float x, const Lettering& style, Visit visit) {
    const float h = style.capHeight;
    // Starting half a stroke in puts the left round cap of the first glyph exactly at x.
    float pen = x + style.strokeWidth / 2;
    float right = x;
    bool first = true;
    for (char c : text) {
        // A space advances without clearing first, so a leading space adds no stroke-width gap.
        if (c == ' ') {
            pen += spaceWidth * h + style.tracking;
            continue;
        }
        auto found = Glyphs().find(c);
        // Characters without a glyph take no space at all.
        if (found == Glyphs().end())
            continue;
        if (!first)
            pen += style.tracking + style.strokeWidth;
        first = false;
        visit(found->second, pen);
        // The right ink edge of the last glyph placed; trailing spaces never extend it. For "I" at
        // cap height 7 and stroke 1.35 this gives 0.675 + 0 + 0.675 = 1.35.
        right = pen + found->second.width * h + style.strokeWidth / 2;
        pen += found->second.width * h;
    }
    // Zero for empty text or text with no known glyphs.
    return right - x;
}

} // namespace

float TextWidth(const std::string& text, const Lettering& style) {
    return Layout(text, 0, style, [](const Glyph&, float) {});
}

Shape TextShape(const std::string& text, float x, float baseline, const Lettering& style) {
    std::vector<Line> lines;
    Layout(text, x, style, [&](const Glyph& glyph, float left) {
        for (const Line& line : glyph.lines) {
            Line placed;
            for (Point p : line)
                placed.push_back({left + p.x * style.capHeight, baseline - p.y * style.capHeight});
            lines.push_back(placed);
        }
    });
    return Strokes(std::move(lines), style.strokeWidth);
}

Box TextBounds(const std::string& text, float x, float baseline, const Lettering& style) {
    // Reaches 1.1 cap heights up for the tall l and d, and 0.15 below for the tail of Q, plus a
    // stroke width and one pixel for the caps and antialiasing.
    const float margin = style.strokeWidth + 1;
    return {x - margin, baseline - style.capHeight * 1.1f - margin,
            x + TextWidth(text, style) + margin, baseline + style.capHeight * 0.15f + margin};
}

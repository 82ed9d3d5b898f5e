#pragma once
// A small stroke font for the lettering on the editor face: geometric capitals, the digits
// and lower-case letters the face needs, drawn as round-capped strokes.
#include "Canvas.h"

#include <string>

struct Lettering {
    float capHeight;   // pixels from the baseline to the top of a capital
    float strokeWidth; // pixels
    float tracking;    // extra space between letters, in pixels
};

// The width in pixels of the text from the left edge of its first stroke to the right edge of
// its last.
float TextWidth(const std::string& text, const Lettering& style);

// The strokes of the text with the left edge of its first stroke at x and its baseline at
// baseline. Characters the font lacks are skipped.
Shape TextShape(const std::string& text, float x, float baseline, const Lettering& style);

// Bounds that hold the text drawn by TextShape.
Box TextBounds(const std::string& text, float x, float baseline, const Lettering& style);

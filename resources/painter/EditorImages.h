#pragma once
// The nine images of the meter editor, painted from code.
#include "raster/RasterBitmap.h"

#include <memory>
#include <vector>

struct EditorImage {
    int id;           // resource id
    const char* file; // path below resources/
    int width, height;
    int frames;
    bool opaque; // stored as RGB
    std::unique_ptr<RasterMemBitmap> bitmap;
};

// Paints all nine images, ids 100 to 108 in order.
std::vector<EditorImage> PaintEditorImages();

// The whole face as the editor shows it: the background with every lit image at its control,
// the knobs and slider handles at sample settings, and sample meter bars, into a 630 x 500
// bitmap.
void PaintPreview(std::vector<EditorImage>& images, RasterBitmap& out);

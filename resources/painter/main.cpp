// Paints the editor's nine images.
//   paint-editor-images write <resources folder> [<preview.png>]
//       writes img/*.png below the folder, and the whole face into the preview when named
//   paint-editor-images check <resources folder>
//       exits 1 unless every image there has exactly the painted pixels
#include "EditorImages.h"

#include "raster/RasterPng.h"
#include "raster/RasterPngWriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Fails if the file cannot be opened, if fewer bytes are written than given, or if closing fails;
// the close result is checked too because buffered data may only reach the file then.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even when the write fell short, so its handle is always released.
    return std::fclose(file) == 0 && written;
}

// Opaque images are stored as RGB, the others as RGBA.
bool WriteImage(const std::string& path, EditorImage& image) {
    RasterBitmap& bitmap = *image.bitmap;
    std::vector<uint8_t> png;
    if (image.opaque) {
        // Packs the pixels as three bytes each, top row first, with no padding, which is why
        // rowBytes is width × 3. Red comes from bits 16–23, green from 8–15 and blue from 0–7, and
        // the top byte is dropped: 0xFF336699 gives 0x33 0x66 0x99.
        std::vector<uint8_t> rows;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                // Rows are indexed by RowSpan rather than Width, so any padding at the end of a
                // bitmap row is skipped.
                const Pixel32 p = bitmap.Pixels()[y * bitmap.RowSpan() + x];
                rows.insert(rows.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
            }
        PngImage rgb;
        rgb.width = bitmap.Width();
        rgb.height = bitmap.Height();
        rgb.colourType = PngColourType::Rgb;
        rgb.rows = rows.data();
        rgb.rowBytes = bitmap.Width() * 3;
        if (!EncodePng(rgb, png))
            return false;
    } else if (!EncodePng(bitmap, png)) {
        return false;
    }
    return WriteFile(path, png);
}

// Images are written in the order PaintEditorImages returns them, and the first failure stops with
// exit code 1, leaving the files already written in place. The preview is painted only after every
// image was written.
int Write(const std::string& folder, const char* preview) {
    std::vector<EditorImage> images = PaintEditorImages();
    for (EditorImage& image : images)
        if (!WriteImage(folder + "/" + image.file, image)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), image.file);
            return 1;
        }
    if (preview) {
        // The preview bitmap is created with zero width and height and given to PaintPreview
        // together with the painted images.
        RasterMemBitmap face(0, 0, 4);
        PaintPreview(images, face);
        if (!WritePngFile(preview, face)) {
            std::fprintf(stderr, "cannot write %s\n", preview);
            return 1;
        }
        std::printf("preview of the editor face: %s\n", preview);
    }
    return 0;
}

// Every image is repainted in memory and compared with its stored file, and the loop continues
// after a mismatch so all of them are reported. A differing value of -1 means the two could not be
// compared; otherwise it counts differing rows, for example 3 when three rows hold other pixels.
int Check(const std::string& folder) {
    int mismatches = 0;
    for (EditorImage& image : PaintEditorImages()) {
        const std::string path = folder + "/" + image.file;
        std::unique_ptr<RasterBitmap> stored(LoadPngFile(path.c_str(), nullptr));
        RasterBitmap& painted = *image.bitmap;
        int differing = -1;
        if (stored && stored->Width() == painted.Width() && stored->Height() == painted.Height()) {
            differing = 0;
            for (int y = 0; y < painted.Height(); ++y)
                differing += std::memcmp(&stored->Pixels()[y * stored->RowSpan()],
                                         &painted.Pixels()[y * painted.RowSpan()],
                                         size_t(painted.Width()) * sizeof(Pixel32)) != 0;
        }
        if (differing != 0) {
            ++mismatches;
            if (differing < 0)
                std::fprintf(stderr, "%s: missing, unreadable or of another size\n", path.c_str());
            else
                std::fprintf(stderr, "%s: %d rows differ from the painted image\n", path.c_str(),
                             differing);
        }
    }
    if (mismatches)
        std::fprintf(stderr, "repaint the images with make resources\n");
    // Exit code 0 means every image matched and 1 means at least one did not; main uses 2 for
    // wrong arguments.
    return mismatches ? 1 : 0;
}

} // namespace

// write takes a folder and an optional preview path, and check takes exactly a folder. Any other
// form prints the usage and returns 2.
int main(int argc, char** argv) {
    if (argc >= 3 && argc <= 4 && std::strcmp(argv[1], "write") == 0)
        return Write(argv[2], argc == 4 ? argv[3] : nullptr);
    if (argc == 3 && std::strcmp(argv[1], "check") == 0)
        return Check(argv[2]);
    std::fprintf(stderr,
                 "usage: %s write <resources folder> [<preview.png>]\n"
                 "       %s check <resources folder>\n",
                 argv[0], argv[0]);
    return 2;
}

#pragma once

#include "raster/RasterBitmap.h"

#include <mutex>
#include <vector>

class RasterCachedFont;

// Decoded bitmaps by id, shared by every editor of the module and freed when it unloads.
// Positive ids are resource ids, negative ones the pieces of split bitmaps. The lock is never
// held while a bitmap is decoded: two editors may decode the same image at once, and the
// second to finish throws its copy away and takes the cached one.
class BitmapCache {
public:
    static BitmapCache& Instance();

    ~BitmapCache();

    RasterBitmap* Find(int id);
    // Caches bitmap under id and returns it; if the id is already cached, deletes bitmap and
    // returns the cached one. A null bitmap is not cached.
    RasterBitmap* Add(int id, RasterBitmap* bitmap);
    int Count();

    // A split of a bitmap at a fraction of its width: both pieces belong to the cache, each
    // under an id of its own that no other split in the process shares.
    struct Split {
        int leftId;
        int rightId;
        RasterBitmap* left;
        RasterBitmap* right;
    };
    bool FindSplit(const RasterBitmap* source, float fraction, Split& out);
    // Caches the pieces under new ids; if the same split was cached meanwhile, deletes the
    // pieces and returns the cached split.
    Split AddSplit(const RasterBitmap* source, float fraction, RasterBitmap* left,
                   RasterBitmap* right);

private:
    struct Entry {
        int id;
        RasterBitmap* bitmap;
    };
    struct SplitEntry {
        const RasterBitmap* source;
        float fraction;
        Split split;
    };

    RasterBitmap* FindLocked(int id) const;
    bool FindSplitLocked(const RasterBitmap* source, float fraction, Split& out) const;

    std::mutex lock;
    std::vector<Entry> entries;     // guarded by lock
    std::vector<SplitEntry> splits; // guarded by lock
    int lastSplitId = -1;           // guarded by lock; the first split gets -2
};

// Fonts by (size, orientation, style, name), shared like the bitmaps. The lock is never held
// while a font is created.
class FontCache {
public:
    static constexpr int nameSize = 36;

    static FontCache& Instance();

    ~FontCache();

    RasterCachedFont* Find(int size, int orientation, int style, const char* name);
    // As BitmapCache::Add: a font made meanwhile for the same key wins, font is destroyed.
    RasterCachedFont* Add(int size, int orientation, int style, const char* name,
                          RasterCachedFont* font);
    int Count();

private:
    struct Entry {
        int size;
        int orientation;
        int style;
        char name[nameSize];
        RasterCachedFont* font;
    };

    RasterCachedFont* FindLocked(int size, int orientation, int style, const char* name) const;

    std::mutex lock;
    std::vector<Entry> entries; // guarded by lock
};

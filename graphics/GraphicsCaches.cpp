/*
 * Implements the process-wide bitmap and font caches as function-local singletons whose vectors
 * are searched linearly under each cache's mutex. Callers look up an object first, build it
 * outside the lock, then add it. The add searches again under the lock, so a duplicate built by a
 * racing caller is destroyed and every caller ends up with the one cached object. Split pieces are
 * stored as ordinary entries under fresh negative ids, and also in a list keyed by source and
 * fraction. Everything cached is destroyed with the singleton.
 */
#include "graphics/GraphicsCaches.h"

#include "framework/TextCopy.h"
#include "graphics/GraphicsText.h"

#include <cstring>

// ---- Bitmaps ----

BitmapCache& BitmapCache::Instance() {
    static BitmapCache cache;
    return cache;
}

BitmapCache::~BitmapCache() {
    // Split pieces are also ordinary entries, so this loop frees them too. The splits list only
    // repeats their pointers.
    for (Entry& e : entries) {
        delete e.bitmap;
    }
}

RasterBitmap* BitmapCache::FindLocked(int id) const {
    for (const Entry& e : entries) {
        if (e.id == id) {
            return e.bitmap;
        }
    }
    return nullptr;
}

RasterBitmap* BitmapCache::Find(int id) {
    std::lock_guard<std::mutex> guard(lock);
    return FindLocked(id);
}

RasterBitmap* BitmapCache::Add(int id, RasterBitmap* bitmap) {
    if (bitmap == nullptr) {
        return nullptr;
    }
    RasterBitmap* cached = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        cached = FindLocked(id);
        if (cached == nullptr) {
            entries.push_back(Entry{id, bitmap});
            return bitmap;
        }
    }
    // Adding the pointer that is already cached returns it without deleting it.
    if (cached != bitmap) {
        delete bitmap;
    }
    return cached;
}

int BitmapCache::Count() {
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(entries.size());
}

bool BitmapCache::FindSplitLocked(const RasterBitmap* source, float fraction, Split& out) const {
    for (const SplitEntry& s : splits) {
        // Fractions are compared exactly, so 0.5f and a computed 0.49999f are different keys.
        if (s.source == source && s.fraction == fraction) {
            out = s.split;
            return true;
        }
    }
    return false;
}

bool BitmapCache::FindSplit(const RasterBitmap* source, float fraction, Split& out) {
    std::lock_guard<std::mutex> guard(lock);
    return FindSplitLocked(source, fraction, out);
}

BitmapCache::Split BitmapCache::AddSplit(const RasterBitmap* source, float fraction,
                                         RasterBitmap* left, RasterBitmap* right) {
    std::lock_guard<std::mutex> guard(lock);
    Split split{};
    if (FindSplitLocked(source, fraction, split)) {
        delete left;
        delete right;
        return split;
    }
    // Ids count down: the first split gets -2 and -3, the next -4 and -5, so they never meet
    // positive resource ids.
    split.leftId = --lastSplitId;
    split.rightId = --lastSplitId;
    split.left = left;
    split.right = right;
    entries.push_back(Entry{split.leftId, left});
    entries.push_back(Entry{split.rightId, right});
    splits.push_back(SplitEntry{source, fraction, split});
    return split;
}

// ---- Fonts ----

FontCache& FontCache::Instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    for (Entry& e : entries) {
        DestroyStyleFont(e.font);
    }
}

RasterCachedFont* FontCache::FindLocked(int size, int orientation, int style,
                                        const char* name) const {
    for (const Entry& e : entries) {
        if (e.size == size && e.orientation == orientation && e.style == style &&
            std::strncmp(e.name, name, nameSize) == 0) {
            return e.font;
        }
    }
    return nullptr;
}

RasterCachedFont* FontCache::Find(int size, int orientation, int style, const char* name) {
    std::lock_guard<std::mutex> guard(lock);
    // A null name is treated as empty here and in Add, so null and "" share one key.
    return FindLocked(size, orientation, style, name ? name : "");
}

RasterCachedFont* FontCache::Add(int size, int orientation, int style, const char* name,
                                 RasterCachedFont* font) {
    if (font == nullptr) {
        return nullptr;
    }
    name = name ? name : "";
    RasterCachedFont* loser = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock);
        RasterCachedFont* cached = FindLocked(size, orientation, style, name);
        if (cached == nullptr) {
            Entry e{size, orientation, style, {}, font};
            CopyText(e.name, sizeof e.name, name);
            entries.push_back(e);
            return font;
        }
        loser = font;
        font = cached;
    }
    // The losing font is destroyed after the cache lock is released. DestroyStyleFont takes the
    // font-use lock, so the two locks are never held together here.
    DestroyStyleFont(loser);
    return font;
}

int FontCache::Count() {
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<int>(entries.size());
}

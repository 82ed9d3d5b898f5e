#pragma once

#include "graphics/IControl.h"

// A line of text. The text lives in a fixed buffer: replacing it never allocates, so the
// plug-in may set it on the audio thread. Writers and the paint's copy hold the plug-in's
// lock, so a paint never reads a text half written.
class ITextControl : public IControl {
public:
    static constexpr int capacity = 1024; // longer texts are cut, the terminator always fits

    ITextControl(IEffectBase* plugin, const Rect& rect, const TextStyle& style,
                 const char* text = "");

    bool Paint(IGraphics* graphics) override;
    // Slot 21: repaints only when the text really changes. Null is the empty text.
    virtual void SetText(const char* newText);

    // The text as it stands, copied under the lock into out (size bytes, terminated).
    void GetText(char* out, int size);

    TextStyle style;

private:
    char text[capacity] = {};
};

// A text the user may edit in a box the window host opens over it.
class IEditableTextControl : public ITextControl {
public:
    static constexpr int maxStars = 254;

    IEditableTextControl(IEffectBase* plugin, const Rect& rect, const TextStyle& style,
                         const char* text = "", const Colour& background = Colour{0, 0, 0, 0},
                         bool editable = true, bool password = false);

    void HandlePress(int x, int y, const MouseMods* mods) override;
    bool Paint(IGraphics* graphics) override;

    Colour background; // alpha 0: none
    bool editable;
    bool password; // shown as one star per character, at most maxStars
};

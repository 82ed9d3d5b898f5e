#pragma once

// A one-line text shown to the user. Like a text control, it repaints only when the text
// really changes; the text is held in a fixed buffer, so replacing it never allocates.
// Once an editor is built, the line shows its text through the editor's text control,
// reached through a plain function so that the plug-in needs no graphics of its own.
class MessageLine {
public:
    static constexpr int capacity = 256;
    using Display = void (*)(void* target, const char* text);

    // Longer texts are cut to capacity - 1 bytes; null counts as the empty text.
    void SetText(const char* newText);
    const char* Text() const { return text; }
    // How many times the line asked to be repainted.
    int RepaintCount() const { return repaintCount; }

    // From now on every change is shown through display(target, text), the current text
    // first; a null display disconnects.
    void Connect(Display newDisplay, void* newTarget);

private:
    char text[capacity] = {};
    int repaintCount = 0;
    Display display = nullptr;
    void* target = nullptr;
};

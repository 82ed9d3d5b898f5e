/*
 * Keeps each control's text in a fixed buffer guarded by a scoped lock. SetText and GetText hold
 * the plug-in's lock only while copying. Paint draws from a local copy taken through GetText, so
 * drawing runs outside the lock. The editable variant hands a press to the window's in-place
 * editor, and when painting may fill a background and replace the text with stars.
 */
#include "graphics/ITextControl.h"

#include "framework/IEffectBase.h"
#include "framework/TextCopy.h"
#include "graphics/IGraphics.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// The plug-in's lock where there is a plug-in; a control without one is the window
// thread's alone.
class TextLock {
public:
    // The lock is taken on construction and released on destruction, so every return path of the
    // caller unlocks. Copying is deleted so that exactly one release happens.
    explicit TextLock(IEffectBase* plugin) : plugin(plugin) {
        if (plugin) {
            plugin->pluginLock.lock();
        }
    }
    ~TextLock() {
        if (plugin) {
            plugin->pluginLock.unlock();
        }
    }
    TextLock(const TextLock&) = delete;
    TextLock& operator=(const TextLock&) = delete;

private:
    IEffectBase* plugin;
};

} // namespace

ITextControl::ITextControl(IEffectBase* plugin, const Rect& rect, const TextStyle& style,
                           const char* initialText)
    : IControl(plugin, rect), style(style) {
    ::CopyText(text, sizeof text, initialText);
}

void ITextControl::SetText(const char* newText) {
    const char* source = newText ? newText : "";
    TextLock lock(plugin);
    // Compared as stored, so a text longer than the buffer does not repaint each time.
    const size_t length = std::min(std::strlen(source), sizeof text - 1);
    // The texts match when the first length bytes agree and the stored text ends there. For
    // example, a 2000-byte source matches its stored 1023-byte prefix.
    if (std::strncmp(text, source, length) == 0 && text[length] == '\0') {
        return;
    }
    std::memcpy(text, source, length);
    text[length] = '\0';
    MarkChanged(false);
}

void ITextControl::GetText(char* out, int size) {
    TextLock lock(plugin);
    ::CopyText(out, static_cast<size_t>(size), text);
}

bool ITextControl::Paint(IGraphics* graphics) {
    char shown[capacity];
    GetText(shown, sizeof shown);
    return graphics->DrawText(style, shown, drawRect);
}

IEditableTextControl::IEditableTextControl(IEffectBase* plugin, const Rect& rect,
                                           const TextStyle& style, const char* text,
                                           const Colour& background, bool editable, bool password)
    : ITextControl(plugin, rect, style, text), background(background), editable(editable),
      password(password) {}

void IEditableTextControl::HandlePress(int, int, const MouseMods*) {
    // Controls flagged noValuePrompt never open the editor, and neither does a control without a
    // window.
    if (noValuePrompt || Graphics() == nullptr) {
        return;
    }
    Graphics()->EditTextInPlace(this);
    MarkPaintPending();
}

bool IEditableTextControl::Paint(IGraphics* graphics) {
    if (background.A != 0 && !graphics->FillRect(background, drawRect, nullptr)) {
        return false;
    }
    char shown[capacity];
    GetText(shown, sizeof shown);
    if (password) {
        // At most maxStars characters become stars. Because shown holds capacity bytes, the
        // terminator at index stars always fits.
        const size_t stars = std::min<size_t>(std::strlen(shown), maxStars);
        std::memset(shown, '*', stars);
        shown[stars] = '\0';
    }
    return graphics->DrawText(style, shown, drawRect);
}

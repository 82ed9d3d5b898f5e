/*
 * Keeps the line's text in its own fixed buffer and hands each real change to the connected
 * display function. On connecting, the current text is shown at once, and setting an unchanged
 * text costs no repaint.
 */
#include "framework/MessageLine.h"

#include "framework/TextCopy.h"

#include <cstring>

void MessageLine::SetText(const char* newText) {
    char replacement[capacity];
    CopyText(replacement, sizeof replacement, newText);
    if (std::strcmp(replacement, text) == 0) {
        return;
    }
    std::memcpy(text, replacement, sizeof text);
    ++repaintCount;
    if (display != nullptr) {
        display(target, text);
    }
}

void MessageLine::Connect(Display newDisplay, void* newTarget) {
    display = newDisplay;
    target = newDisplay != nullptr ? newTarget : nullptr;
    if (display != nullptr) {
        display(target, text);
    }
}

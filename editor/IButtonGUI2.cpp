/*
 * Posts the help text on every hover event, not only the first, then repaints once on entry as its
 * base class does.
 */
#include "editor/IButtonGUI2.h"

#include "CLS_QUORVEL.h"

void IButtonGUI2::HandleHover(int, int, const MouseMods*) {
    if (messagePlugin != nullptr) {
        messagePlugin->ShowMessage(helpText);
    }
    if (!hovered) {
        hovered = true;
        MarkChanged(false);
    }
}

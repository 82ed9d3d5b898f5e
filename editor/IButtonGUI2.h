#pragma once

#include "editor/IButton.h"

class CLS_QUORVEL;

// A flag button that also explains itself in the meter's message line while the mouse is
// over it (the reset button).
class IButtonGUI2 : public IButtonGUI {
public:
    static constexpr const char* helpText = "Click to reset all data";

    using IButtonGUI::IButtonGUI;

    void HandleHover(int x, int y, const MouseMods* mods) override;

    CLS_QUORVEL* messagePlugin = nullptr; // set right after attaching
};

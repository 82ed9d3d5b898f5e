#pragma once

#include "graphics/IControl.h"

// Base of knobs: a drag moves the value. One full rectangle height (or width) times the
// gearing sweeps the whole range; Ctrl or Shift makes it ten times finer. Up and right raise.
class IKnobControl : public IControl {
public:
    IKnobControl(IEffectBase* plugin, const Rect& rect, int paramIndex, int direction = 0,
                 double gearing = 4.0);

    void HandleDrag(int x, int y, int dx, int dy, const MouseMods* mods) override;

    int32_t direction; // 0 vertical drag, otherwise horizontal
    double gearing;
};

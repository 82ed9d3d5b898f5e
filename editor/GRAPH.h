#pragma once

#include "graphics/IControl.h"

class CLS_QUORVEL;

// One band's panel: integrated, short-term and momentary bars on a -60 to 0 LUFS scale with
// their values and labels, the two maxima above, the grid and the band's target line. Each
// paint also converts the band's integrated mean square for the difference readout, carries
// out a pending reset request, and writes the meaning of whatever the mouse points at into
// the message line. It lies in the editor's always-repainted area and never marks itself.
class GRAPH : public IControl {
public:
    static constexpr int columnCount = 3;

    GRAPH(IEffectBase* plugin, const Rect& rect, int band);

    void HandleHover(int x, int y, const MouseMods* mods) override;
    void HandleHoverEnd() override;
    bool Paint(IGraphics* graphics) override;

    // Geometry, for the panel's rectangle.
    int ScaleFoot() const { return drawRect.B - labelAreaHeight; }
    int ColumnLeft(int column) const {
        return drawRect.L + columnGap + column * (columnWidth + columnGap);
    }
    // Pixels of bar for a loudness; -1 when no bar is drawn.
    int BarPixels(double lufs) const;
    // Pixels above the foot of the target line; -1 when the target lies off the scale.
    int TargetPixels(float targetLufs) const;

    int32_t band;
    int32_t valueRowHeight = 18;
    int32_t labelAreaHeight = 32;
    int32_t barHeight;
    int32_t columnWidth = 52;
    int32_t columnGap = 5;
    int32_t hoverX = -1;
    int32_t hoverY = -1;
    int32_t scaleMinLufs = -60;
    int32_t scaleRangeDb = 60;
    CLS_QUORVEL* meterSource = nullptr; // null: the panel draws nothing

    TextStyle labelText;
    TextStyle valueText;

private:
    struct Column;

    void DrawGrid(IGraphics* graphics);
    void DrawBar(IGraphics* graphics, int x, double lufs, const Colour& colour);
    void DrawValue(IGraphics* graphics, const Rect& r, double lufs, const Colour& colour);
    bool HoverInColumn(int x) const;
    bool HoverInMaximumRow(int x) const;
    Rect LabelRow(int x) const;
    Rect ValueRow(int x) const;
};

#pragma once

#include "graphics/GraphicsTypes.h"

#include <atomic>
#include <cstdint>

class IEffectBase;
class IGraphics;

// Base class of every control: a value, the rectangles it paints and answers the mouse in,
// an optional parameter binding, and handlers the editor calls on the window thread.
//
// Paint marks may come from any thread (a host's value, the plug-in's message line), so the
// two marks live in one atomic word: a mark set while a paint pass runs is never lost.
class IControl {
public:
    IControl(IEffectBase* plugin, const Rect& rect, int paramIndex = -1);
    IControl(const IControl&) = delete;
    IControl& operator=(const IControl&) = delete;

    // Virtual operations, in slot order.
    virtual ~IControl() = default;
    virtual void HandlePress(int x, int y, const MouseMods* mods);
    virtual void HandleRelease(int x, int y, const MouseMods* mods);
    virtual void HandleFileDrop(int x, int y, const char* path);
    virtual void HandleDrag(int x, int y, int dx, int dy, const MouseMods* mods);
    virtual void HandleDoubleClick(int x, int y, const MouseMods* mods);
    virtual void HandleWheel(int x, int y, const MouseMods* mods, int notches);
    virtual void HandleKey(int x, int y, int keyCode);
    virtual void HandleHover(int x, int y, const MouseMods* mods);
    virtual void HandleHoverEnd();
    virtual bool Paint(IGraphics* graphics) = 0;
    virtual void TakeHostValue(double normalised);
    virtual void TakeUserValue(double normalised);
    virtual void TakePopupChoice(const char* text, int index);
    virtual void SetHidden(bool hide);
    virtual void SetDimmed(bool dim);
    virtual bool ContainsPoint(int x, int y);
    virtual void MarkChanged(bool notifyPlugin);
    // The second mark becomes the first; the second is cleared.
    virtual void ClearPaintFlag();
    virtual bool NeedsPaint();
    virtual void SpareHook20() {}

    // Asks for a paint on the pass after the next one as well.
    void MarkPaintPending() { paintFlags.fetch_or(paintPendingBit); }
    bool PaintPending() const { return (paintFlags.load() & paintPendingBit) != 0; }

    // The editor this control was attached to, null before.
    IGraphics* Graphics() const { return graphics; }

    std::atomic<double> value{0.0};
    IControl* ownerControl = nullptr;
    IEffectBase* plugin;
    Rect drawRect;
    Rect hitRect;
    int32_t paramIndex;
    std::atomic<double> defaultValue{-1.0};
    double clampLow = 0.0;
    double clampHigh = 1.0;
    std::atomic<bool> hidden{false};
    std::atomic<bool> dimmed{false};
    bool noValuePrompt = false;
    bool doubleClickAsPress = false;
    BlendSpec blend;
    const char* tooltipText = nullptr;

private:
    friend class IGraphics;

    static constexpr uint8_t needsPaintBit = 1;
    static constexpr uint8_t paintPendingBit = 2;

    void OpenValuePrompt();
    void CentrePopupOnSelf(IControl* popup);

    std::atomic<uint8_t> paintFlags{needsPaintBit}; // every control paints once after creation
    IGraphics* graphics = nullptr;                  // set by IGraphics::AttachControl
};

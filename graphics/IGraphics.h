#pragma once

#include "framework/IEditorLink.h"
#include "graphics/GraphicsTypes.h"
#include "graphics/IControl.h"

#include <string>
#include <vector>

class IEffectBase;
class PlugParam;
class RasterMemBitmap;
class RasterSysBitmap;

// The platform-independent half of a plug-in editor: the ordered control list, the
// off-screen surface, events turned into control calls, parameter binding both ways, and the
// drawing primitives. A window host derives from it and supplies the window operations.
//
// Everything runs on the thread that owns the editor, except ShowParamValue and
// ApplyValueAsUser, which the plug-in calls with pluginLock held; the control list changes
// only under that lock too, so such a call never walks a list being changed.
class IGraphics : public IEditorLink {
public:
    IGraphics(IEffectBase* plugin, int width, int height, int frameRate);
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    // ---- Layout and parameter binding ----
    // Takes ownership; returns the control's index.
    int AttachControl(IControl* control);
    // A bitmap control showing the image, placed under every other control.
    void AttachBackground(int resourceId, const char* name);
    // Takes the control out of the list without deleting it.
    void RemoveControl(IControl* control);
    void ShowParamValue(int paramIndex, double value, bool normalised) override;
    void ApplyValueAsUser(int paramIndex, double normalised);
    void PrepareDrawing() override;
    void MarkBackgroundChanged();
    void ClosePopup(bool chosen);
    // A popup list of the parameter's entries, centred on the control that asks.
    void OpenListPrompt(IControl* control, PlugParam* param);
    void ResetMouseCapture();
    // The text of a closed value prompt: a value for the parameter, or a control's text.
    void ApplyEnteredText(IControl* control, PlugParam* param, const char* text);

    int FrameRate() const override { return frameRate; }
    int EditorWidth() const override { return width; }
    int EditorHeight() const override { return height; }
    int ControlCount() const { return static_cast<int>(controls.size()); }
    IControl* ControlAt(int index) const;
    IControl* OpenPopup() const { return openPopup; }
    // A popup list was just closed by a press elsewhere: the base press clears this mark
    // instead of opening a prompt.
    bool PopupClosedMark() const { return popupClosedMark; }
    void ClearOpenPopup();
    void SetOpenPopup(IControl* popup);

    // ---- Events from the window host, in client pixels ----
    void MousePressed(int x, int y, const MouseMods& mods);
    void MouseReleased(int x, int y, const MouseMods& mods);
    void MouseDragged(int x, int y, const MouseMods& mods);
    // True when the host should capture the mouse.
    bool MouseDoubleClicked(int x, int y, const MouseMods& mods);
    void MouseWheeled(int x, int y, const MouseMods& mods, int notches);
    // True when hover tracking is on (the host then asks for a leave notice).
    bool MouseHovered(int x, int y, const MouseMods& mods);
    void MouseLeftWindow();
    // The window lost the mouse capture: a drag in progress ends as if released.
    void MouseCaptureLost();
    void KeyPressed(int x, int y, int keyCode);
    // Union of the rectangles of the controls that need paint; false when none does.
    bool CollectDirtyArea(Rect& out);
    bool PaintArea(const Rect& update);
    int ControlIndexAt(int x, int y);

    // ---- Bitmaps (process-wide cache) ----
    BitmapRef LoadBitmap(int resourceId, const char* name, int frameCount);
    BitmapRef FindBitmap(int id);
    // Cuts source at fraction of its width: returns the left piece and turns source into the
    // right one. Both pieces belong to the cache.
    BitmapRef SplitBitmap(BitmapRef& source, float fraction);

    // ---- Drawing into the surface ----
    bool DrawBitmap(const BitmapRef& ref, const Rect& dest, int srcX, int srcY,
                    const BlendSpec* blend);
    bool DrawBitmapFrame(const BitmapRef& ref, const Rect& dest, int frame, const BlendSpec* blend,
                         bool vertical);
    bool DrawRotatedBitmap(const BitmapRef& ref, int centreX, int centreY, double angle,
                           const BlendSpec* blend, float srcX, float srcY);
    bool DrawLine(const Colour& colour, float x1, float y1, float x2, float y2,
                  const BlendSpec* blend, bool antialias);
    bool DrawRoundRect(const Colour& colour, const Rect& r, int radius, const BlendSpec* blend,
                       bool antialias);
    // corners: 4 all, 2 the top ones, -2 the bottom ones.
    bool FillRoundRect(const Colour& colour, const Rect& r, int radius, int corners,
                       const BlendSpec* blend, bool antialias);
    bool FillRect(const Colour& colour, const Rect& r, const BlendSpec* blend);
    bool DrawText(TextStyle& style, const char* text, const Rect& r);

    RasterSysBitmap* Surface() const { return surface; }

    // ---- Virtual operations, in slot order; the window host supplies the window ----
    virtual bool PresentArea(const Rect& area) = 0;
    virtual void SetEditorSize(int w, int h);
    bool IsWindowOpen() override { return WindowHandle() != nullptr; }
    virtual void EditTextInPlace(IControl* control) = 0;
    virtual void PromptParamValue(IControl* control, PlugParam* param, bool compact) = 0;
    virtual void HostProgramFolder(std::string& out) = 0;
    virtual void PluginFolder(std::string& out) = 0;
    virtual void ChooseFile(std::string& inOut, int mode, const char* initialDir,
                            const char* extensions) = 0;
    virtual bool ChooseColour(Colour& inOut, const char* title) = 0;
    virtual bool OpenUrl(const char* url, const char* caption, const char* confirmText,
                         const char* errorText) = 0;
    int HandleHostWheel(float) override { return 0; }
    void StartEditEndCountdown(int ticks) override = 0;
    void CancelEditEndCountdown() override = 0;
    virtual int SpareHook() { return 0; }
    void* OpenEditorWindow(void* parent) override = 0;
    void CloseEditorWindow() override = 0;
    void* WindowHandle() override = 0;
    ~IGraphics() override;
    virtual void HideTooltip() = 0;
    virtual RasterBitmap* LoadBitmapResource(int id, const char* name) = 0;

    // ---- Fields ----
    TextStyle popupText;
    Colour popupFillColour{245, 50, 50, 50};
    Colour popupLineColour{75, 200, 200, 200};
    bool hoverTracking = false;
    int32_t hoverIndex = -1;
    IEffectBase* plugin;
    Rect paintArea;
    Rect alwaysRepaintRect;
    int32_t width;
    int32_t height;
    int32_t frameRate;
    int32_t nextSplitId = -1; // the id of the left piece this editor split last
    int32_t captureIndex = -1;
    bool tooltipsOn = false;
    int32_t mouseX = 0;
    int32_t mouseY = 0;

private:
    void BeginEdit(int paramIndex);
    void EndEdit(int paramIndex);
    // Fixes the capture and hover indices after the entry at index left the list.
    void ForgetIndex(int index);
    int IndexOf(const IControl* control) const;

    IControl* openPopup = nullptr;
    bool popupClosedMark = false;
    std::vector<IControl*> controls; // index 0 is the background; later entries lie above
    RasterSysBitmap* surface = nullptr;
    RasterMemBitmap* scratch = nullptr;
};

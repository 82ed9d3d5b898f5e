/*
 * Keeps the editor's ordered control list and routes window events to it. A press captures the
 * control under the pointer and wraps the gesture in a begin/end edit on the plug-in; drags and
 * the release then go to that control. captureIndex and hoverIndex are list positions, so
 * inserting a background or removing a control shifts or clears them. Host values reach bound
 * controls through ShowParamValue, and text from a value prompt comes back through
 * ApplyEnteredText. A paint pass clears the marks of the controls it covers, paints them into the
 * off-screen surface and hands the area to the window host.
 */
#include "graphics/IGraphics.h"

#include "framework/IEffectBase.h"
#include "framework/PlugParam.h"
#include "graphics/IBitmapControl.h"
#include "graphics/ITextControl.h"
#include "graphics/PromptPopup.h"
#include "raster/RasterDraw.h"
#include "raster/RasterSysBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

namespace {

// Guards a change of the control list against a host thread walking it under pluginLock.
class ListGuard {
public:
    explicit ListGuard(IEffectBase* plugin) : plugin(plugin) {
        if (plugin) {
            plugin->pluginLock.lock();
        }
    }
    ~ListGuard() {
        if (plugin) {
            plugin->pluginLock.unlock();
        }
    }
    ListGuard(const ListGuard&) = delete;
    ListGuard& operator=(const ListGuard&) = delete;

private:
    IEffectBase* plugin;
};

} // namespace

// A frame rate of zero or less falls back to 24.
IGraphics::IGraphics(IEffectBase* plugin, int width, int height, int frameRate)
    : popupText(MakeTextStyle("Arial", 15, Colour{200, 255, 255, 255})), plugin(plugin),
      width(width), height(height), frameRate(frameRate <= 0 ? 24 : frameRate) {}

IGraphics::~IGraphics() {
    // Controls are deleted from the top of the list down, so the background goes last.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        delete *it;
    }
    controls.clear();
    delete surface;
    delete scratch;
}

// ---- Layout and parameter binding ----

int IGraphics::AttachControl(IControl* control) {
    if (control == nullptr) {
        return -1;
    }
    // Only the push is locked, after the control has been linked to this editor.
    ListGuard guard(plugin);
    control->graphics = this;
    controls.push_back(control);
    return static_cast<int>(controls.size()) - 1;
}

void IGraphics::AttachBackground(int resourceId, const char* name) {
    // Loaded as a single frame, so the whole image is drawn.
    const BitmapRef image = LoadBitmap(resourceId, name, 1);
    auto* background =
        new IBitmapControl(plugin, Rect{0, 0, image.width, image.height}, -1, image, true);
    background->blend = BlendSpec{1, 1.0f};
    background->graphics = this;
    ListGuard guard(plugin);
    // At index 0 it is painted first and found last by hit tests.
    controls.insert(controls.begin(), background);
    // Everything the indices pointed at moved up one place.
    if (captureIndex >= 0) {
        ++captureIndex;
    }
    if (hoverIndex >= 0) {
        ++hoverIndex;
    }
}

void IGraphics::RemoveControl(IControl* control) {
    const int index = IndexOf(control);
    if (index < 0) {
        return;
    }
    {
        ListGuard guard(plugin);
        // Only the erase is locked; the indices are fixed afterwards.
        controls.erase(controls.begin() + index);
    }
    ForgetIndex(index);
}

void IGraphics::ForgetIndex(int index) {
    // Example: with capture at 5, removing index 3 makes it 4, removing 5 clears it to -1, and
    // removing 7 leaves it.
    for (int32_t* i : {&captureIndex, &hoverIndex}) {
        if (*i == index) {
            *i = -1;
        } else if (*i > index) {
            --*i;
        }
    }
}

int IGraphics::IndexOf(const IControl* control) const {
    const auto it = std::find(controls.begin(), controls.end(), control);
    return it == controls.end() ? -1 : static_cast<int>(it - controls.begin());
}

IControl* IGraphics::ControlAt(int index) const {
    return index >= 0 && index < ControlCount() ? controls[index] : nullptr;
}

void IGraphics::ShowParamValue(int paramIndex, double value, bool normalised) {
    if (!normalised) {
        const PlugParam* param = plugin ? plugin->ParamAt(paramIndex) : nullptr;
        if (param == nullptr) {
            return;
        }
        // A plain value goes through the parameter's own normalisation; an unknown parameter drops
        // the call.
        value = param->ToNormalized(value);
    }
    if (std::isnan(value)) {
        return;
    }
    // Every control bound to the parameter gets the value, not only the first.
    for (IControl* control : controls) {
        if (control->paramIndex == paramIndex) {
            control->TakeHostValue(value);
        }
    }
}

void IGraphics::ApplyValueAsUser(int paramIndex, double normalised) {
    for (IControl* control : controls) {
        if (control->paramIndex == paramIndex) {
            control->TakeUserValue(normalised);
        }
    }
}

void IGraphics::PrepareDrawing() {
    if (surface == nullptr) {
        // The surface is made once, at the editor size, and filled once before any control paints
        // into it.
        surface = new RasterSysBitmap(width, height);
        RasterFillRect(surface, 0, 0, width, height, 0xFF000000u, 1.0f, BlendCopy);
    }
    if (scratch == nullptr) {
        scratch = new RasterMemBitmap(0, 0, 4);
    }
}

void IGraphics::MarkBackgroundChanged() {
    if (!controls.empty()) {
        // Marks only index 0, which is the background once AttachBackground has run.
        controls[0]->MarkChanged(false);
    }
}

void IGraphics::ClearOpenPopup() {
    openPopup = nullptr;
    popupClosedMark = false;
}

void IGraphics::SetOpenPopup(IControl* popup) {
    openPopup = popup;
    popupClosedMark = false;
}

void IGraphics::ClosePopup(bool chosen) {
    IControl* popup = openPopup;
    if (popup == nullptr) {
        return;
    }
    // A popup dismissed without a choice tells its owner with an empty text and index -1.
    if (!chosen && popup->ownerControl != nullptr) {
        popup->ownerControl->TakePopupChoice("", -1);
    }
    // The popup leaves the list before it is deleted, and the closed mark is set only when nothing
    // was chosen.
    RemoveControl(popup);
    openPopup = nullptr;
    popupClosedMark = !chosen;
    delete popup;
    // The background is marked so it is redrawn on the next pass.
    MarkBackgroundChanged();
}

void IGraphics::ResetMouseCapture() {
    captureIndex = -1;
    mouseX = mouseY = -1;
}

void IGraphics::OpenListPrompt(IControl* control, PlugParam* param) {
    if (control == nullptr || param == nullptr) {
        return;
    }
    const Rect& r = control->drawRect;
    // Created at the control's top-left corner, then moved by CentrePopupOnSelf once all entries
    // are added.
    auto* popup =
        new PromptPopup(plugin, r.L, r.T, 70, popupText, popupFillColour, popupLineColour);
    AttachControl(popup);
    SetOpenPopup(popup);
    popup->SetHidden(true);
    for (const PlugParam::ValueText& entry : param->valueTexts) {
        popup->AddItem(entry.text);
    }
    control->CentrePopupOnSelf(popup);
    popup->Open(control->paramIndex, control);
}

void IGraphics::ApplyEnteredText(IControl* control, PlugParam* param, const char* text) {
    if (control == nullptr || IndexOf(control) < 0) {
        return;
    }
    if (param == nullptr) {
        if (auto* textControl = dynamic_cast<ITextControl*>(control)) {
            textControl->SetText(text);
        }
        return;
    }
    // A text that is neither an entry nor a finite number ("nan", "inf", words) is no
    // value: nothing changes, where reading it as 0 would move the parameter.
    const char* start = text ? text : "";
    int listed = 0;
    const bool isEntry = param->ValueForText(start, &listed);
    char* end = nullptr;
    // strtod is consulted only when the text names no entry.
    const double v = isEntry ? 0.0 : std::strtod(start, &end);
    // Example: "12abc" reads as 12 and is used; "abc" leaves end at start and is ignored.
    if (!isEntry && (end == start || !std::isfinite(v))) {
        return;
    }
    const double plain = isEntry ? listed : v;
    // The value is clamped in plain units, normalised and applied inside its own begin/end pair,
    // so the plug-in sees one complete edit.
    BeginEdit(control->paramIndex);
    control->TakeUserValue(param->ToNormalized(param->Clamped(plain)));
    EndEdit(control->paramIndex);
}

void IGraphics::BeginEdit(int paramIndex) {
    if (paramIndex >= 0 && plugin != nullptr) {
        plugin->BeginParamEdit(paramIndex);
    }
}

void IGraphics::EndEdit(int paramIndex) {
    if (paramIndex >= 0 && plugin != nullptr) {
        plugin->EndParamEdit(paramIndex);
    }
}

// The surface follows the editor's size, so nothing drawn at the new size is cut off.
void IGraphics::SetEditorSize(int w, int h) {
    width = w;
    height = h;
    if (surface != nullptr) {
        surface->Resize(w, h);
    }
    if (plugin != nullptr) {
        plugin->ResizeEditor(w, h);
    }
}

// ---- Events ----

int IGraphics::ControlIndexAt(int x, int y) {
    // While the mouse is captured, every event goes to the captured control wherever the pointer
    // is.
    if (captureIndex >= 0) {
        return captureIndex;
    }
    // The search runs from the top of the list down, so the control drawn last wins; hidden and
    // dimmed ones are passed over.
    for (int i = ControlCount() - 1; i >= 0; --i) {
        IControl* c = controls[i];
        if (!c->hidden && !c->dimmed && c->ContainsPoint(x, y)) {
            return i;
        }
    }
    return -1;
}

// A press while another button already holds a control starts nothing: the drag in
// progress keeps its edit, which the next release ends.
void IGraphics::MousePressed(int x, int y, const MouseMods& mods) {
    if (captureIndex >= 0) {
        return;
    }
    // Cleared first, so a press on empty space leaves no stale position.
    mouseX = mouseY = -1;
    const int i = ControlIndexAt(x, y);
    if (i < 0) {
        return;
    }
    captureIndex = i;
    mouseX = x;
    mouseY = y;
    IControl* control = controls[i];
    // A press outside the open popup and its items closes it without a choice; the removal shifts
    // the list, so the index is looked up again.
    if (openPopup != nullptr && openPopup != control && control->ownerControl != openPopup) {
        ClosePopup(false);
        captureIndex = IndexOf(control);
    }
    // The edit begins before HandlePress, so any value the press sets falls inside it.
    BeginEdit(control->paramIndex);
    control->HandlePress(x, y, &mods);
}

// Only a press starts what a release ends: a release with nothing captured does nothing.
void IGraphics::MouseReleased(int x, int y, const MouseMods& mods) {
    const int i = captureIndex;
    ResetMouseCapture();
    IControl* control = ControlAt(i);
    if (control == nullptr) {
        return;
    }
    // Read before HandleRelease, so EndEdit pairs with the parameter the press began, even if the
    // handler changes it.
    const int paramIndex = control->paramIndex;
    control->HandleRelease(x, y, &mods);
    EndEdit(paramIndex);
}

void IGraphics::MouseCaptureLost() {
    if (captureIndex >= 0) {
        // Replays a release at the last known position, with no modifiers.
        MouseReleased(mouseX, mouseY, MouseMods{});
    }
}

void IGraphics::MouseDragged(int x, int y, const MouseMods& mods) {
    IControl* control = ControlAt(captureIndex);
    // Deltas are taken from the last delivered position: a move from (10,10) to (13,8) gives dx 3,
    // dy -2.
    if (control == nullptr || (x == mouseX && y == mouseY)) {
        return;
    }
    const int dx = x - mouseX;
    const int dy = y - mouseY;
    mouseX = x;
    mouseY = y;
    control->HandleDrag(x, y, dx, dy, &mods);
}

// A double click handled as such is a whole edit; one delivered as a press captures the
// mouse, and its release ends the edit.
bool IGraphics::MouseDoubleClicked(int x, int y, const MouseMods& mods) {
    if (captureIndex >= 0) {
        return false;
    }
    mouseX = mouseY = -1;
    const int i = ControlIndexAt(x, y);
    if (i < 0) {
        return false;
    }
    IControl* control = controls[i];
    const int paramIndex = control->paramIndex;
    BeginEdit(paramIndex);
    // Handled as a double click: the edit ends at once and the host is not asked to capture.
    if (!control->doubleClickAsPress) {
        control->HandleDoubleClick(x, y, &mods);
        EndEdit(paramIndex);
        return false;
    }
    // Delivered as a press: the control is captured as in MousePressed, and the edit stays open
    // until the release.
    captureIndex = i;
    mouseX = x;
    mouseY = y;
    control->HandlePress(x, y, &mods);
    return true;
}

// A turn of less than one notch changes nothing. The gesture's end waits for the countdown,
// so a burst of notches is one edit.
void IGraphics::MouseWheeled(int x, int y, const MouseMods& mods, int notches) {
    if (notches == 0) {
        return;
    }
    const int i = ControlIndexAt(x, y);
    if (i < 0) {
        return;
    }
    IControl* control = controls[i];
    const int paramIndex = control->paramIndex;
    if (paramIndex >= 0 && plugin != nullptr) {
        plugin->BeginWheelEdit(paramIndex);
    }
    control->HandleWheel(x, y, &mods, notches);
    if (paramIndex >= 0 && plugin != nullptr) {
        plugin->BeginDelayedEditEnd(paramIndex);
    }
}

bool IGraphics::MouseHovered(int x, int y, const MouseMods& mods) {
    if (!hoverTracking) {
        return false;
    }
    const int i = ControlIndexAt(x, y);
    if (i < 0) {
        // Over empty space the previous hover is kept and no end notice is sent.
        return true;
    }
    mouseX = x;
    mouseY = y;
    IControl* control = controls[i];
    control->HandleHover(x, y, &mods);
    if (control->paramIndex >= 0 && plugin != nullptr) {
        plugin->NotifyParamHovered(control->paramIndex);
    }
    // The previous control's end notice comes after the new control's hover.
    if (hoverIndex >= 0 && hoverIndex != i) {
        if (IControl* previous = ControlAt(hoverIndex)) {
            previous->HandleHoverEnd();
        }
    }
    hoverIndex = i;
    return true;
}

void IGraphics::MouseLeftWindow() {
    // Every control gets an end notice, not only the hovered one.
    for (IControl* control : controls) {
        control->HandleHoverEnd();
    }
    hoverIndex = -1;
}

void IGraphics::KeyPressed(int x, int y, int keyCode) {
    const int i = ControlIndexAt(x, y);
    if (i >= 0) {
        controls[i]->HandleKey(x, y, keyCode);
    }
}

// ---- Paint cycle ----

bool IGraphics::CollectDirtyArea(Rect& out) {
    bool any = false;
    // out is widened, not reset, so the caller's starting rectangle stays in the union.
    for (IControl* control : controls) {
        if (control->NeedsPaint()) {
            out = UnionRects(out, control->drawRect);
            any = true;
        }
    }
    return any;
}

// A control's marks are cleared just before it paints, and only for the controls this pass
// covers: a mark set during the pass (by another control's paint, or by another thread) is
// painted on the next tick instead of being wiped out.
bool IGraphics::PaintArea(const Rect& update) {
    paintArea = update;
    for (IControl* control : controls) {
        const Rect& r = control->drawRect;
        if (r.IsEmpty()) {
            control->ClearPaintFlag(); // nothing to paint, ever
            continue;
        }
        if (!RectsIntersect(update, r)) {
            continue;
        }
        control->ClearPaintFlag();
        // A hidden control still has its marks cleared, so it is not asked again.
        if (!control->hidden && surface != nullptr) {
            control->Paint(this);
        }
    }
    // The window host shows the updated part of the surface.
    return PresentArea(update);
}

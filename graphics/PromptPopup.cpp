/*
 * A pop-up list of choices for a parameter, laid out in columns and rows, with a scroll bar once
 * the rows outnumber the visible ones. AddItem widens the cells to fit and resizes the control.
 * Open marks the entry matching the parameter and scrolls to it. Scrolling is stored as a thumb
 * pixel offset, which FirstVisibleRow turns into rows for ItemAt, Paint and hover. A left press on
 * an item reports the choice and closes the list, while a right press only dismisses it.
 */
#include "graphics/PromptPopup.h"

#include "framework/IEffectBase.h"
#include "framework/Rounding.h"
#include "framework/TextCopy.h"
#include "graphics/IGraphics.h"

#include <algorithm>
#include <cstring>

PromptPopup::PromptPopup(IEffectBase* plugin, int x, int y, int width, const TextStyle& style,
                         const Colour& fill, const Colour& line, int columns)
    : IControl(plugin, Rect{x, y, x + width, y + 30}), style(style), fillColour(fill),
      lineColour(line), columns(std::max(1, columns)),
      textSize(std::max(1, style.size - 1)), // the height a font of that size draws
      rowHeight(textSize + 6), itemWidth(std::max(0, width - margin)) {
    noValuePrompt = true;
}

void PromptPopup::AddItem(const char* text) {
    Item item{};
    CopyText(item.text, sizeof item.text, text);
    items.push_back(item);
    const int chars = static_cast<int>(std::strlen(item.text));
    // Each character is counted as max(5, textSize-8) pixels, plus two margins and 20. With a
    // textSize of 13, ten characters take 50 pixels before the margins.
    itemWidth = std::max(itemWidth, chars * std::max(5, textSize - 8) + 2 * margin + 20);
    const int n = ItemCount();
    // visibleRows grows by one at each of these counts and stops growing after 40 items.
    if (n == 10 || n == 20 || n == 30 || n == 40) {
        ++visibleRows;
    }
    Resize();
}

void PromptPopup::Resize() {
    int w = columns * itemWidth + margin;
    if (HasScrollBar()) {
        w += scrollBarWidth + scrollBarGap;
    }
    const int h = std::min(RowCount(), visibleRows) * rowHeight;
    for (Rect* r : {&drawRect, &hitRect}) {
        r->R = r->L + w;
        r->B = r->T + h;
    }
}

int PromptPopup::ThumbLength() const {
    const int n = RowCount();
    const double r = rowHeight;
    const int v = visibleRows;
    // The thumb shrinks linearly from the full visible height at n = v to 1.5 rows at n = 4v. For
    // example, rowHeight 20, v = 10 and n = 25 give 200 + (30-200)*15/30 = 115.
    if (n > 4 * v) {
        return static_cast<int>(1.5 * r);
    }
    return static_cast<int>(v * r + (1.5 * r - v * r) * (n - v) / (3.0 * v));
}

int PromptPopup::FirstVisibleRow() const {
    const int hiddenRows = RowCount() - visibleRows;
    const int travel = TrackLength() - ThumbLength();
    if (hiddenRows <= 0 || travel <= 0) {
        return 0;
    }
    // For example, a thumb at 40 of 80 pixels of travel, with 6 hidden rows, scrolls by 3 rows.
    return RoundHalfAway(static_cast<double>(thumbPos) * hiddenRows / travel);
}

void PromptPopup::MoveThumb(int position) {
    const int travel = std::max(0, TrackLength() - ThumbLength());
    const int moved = std::min(std::max(position, 0), travel);
    if (moved != thumbPos) {
        thumbPos = moved;
        MarkChanged(false);
    }
}

bool PromptPopup::OnScrollBar(int x) const {
    // The whole strip from the scroll bar's left edge to the right edge, including the gap, counts
    // as the scroll bar, at any y.
    return HasScrollBar() && x >= drawRect.R - scrollBarWidth - scrollBarGap;
}

int PromptPopup::ItemAt(int x, int y) const {
    if (OnScrollBar(x) || itemWidth <= 0 || rowHeight <= 0) {
        return -1;
    }
    const int lx = x - drawRect.L;
    const int ly = y - drawRect.T;
    if (lx < 0 || ly < 0 || ly >= drawRect.Height()) {
        return -1;
    }
    // Items fill rows left to right. With itemWidth 100, 2 columns, rowHeight 20 and first visible
    // row 2, the point (150, 10) gives column 1, row 2, item 5. Points right of the last column
    // count as that column.
    const int column = std::min(lx / itemWidth, columns - 1);
    const int row = ly / rowHeight + FirstVisibleRow();
    const int i = row * columns + column;
    return i < ItemCount() ? i : -1;
}

void PromptPopup::Open(int paramIndex, IControl* owner) {
    choiceParam = paramIndex;
    ownerControl = owner;
    const PlugParam* param = plugin ? plugin->ParamAt(paramIndex) : nullptr;
    // The parameter's value, rounded, is taken as an item index. Without a parameter, or when the
    // index is out of range, no entry is current.
    currentItem = param ? RoundHalfAway(param->Value()) : -1;
    if (currentItem < 0 || currentItem >= ItemCount()) {
        currentItem = -1;
    }
    // Scroll so that the current entry's row is the first visible one, as far as possible.
    const int hiddenRows = RowCount() - visibleRows;
    if (currentItem >= 0 && hiddenRows > 0) {
        // Capping the row at hiddenRows keeps the thumb within its travel.
        const int row = std::min(currentItem / columns, hiddenRows);
        MoveThumb(
            RoundHalfAway(static_cast<double>(row) * (TrackLength() - ThumbLength()) / hiddenRows));
    }
    SetHidden(false);
}

void PromptPopup::HandlePress(int x, int y, const MouseMods* mods) {
    IGraphics* graphics = Graphics();
    if (mods != nullptr && mods->right) {
        // A right press on the list dismisses it; it leaves no mark behind.
        if (graphics != nullptr && graphics->OpenPopup() == this) {
            graphics->ClosePopup(false);
            graphics->ClearOpenPopup();
        }
        return;
    }
    if (OnScrollBar(x)) {
        draggingThumb = true;
        return;
    }
    const int item = ItemAt(x, y);
    if (item >= 0) {
        Choose(item); // deletes this popup
    }
}

void PromptPopup::HandleRelease(int, int, const MouseMods*) {
    draggingThumb = false;
}

void PromptPopup::HandleDrag(int, int, int, int dy, const MouseMods*) {
    if (draggingThumb) {
        MoveThumb(thumbPos + dy);
    }
}

void PromptPopup::HandleWheel(int, int, const MouseMods*, int notches) {
    if (HasScrollBar()) {
        // Each wheel notch moves the thumb three pixels. Positive notches move it toward the top.
        MoveThumb(thumbPos - 3 * notches);
    }
}

void PromptPopup::HandleHover(int x, int y, const MouseMods*) {
    const int item = ItemAt(x, y);
    if (item != hoveredItem) {
        hoveredItem = item;
        MarkChanged(false);
    }
}

void PromptPopup::HandleHoverEnd() {
    if (hoveredItem != -1) {
        hoveredItem = -1;
        MarkChanged(false);
    }
}

// Reports the choice to the control that opened the list, then closes it. Closing deletes
// this popup, so nothing of it is touched afterwards.
void PromptPopup::Choose(int item) {
    char text[itemChars + 1];
    CopyText(text, sizeof text, items[item].text);
    IControl* owner = ownerControl;
    IGraphics* graphics = Graphics();
    if (owner != nullptr) {
        // The value is set only when the parameter has a value text at this index. That text's
        // value is normalized and applied between begin and end edit calls. The owner hears of the
        // choice in either case.
        PlugParam* param =
            plugin && owner->paramIndex >= 0 ? plugin->ParamAt(choiceParam) : nullptr;
        if (param != nullptr && item < param->ValueTextCount()) {
            plugin->BeginParamEdit(owner->paramIndex);
            owner->TakeUserValue(param->ToNormalized(param->valueTexts[item].value));
            plugin->EndParamEdit(owner->paramIndex);
        }
        owner->TakePopupChoice(text, item);
    }
    if (graphics != nullptr && graphics->OpenPopup() == this) {
        graphics->ClosePopup(true);
    } else {
        SetHidden(true);
    }
}

bool PromptPopup::Paint(IGraphics* graphics) {
    const Rect& r = drawRect;
    const int radius = 4;
    // Only the background and the outline decide the result. Items, dividers and the scroll bar
    // are drawn without checking.
    bool drawn = graphics->FillRoundRect(fillColour, r, radius, 4, nullptr, true);
    const int first = FirstVisibleRow();
    // The loop stops at the last row that holds items, and that row may be only partly filled.
    for (int row = 0; row < std::min(visibleRows, RowCount() - first); ++row) {
        for (int column = 0; column < columns; ++column) {
            const int i = (first + row) * columns + column;
            if (i >= ItemCount()) {
                break;
            }
            const Rect cell{r.L + column * itemWidth + margin / 2, r.T + row * rowHeight,
                            r.L + (column + 1) * itemWidth + margin / 2,
                            r.T + (row + 1) * rowHeight};
            if (i == currentItem || i == hoveredItem) {
                Colour mark = lineColour;
                // The hovered cell is marked twice as opaque as the current one, capped at 255.
                mark.A = i == hoveredItem ? std::min(255, lineColour.A * 2) : lineColour.A;
                graphics->FillRect(mark, Rect{cell.L, cell.T + 1, cell.R, cell.B - 1}, nullptr);
            }
            graphics->DrawText(style, items[i].text,
                               Rect{cell.L + margin, cell.T + 3, cell.R - margin, cell.B});
        }
    }
    for (int column = 1; column < columns; ++column) {
        const float x = static_cast<float>(r.L + column * itemWidth + margin / 2);
        graphics->DrawLine(lineColour, x, static_cast<float>(r.T + 2), x,
                           static_cast<float>(r.B - 3), nullptr, false);
    }
    if (HasScrollBar()) {
        const int left = r.R - scrollBarWidth - scrollBarGap;
        graphics->FillRect(lineColour, Rect{left, r.T + 2, left + scrollBarWidth, r.B - 2},
                           nullptr);
        Colour thumb = lineColour;
        thumb.A = std::min(255, lineColour.A * 3);
        // thumbPos is measured from the control's top, so the thumb spans from there to
        // ThumbLength below.
        const int top = r.T + thumbPos;
        graphics->FillRoundRect(thumb, Rect{left, top, left + scrollBarWidth, top + ThumbLength()},
                                3, 4, nullptr, true);
    }
    drawn = graphics->DrawRoundRect(lineColour, r, radius, nullptr, true) && drawn;
    return drawn;
}

#pragma once

#include "graphics/IControl.h"

#include <vector>

// A list of texts shown over the editor, from which the user picks one. The graphics core's
// value prompt opens it for a parameter with value texts; choosing an entry edits the
// parameter through the control that opened it, and the popup closes (and is deleted).
class PromptPopup : public IControl {
public:
    static constexpr int itemChars = 32;
    static constexpr int margin = 4;
    static constexpr int scrollBarWidth = 9;
    static constexpr int scrollBarGap = 2;

    PromptPopup(IEffectBase* plugin, int x, int y, int width, const TextStyle& style,
                const Colour& fill, const Colour& line, int columns = 1);

    void AddItem(const char* text);
    // Marks the entry of the parameter's current value, scrolls it into view and shows itself.
    void Open(int paramIndex, IControl* owner);

    void HandlePress(int x, int y, const MouseMods* mods) override;
    void HandleRelease(int x, int y, const MouseMods* mods) override;
    void HandleDrag(int x, int y, int dx, int dy, const MouseMods* mods) override;
    void HandleWheel(int x, int y, const MouseMods* mods, int notches) override;
    void HandleHover(int x, int y, const MouseMods* mods) override;
    void HandleHoverEnd() override;
    bool Paint(IGraphics* graphics) override;

    int ItemCount() const { return static_cast<int>(items.size()); }
    const char* ItemText(int i) const { return items[i].text; }
    int CurrentItem() const { return currentItem; }
    int HoveredItem() const { return hoveredItem; }
    int VisibleRows() const { return visibleRows; }
    int RowHeight() const { return rowHeight; }
    bool HasScrollBar() const { return ItemCount() > columns * visibleRows; }
    int ThumbLength() const;
    int ThumbPosition() const { return thumbPos; }
    // The item under (x, y), -1 none.
    int ItemAt(int x, int y) const;
    int FirstVisibleRow() const;

    TextStyle style;
    Colour fillColour;
    Colour lineColour;

private:
    struct Item {
        char text[itemChars + 1];
    };

    void Resize();
    int RowCount() const { return (ItemCount() + columns - 1) / columns; }
    int TrackLength() const { return visibleRows * rowHeight; }
    void MoveThumb(int position);
    bool OnScrollBar(int x) const;
    void Choose(int item);

    std::vector<Item> items;
    int columns;
    int textSize;
    int rowHeight;
    int itemWidth;
    int visibleRows = 5;
    int currentItem = -1;
    int hoveredItem = -1;
    int thumbPos = 0; // pixels from the top of the track
    int choiceParam = -1;
    bool draggingThumb = false;
};

/// @file
/// The base of everything the toolkit draws: geometry in cells, a colour attribute, the visible
/// and focused flags and an own Border.
#pragma once

#include <zavlin/components/border.h>
#include <zavlin/components/input_event.h>
#include <zavlin/components/rect.h>
#include <zavlin/components/thread_rule.h>
#include <zavlin/screen/style.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace Zavlin {

class ScreenBuffer;

/// The abstract base of windows and controls. Geometry is in cells: `x` is the column, `y` the row,
/// both from 0.
class Component {
  public:
    /// A component at (0, 0), size 0, hidden, with a disabled border of blanks.
    Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    /// Releases the border; nothing else (a window never deletes its controls).
    virtual ~Component();
    /// Paints the component into the screen's grid.
    virtual void Draw(ScreenBuffer* screen) = 0;
    /// Reacts to one key, a virtual-key code: 9 Tab, 13 Enter, 32 Space, 8 Backspace, 27 Escape, 37
    /// Left, 38 Up, 39 Right, 40 Down.
    virtual void HandleKey(short key) = 0;
    /// The one way input reaches a component: every key (the nine included, with its modifiers
    /// and the text it types), the mouse, a resize, a paste. True when the event was used. The
    /// default hands the nine keys, with Shift or none, to HandleKey as their code alone (Tab
    /// excepted, which is the window's) and uses nothing else, so a component that overrides
    /// only HandleKey goes on working as it did. A component that overrides this sees Shift+Down
    /// as Down with Shift, and a typed letter with its text.
    virtual bool HandleEvent(const InputEvent& event);

    /// Sets the column and the row (for a control: inside its window, from the frame's corner).
    void SetPosition(uint32_t x, uint32_t y);
    /// Sets the size: rows first, then columns.
    void SetSize(uint32_t height, uint32_t width);
    /// Sets the column.
    void SetX(uint32_t value) {
        CheckToolkitThread("Component::SetX");
        x = value;
    }
    /// Sets the row.
    void SetY(uint32_t value) {
        CheckToolkitThread("Component::SetY");
        y = value;
    }
    /// Sets the number of rows.
    void SetHeight(uint32_t value) {
        CheckToolkitThread("Component::SetHeight");
        height = value;
    }
    /// Sets the number of columns.
    void SetWidth(uint32_t value) {
        CheckToolkitThread("Component::SetWidth");
        width = value;
    }
    /// The column.
    uint32_t& GetX() { return x; }
    /// The row.
    uint32_t& GetY() { return y; }
    /// The number of rows.
    uint32_t& GetHeight() { return height; }
    /// The number of columns.
    uint32_t& GetWidth() { return width; }
    /// The position and size as one value (read without a copy of the fields' references).
    Rect GetRect() const { return {x, y, width, height}; }
    /// Sets the position and the size at once.
    void SetRect(const Rect& r) {
        x = r.x;
        y = r.y;
        width = r.width;
        height = r.height;
    }

    /// Sets the colour attribute (see <zavlin/screen/colors.h>: Attribute(foreground, background)).
    void SetColor(uint16_t attribute) {
        CheckToolkitThread("Component::SetColor");
        color = attribute;
        colorSet = true;
    }
    /// Adds the two values: the background comes already in the high nibble.
    void SetColor(uint16_t background, uint16_t foreground);
    /// The colour attribute.
    uint16_t& GetColor() { return color; }
    /// Draws the component in `style`, as SetColor does with an attribute: a style that is
    /// exactly an attribute of the sixteen colours (Style::AsAttribute) sets that attribute, any
    /// other the attribute that stands for it in the StyleTable, which every colour setter takes
    /// (SetSelectionColor(StyleTable::AttributeOf(style)) and the like).
    void SetStyle(const Style& style);
    /// The style the component is drawn in (its attribute's, see StyleTable::StyleOf).
    Style GetStyle() const;

    /// Shows or hides the component (a window: use Show and Close instead).
    void SetVisible(bool value) {
        CheckToolkitThread("Component::SetVisible");
        visible = value;
    }
    /// For a control: it is drawn; for a window: it is shown and its loop runs.
    bool IsVisible() const { return visible; }
    /// Sets the focus flag (the window and the menus manage it).
    void SetFocused(bool value) {
        CheckToolkitThread("Component::SetFocused");
        focused = value;
    }
    /// For a control: it has the keyboard focus; for a window: it is the active one.
    bool IsFocused() const { return focused; }

    /// Loads the frame glyphs of a style: 0 none, 1 single line, 2 double line.
    void SetBorderStyle(BorderStyle style);
    /// The frame glyphs.
    const Border& GetBorder() const { return *border; }

  protected:
    /// Column.
    uint32_t x = 0;
    /// Row.
    uint32_t y = 0;
    /// Rows.
    uint32_t height = 0;
    /// Columns.
    uint32_t width = 0;
    /// Drawn (control) or shown (window). Atomic, like `focused`, because a window's flags may be
    /// changed from outside its loop thread (Close from another thread hands the active flag over
    /// while the loop reads both).
    std::atomic<bool> visible = false;
    /// Has the focus (control) or is active (window).
    std::atomic<bool> focused = false;
    /// The colour attribute.
    uint16_t color = 0;
    /// Whether SetColor was called (a control that a layout placed takes its window's colour
    /// until then).
    bool colorSet = false;
    /// The component's own frame glyphs.
    std::unique_ptr<Border> border;
};

}  // namespace Zavlin

/// @file
/// Anything placed inside a window. Its coordinates are relative to the window's top-left frame
/// cell; the window sets `window` before every Draw.
#pragma once

#include <zavlin/components/box.h>
#include <zavlin/components/component.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin {

class Window;
class Control;

/// A cell in a window's frame of reference (its top-left frame cell is (0, 0)): where a control's
/// caret stands.
struct CaretCell {
    /// Column.
    uint32_t x = 0;
    /// Row.
    uint32_t y = 0;
    /// Both the same.
    constexpr bool operator==(const CaretCell&) const = default;
};

/// The cells k of a run, from `first` up to but not including `end`, that may be drawn.
struct CellRun {
    /// The first cell that may be drawn.
    uint32_t first = 0;
    /// The cell after the last one that may be drawn; no cell when it is not past `first`.
    uint32_t end = 0;
    /// Whether cell k may be drawn.
    bool Contains(uint64_t k) const { return k >= first && k < end; }
};

/// Something that lists controls without owning them: a window its controls, a menu or a menu bar
/// its items, a menu item its sub-menu. A control destroyed while it is listed tells each of its
/// holders, and a holder destroyed first tells its controls, so that neither side is left with a
/// pointer to freed memory, whichever is deleted first (a button may delete itself in its own
/// handler).
class ControlHolder {
  public:
    /// `control` is being destroyed (only its Control part is left): drop every pointer to it.
    virtual void ForgetControl(Control* control) = 0;

  protected:
    ControlHolder() = default;
    ~ControlHolder() = default;
    ControlHolder(const ControlHolder&) = delete;
    ControlHolder& operator=(const ControlHolder&) = delete;

    /// Called by the holder when it starts listing `control`.
    void Hold(Control* control);
    /// Called by the holder when it stops listing `control`.
    void Release(Control* control);
};

/// Anything placed inside a window: its coordinates are relative to the window's top-left frame
/// cell, and it draws in `focusColor` while it has the focus.
class Control : public Component {
  public:
    /// A visible, unfocused control, white on dark grey (0x8F), bright red on yellow (0xEC) when
    /// focused.
    Control();
    /// Takes the control out of every window, menu and menu bar that still lists it; never
    /// deletes its window.
    ~Control() override;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    /// Sets the window the control draws into (the window does it before every Draw). The window
    /// clears it when it is destroyed, so it never names a window that is gone.
    void SetWindow(Window* value);
    /// The window the control was last drawn into, or null.
    Window* GetWindow() const { return window; }
    /// Sets the attribute used while the control has the focus.
    void SetFocusColor(uint16_t attribute) {
        CheckToolkitThread("Control::SetFocusColor");
        focusColor = attribute;
    }
    /// Sets the focus attribute from the background (already in the high nibble, e.g. 0x90) plus
    /// the foreground.
    void SetFocusColor(uint16_t background, uint16_t foreground);
    /// The attribute used while the control has the focus.
    uint16_t GetFocusColor() const { return focusColor; }
    /// Draws the control in `style` while it has the focus (see Component::SetStyle).
    void SetFocusStyle(const Style& style);
    /// The style used while the control has the focus.
    Style GetFocusStyle() const;
    /// Enables or disables the control. A disabled control is drawn in the disabled colour,
    /// ignores keys and clicks, and Tab, Shift+Tab, hotkeys and the mouse pass over it; one that
    /// has the focus when it is disabled passes it on by the Tab rules, as a hidden one does.
    void SetEnabled(bool value) {
        CheckToolkitThread("Control::SetEnabled");
        enabled = value;
        if (!value) WhenDisabled();
    }
    /// Whether the control takes input.
    bool IsEnabled() const { return enabled; }
    /// Sets the attribute a disabled control is drawn in (by default grey on dark grey, 0x87).
    void SetDisabledColor(uint16_t attribute) {
        CheckToolkitThread("Control::SetDisabledColor");
        disabledColor = attribute;
    }
    /// The attribute a disabled control is drawn in.
    uint16_t GetDisabledColor() const { return disabledColor; }
    /// Draws the control in `style` while it is disabled (see Component::SetStyle).
    void SetDisabledStyle(const Style& style);
    /// The style a disabled control is drawn in.
    Style GetDisabledStyle() const;
    /// Whether the control may have the focus now: visible, enabled and a Tab stop.
    bool TakesFocus() const { return visible && enabled && IsTabStop(); }

    /// Tab rules, asked by the window. Before Tab moves the focus away from this control: false
    /// keeps the focus here. Every control lets it go unless its class says otherwise.
    virtual bool ReleaseFocusOnTab() { return true; }
    /// Whether Tab stops at this control when it comes to the front.
    virtual bool IsTabStop() const { return true; }

    /// Whether the control takes typed text now (an edit box being edited): the window's loop
    /// then goes on at once while typed input waits, and a click on the window's own cells ends
    /// the edit. The text comes, like every key, through HandleEvent.
    virtual bool TakesTypedInput() const { return false; }
    /// Whether text typed or pasted while the control has the focus is secret (a masked edit
    /// box): a recording of the session keeps only its length.
    virtual bool HidesTypedText() const { return false; }
    /// Whether Ctrl+Z means something to the control while it has the focus (an editor's undo),
    /// so that a terminal gives it as a key instead of suspending the program.
    virtual bool TakesSuspendKey() const { return false; }
    /// Whether Ctrl+C means something to the control now (an editor's copy of its selection),
    /// so that the console gives it as a key instead of ending the program.
    virtual bool TakesInterruptKey() const { return false; }
    /// The focus leaves the control by a click elsewhere or by a program's choice: an edit in
    /// progress ends, its text kept.
    virtual void FinishEditing() {}
    /// A key that the focused control did not use, offered to every control of the window in
    /// turn (a menu bar answers F10 and Alt plus a letter). True when the control used it.
    virtual bool HandleShortcut(const InputEvent& event);
    /// Whether a click on the control reaches it although it takes no focus (a status bar's
    /// items): the focus stays where it is, an edit in progress ends.
    virtual bool TakesClicks() const { return false; }
    /// Whether the control takes every mouse event of its window for now (a menu bar with a menu
    /// open: a click anywhere else closes it).
    virtual bool CapturesMouse() const { return false; }
    /// The size the control would like in a layout (Row, Column, Panel): a label its text's
    /// columns, a button its caption and margins, a list its widest item or its set size. By
    /// default the size it was given.
    virtual Extent GetNaturalSize() const { return {width, height}; }
    /// Whether the control takes the whole width of a column it is laid out in (an edit box, a
    /// list) rather than its natural width (a button, a check box).
    virtual bool FillsWidth() const { return true; }
    /// Whether the control takes the whole height of a row it is laid out in (a list, a panel)
    /// rather than its natural height (a one-row control).
    virtual bool FillsHeight() const { return false; }
    /// Takes the rectangle a layout gives it (window coordinates); a control holding others (a
    /// panel) lays them out inside it.
    virtual void Place(const Rect& area) { SetRect(area); }
    /// The controls laid out inside this one (a panel's), for the window that lists them. A
    /// control that holds others is a box (IsBox).
    virtual void ForEachInside(const std::function<void(Control*)>& visit) const { (void)visit; }
    /// Whether the control is a box drawn behind the controls it surrounds (a panel, a plain
    /// layout box), whichever of them has the focus.
    virtual bool IsBox() const { return false; }
    /// Whether the screen cell (x, y) lies on the control, as it was last drawn.
    virtual bool HitTest(int x, int y) const;

    /// The cell a screen reader or a braille display should read the control from, in its
    /// window's frame of reference: the loop puts the console cursor there while the control
    /// has the focus. A button's caption start, a check box's mark, a list's selected row, an
    /// edit box's cursor, a menu bar's open menu's selected item. By default, for controls that
    /// name none (a label, a panel, a text view, a progress bar, and any control that does not
    /// override it), the control's top-left cell, where its first line begins.
    virtual CaretCell GetCaret() const { return {x, y}; }
    /// What the control is, as text for a screen reader: its role, its name and its state, as
    /// in "check box Autosave, checked" or "menu Options, 3 of 5: Item 3". The role and the
    /// state words come in English unless the program gave its own (Application's
    /// GetAccessibleWords). By default the role "control" and the name (GetAccessibleName).
    virtual std::u16string Describe() const;
    /// The name the description gives: the one set by SetAccessibleName, else the text of the
    /// label tied by SetLabel, else the control's own text (a button's caption, a check box's
    /// text), else the text of a label beside it in its window as last drawn: one that ends left
    /// of it on its row, else one that starts in its first column at most two rows above it.
    std::u16string GetAccessibleName() const;
    /// Names the control for a screen reader, whatever its text or label say; empty gives the
    /// label's or the control's own text back.
    void SetAccessibleName(std::u16string name) {
        CheckToolkitThread("Control::SetAccessibleName");
        accessibleName = std::move(name);
    }
    /// The same from UTF-8.
    void SetAccessibleName(std::string_view utf8);
    /// Ties a label to the control: the label's text becomes the control's name (an edit box
    /// after "Name:"). Null unties it; a label destroyed first unties itself.
    void SetLabel(const Control* label);
    /// The label tied to the control, or null.
    const Control* GetLabel() const { return labelTie.label; }
    /// The screen cells the control may draw on: its window's interior (the window's rectangle
    /// less the frame when the window's border is enabled, the whole rectangle when it is not),
    /// within the screen; the whole screen when the control has no window. Nothing of a control
    /// is drawn outside it, so a long text never overwrites the frame or a window beside it.
    ClipRect GetClip(const ScreenBuffer* screen) const;

  protected:
    /// SetEnabled(false) disabled the control: what it has open (a menu) closes, so nothing of a
    /// disabled control goes on taking input. Nothing by default.
    virtual void WhenDisabled() {}
    /// The control's own text as a name (a button's caption); none by default.
    virtual std::u16string OwnName() const { return {}; }
    /// The label that names the control by where it stands (GetAccessibleName), or null.
    const Control* NearbyCaption() const;
    /// `english`, a role or state word, in the program's words (Application's
    /// GetAccessibleWords), or as it is when the control has no window or the program gave none.
    std::u16string Word(std::u16string_view english) const;
    /// "role name, state": the role word, then the name when there is one, then the state after
    /// a comma when there is one.
    std::u16string Compose(std::u16string_view role, std::u16string_view state = {}) const;
    /// Where an entry stands among others, for a description: "3 of 5: text" for the index 2.
    std::u16string Position(uint64_t index, uint64_t count, std::u16string_view text) const;

    /// The screen cell of the control's own (0, 0) frame of reference: the owning window's
    /// top-left corner, or the screen's when the control has no window.
    void GetOrigin(uint32_t& left, uint32_t& top) const;
    /// disabledColor while disabled, else focusColor while focused, color otherwise.
    uint16_t CurrentAttribute() const {
        return !enabled ? disabledColor : focused ? focusColor : color;
    }
    /// The colour of a control at rest: its own, or its window's while a layout placed it and
    /// no colour was set for it, so that labels and bars in a laid-out window share its
    /// background without a SetColor each.
    uint16_t RestingColor() const;
    /// Whether a layout placed the control (an arrangement's pass sets it).
    bool laidOut = false;
    /// Places `child` as a layout does (a box placing what it holds): Place, and laidOut set.
    static void PlaceLaidOut(Control& child, const Rect& area) {
        child.laidOut = true;
        child.Place(area);
    }

    /// How many cells of a run of `count` cells, starting at screen column `column` of screen row
    /// `row` and going right, lie on the screen (coordinates never go left of it). Painting loops
    /// over these only, so a control far larger than the screen, or placed past it, costs no more
    /// than one that fits, and nothing wraps around into sight.
    static uint32_t VisibleCells(const ScreenBuffer* screen, uint64_t column, uint64_t row,
                                 uint64_t count);
    /// Which cells of a run of `count` cells, starting at screen column `column` of screen row
    /// `row` and going right, lie inside the clip (GetClip): the controls paint these only. The
    /// menu bar and the menus, which lie on the frame and over everything, use VisibleCells.
    CellRun VisibleRun(const ScreenBuffer* screen, uint64_t column, uint64_t row,
                       uint64_t count) const;
    /// Paints the cells `visible` of a run of `count` cells from screen column `column` of
    /// `row`: `before` blanks, `text` by display width (whole characters that fit in the rest of
    /// the run; a wide character the run or `visible` cuts in two leaves a blank), then blanks.
    /// `columns`, when the caller knows them, are the columns of the whole of `text`.
    static void DrawTextRun(ScreenBuffer* screen, uint64_t column, uint64_t row, uint64_t count,
                            uint64_t before, std::u16string_view text, uint16_t attribute,
                            CellRun visible, uint64_t columns = UINT64_MAX);

    /// The window the control was last drawn into.
    Window* window = nullptr;
    /// The attribute used while focused.
    uint16_t focusColor = 0;
    /// Takes input.
    bool enabled = true;
    /// The attribute used while disabled.
    uint16_t disabledColor = 0x87;

  private:
    friend class ControlHolder;
    friend class Arrangement;
    std::vector<ControlHolder*> holders;
    std::u16string accessibleName;
    // Holds the tied label as a window holds its controls, so that a label destroyed first
    // unties itself.
    struct LabelTie : ControlHolder {
        const Control* label = nullptr;
        void Tie(const Control* value);
        void ForgetControl(Control* control) override;
        LabelTie() = default;
        LabelTie(const LabelTie&) = delete;
        LabelTie& operator=(const LabelTie&) = delete;
        ~LabelTie() { Tie(nullptr); }
    };
    LabelTie labelTie;
};

}  // namespace Zavlin

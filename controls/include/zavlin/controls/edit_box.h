/// @file
/// A one-row text entry field showing the end of its text that fits its width. Enter opens an
/// edit; the next Draw while the box is focused reads typed characters from the console until
/// Enter is typed, repainting after every change. The Enter that the key poll reports afterwards
/// closes the edit and raises onChange when the text was changed.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>

#include <string>

namespace Zavlin::Controls {

/// A one-row text entry field; Enter opens an edit that reads typed characters until Enter, and
/// onChange is raised when an edit that changed the text closes.
class EditBox : public Control {
  public:
    /// An empty box (give it a size: a box of width 0 draws nothing).
    EditBox();
    /// A box holding `text`.
    explicit EditBox(std::u16string text);
    ~EditBox() override;

    /// The text.
    std::u16string GetText() const { return text; }
    /// Does not count as a change: no onChange, `modified` untouched.
    void SetText(std::u16string value) { text = std::move(value); }
    /// Whether an edit is open.
    bool IsEditing() const { return editing; }

    /// Runs the input loop when an edit is open and the box has the focus, then paints the end of
    /// the text that fits.
    void Draw(ScreenBuffer* screen) override;
    /// Enter opens or closes an edit; every other key is ignored.
    void HandleKey(short key) override;
    /// An open edit keeps the focus until Enter closes it (not so for classes derived from it).
    bool ReleaseFocusOnTab() override;

  protected:
    /// An edit is open.
    bool editing = false;
    /// The open edit changed the text.
    bool modified = false;
    /// The text, one UTF-16 code unit per cell.
    std::u16string text;

  public:
    /// Raised when an edit that changed the text is closed with Enter.
    Event onChange{this};

  private:
    /// The typed Enter ended the input loop and the polled Enter that closes the edit has not come
    /// yet. A repaint in between (after a Tab typed during the edit, which the window swallows and
    /// the poll reports first) must not start reading again.
    bool inputEnded = false;

    /// Reads characters until Enter is typed; runs inside Draw on the repainting thread.
    void RunInputLoop(ScreenBuffer* screen, uint32_t left, uint32_t top);
    /// The refresh after a change: a full repaint without a nested input loop, cursor updated.
    void Refresh(ScreenBuffer* screen, uint32_t left, uint32_t top);
    int16_t CursorColumn(uint32_t left) const;
};

}  // namespace Zavlin::Controls

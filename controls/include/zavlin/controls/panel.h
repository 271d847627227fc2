/// @file
/// A framed box with a title in its top edge, holding one control or one arrangement laid out in
/// its interior.
#pragma once

#include <zavlin/components/arrangement.h>
#include <zavlin/components/control.h>
#include <zavlin/components/utf8.h>

#include <string>
#include <string_view>

namespace Zavlin::Controls {

/// A framed box (a single line by default; SetBorderStyle(2) for a double one) with its title in
/// the top edge, holding one control or one arrangement laid out in its interior. It is drawn
/// before what it holds whatever has the focus, takes no focus itself (Tab passes over it), and
/// draws its frame in the focus colour while a control inside it has the focus (SetShowsFocus
/// turns that off). A window that lays out a panel (Window::SetLayout) also lists what it holds.
class Panel : public Control, public ControlHolder {
  public:
    /// An empty panel with `title` (none by default).
    explicit Panel(std::u16string title = {});
    /// The same, the title in UTF-8.
    explicit Panel(std::string_view utf8) : Panel(FromUtf8(utf8)) {}
    /// A panel with `title` holding `content` (SetContent).
    Panel(std::u16string caption, Control* content) : Panel(std::move(caption)) {
        SetContent(content);
    }
    /// A panel with `title` holding the arrangement `content` (SetContent).
    Panel(std::u16string caption, Arrangement* content) : Panel(std::move(caption)) {
        SetContent(content);
    }
    ~Panel() override;

    /// The title shown in the top edge (cut to the frame's width).
    void SetTitle(std::u16string value) {
        CheckToolkitThread("Panel::SetTitle");
        title = std::move(value);
    }
    /// The same, in UTF-8.
    void SetTitle(std::string_view utf8) { SetTitle(FromUtf8(utf8)); }
    /// The title.
    const std::u16string& GetTitle() const { return title; }
    /// Holds one control (null: nothing) in the interior, instead of what it held.
    void SetContent(Control* control);
    /// Holds one arrangement (null: nothing) in the interior, instead of what it held. The
    /// arrangement must outlive the panel's use of it.
    void SetContent(Arrangement* arrangement);
    /// Whether the frame takes the focus colour while a control inside has the focus (the
    /// default).
    void SetShowsFocus(bool value) { showsFocus = value; }

    /// The frame, the title and the blank interior.
    void Draw(ScreenBuffer* screen) override;
    /// Takes no key.
    void HandleKey(short key) override;
    /// Passed over by Tab, as a label is.
    bool IsTabStop() const override;
    /// Drawn before everything inside it.
    bool IsBox() const override { return true; }
    /// What it holds, with the frame around it (at least its title's width).
    Extent GetNaturalSize() const override;
    /// A panel takes the whole height of a row.
    bool FillsHeight() const override { return true; }
    /// Takes its rectangle and lays out what it holds in the interior.
    void Place(const Rect& area) override;
    /// The controls it holds (those of its arrangement, in order).
    void ForEachInside(const std::function<void(Control*)>& visit) const override;
    /// The control it held is being destroyed.
    void ForgetControl(Control* control) override;
    /// "panel Title".
    std::u16string Describe() const override { return Compose(u"panel"); }

  private:
    bool HoldsFocus() const;

    std::u16string title;
    /// The title.
    std::u16string OwnName() const override { return title; }
    Control* control = nullptr;
    Arrangement* arrangement = nullptr;
    bool showsFocus = true;
};

}  // namespace Zavlin::Controls

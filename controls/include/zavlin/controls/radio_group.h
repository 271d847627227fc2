/// @file
/// A set of options, one per row, exactly one of them selected: "(*) text" for the selected
/// option, "( ) text" for the others. The marks are ASCII on every console, since the toolkit
/// learns nothing of the terminal's locale and a bullet would show as '?' outside UTF-8.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Controls {

/// Options on consecutive rows, one selected; Up and Down select the previous and next option,
/// a click the option under the pointer. One Tab stop for the whole group.
class RadioGroup : public Control {
  public:
    /// The selected index of a group without options.
    static constexpr int64_t kNoSelection = -1;

    /// A group without options, 0 rows by 20 columns; each option added makes it a row taller.
    RadioGroup();
    /// A group of `choices`, the first selected: `RadioGroup protocol{u"TCP", u"UDP"}`.
    RadioGroup(std::initializer_list<std::u16string> choices) : RadioGroup() {
        for (const std::u16string& choice : choices) AddOption(choice);
    }
    ~RadioGroup() override;

    /// Appends an option on a new row; the first one becomes the selected one.
    void AddOption(std::u16string text);
    /// The same, with the text in UTF-8.
    void AddOption(std::string_view utf8) { AddOption(FromUtf8(utf8)); }
    /// The number of options.
    size_t GetOptionCount() const { return options.size(); }
    /// The text of option `index`, empty past the end.
    std::u16string GetOption(size_t index) const;
    /// The text of option `index` in UTF-8, empty past the end.
    std::string GetOptionUtf8(size_t index) const { return ToUtf8(GetOption(index)); }
    /// The selected option's index, kNoSelection without options.
    int64_t GetSelectedIndex() const { return selected; }
    /// Selects an option; an index outside the group changes nothing. Raises no event.
    void SetSelectedIndex(int64_t index);

    /// Paints one option per row, its mark and its text cut at the width.
    void Draw(ScreenBuffer* screen) override;
    /// Its widest option with its mark, a row each; it keeps that width in a column.
    Extent GetNaturalSize() const override;
    /// A group keeps its natural width in a column.
    bool FillsWidth() const override { return false; }
    /// Up and Down select the previous and the next option (no wrap) and raise onChange.
    void HandleKey(short key) override;
    /// A click on an option selects it and raises onChange when that moved the selection.
    bool HandleEvent(const InputEvent& event) override;
    /// The selected option's mark.
    CaretCell GetCaret() const override;
    /// "radio group Name, 2 of 3: Option"; the name from SetAccessibleName or a tied label.
    std::u16string Describe() const override;

  private:
    void Select(int64_t index);

    std::vector<std::u16string> options;
    int64_t selected = kNoSelection;

  public:
    /// Raised when a key or a click selects another option; the handlers see the new index.
    Event onChange{this};
};

}  // namespace Zavlin::Controls

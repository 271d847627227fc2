/// @file
/// The words controls describe themselves with for a screen reader (their roles and states), in
/// the program's language.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Zavlin {

/// The role and state words of the controls' descriptions (Control::Describe), keyed by their
/// English form: "button", "check box", "checked", "not checked", "of"... A word the program
/// gave no other form for is said in English.
///
///     app.GetAccessibleWords().Set("check box", "zaškrtávací políčko");
class AccessibleWords {
  public:
    /// Says `word` wherever the controls would say `english`; an empty `word` gives the English
    /// word back.
    void Set(std::u16string english, std::u16string word);
    /// The same from UTF-8.
    void Set(std::string_view english, std::string_view word);
    /// The program's word for `english`, or `english` itself.
    std::u16string Get(std::u16string_view english) const;

  private:
    std::map<std::u16string, std::u16string, std::less<>> words;
};

}  // namespace Zavlin

#include <zavlin/components/accessible_words.h>
#include <zavlin/components/utf8.h>

#include <utility>

namespace Zavlin {

void AccessibleWords::Set(std::u16string english, std::u16string word) {
    if (word.empty()) {
        words.erase(english);
        return;
    }
    words[std::move(english)] = std::move(word);
}

void AccessibleWords::Set(std::string_view english, std::string_view word) {
    Set(FromUtf8(english), FromUtf8(word));
}

std::u16string AccessibleWords::Get(std::u16string_view english) const {
    const auto it = words.find(english);
    return it == words.end() ? std::u16string(english) : it->second;
}

}  // namespace Zavlin

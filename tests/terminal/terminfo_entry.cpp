#include "terminfo_entry.h"

// Last: the terminfo header defines a macro for every capability name.
#include <term.h>

namespace Zavlin::Testing {

std::optional<std::string> EntryString(const char* term, const char* name) {
    int error = 0;
    if (setupterm(term, -1, &error) != 0) return std::nullopt;
    const char* s = tigetstr(name);
    std::string value = s && s != reinterpret_cast<const char*>(-1) ? s : "";
    del_curterm(cur_term);
    return value;
}

}  // namespace Zavlin::Testing

#include <zavlin/controls/text_view.h>

namespace Zavlin::Controls {

TextView::TextView() {
    SetReadOnly(true);
    document.SetKeepsHistory(false);
}

TextView::TextView(std::u16string_view text) : TextView() { SetText(text); }

void TextView::AppendText(std::u16string_view text) {
    CheckToolkitThread("TextView::AppendText");
    if (text.empty()) return;
    const TextPosition end = document.End();
    const size_t lines = document.GetLineCount();
    // In sight: the last line lies within the rows from the first shown.
    const bool following = lines <= GetTopLine() + std::max<uint32_t>(height, 1);
    const TextSelection kept = GetSelection();
    document.Replace(end, end, text, kept);
    if (following) {
        SetCursor(document.End());
    } else {
        SetSelection(kept);
    }
    onChange.Raise();
}

bool TextView::Find(std::u16string_view text) {
    if (text.empty()) return false;
    const size_t lines = document.GetLineCount();
    const TextSelection now = GetSelection();
    const TextPosition from = now.End();
    // Line by line from the cursor, round to it again; a match does not span lines.
    for (size_t step = 0; step <= lines; ++step) {
        const size_t line = (from.line + step) % lines;
        const std::u16string& shown = document.GetLine(line);
        const size_t start = step == 0 ? from.unit : 0;
        const size_t at = shown.find(text, start);
        if (at == std::u16string::npos || (step == lines && at >= from.unit)) continue;
        SetSelection({{line, at}, {line, at + text.size()}});
        return true;
    }
    return false;
}

std::u16string TextView::Describe() const {
    std::u16string line = Word(u"line");
    line += u' ';
    line += Position(GetCursor().line, GetLineCount(), {});
    return Compose(u"text view", line);
}

}  // namespace Zavlin::Controls

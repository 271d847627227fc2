#include <zavlin/controls/text_document.h>

#include <algorithm>

namespace Zavlin::Controls {

namespace {
// Splits at LF, CR LF and CR.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    std::vector<std::u16string_view> out;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r') continue;
        out.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    out.push_back(text.substr(start));
    return out;
}
}  // namespace

TextDocument::TextDocument() { lines.push_back({}); }

void TextDocument::SetText(std::u16string_view text) {
    lines.clear();
    for (std::u16string_view line : SplitLines(text)) lines.push_back(std::u16string(line));
    lines.Reserve();
    history.clear();
    done = 0;
    joinable = false;
}

std::u16string TextDocument::GetText() const { return GetText({0, 0}, End()); }

std::u16string TextDocument::GetText(TextPosition from, TextPosition to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) std::swap(from, to);
    if (from.line == to.line) return lines[from.line].substr(from.unit, to.unit - from.unit);
    std::u16string out = lines[from.line].substr(from.unit);
    for (size_t line = from.line + 1; line < to.line; ++line) {
        out += u'\n';
        out += lines[line];
    }
    out += u'\n';
    out += std::u16string_view(lines[to.line]).substr(0, to.unit);
    return out;
}

TextPosition TextDocument::Clamp(TextPosition at) const {
    at.line = std::min(at.line, lines.size() - 1);
    at.unit = std::min(at.unit, lines[at.line].size());
    return at;
}

TextPosition TextDocument::EndOf(TextPosition from, std::u16string_view text) {
    const auto parts = SplitLines(text);
    if (parts.size() == 1) return {from.line, from.unit + parts[0].size()};
    return {from.line + parts.size() - 1, parts.back().size()};
}

TextPosition TextDocument::Splice(TextPosition from, TextPosition to, std::u16string_view text) {
    // The rest of the last line touched goes after the inserted text.
    const std::u16string tail = lines[to.line].substr(to.unit);
    lines[from.line].erase(from.unit);
    const auto parts = SplitLines(text);
    lines[from.line] += parts[0];
    std::vector<std::u16string> added;
    added.reserve(parts.size() - 1);
    for (size_t i = 1; i < parts.size(); ++i) added.emplace_back(parts[i]);
    lines.Splice(from.line + 1, to.line - from.line, std::move(added));
    const TextPosition end = EndOf(from, text);
    lines[end.line] += tail;
    return end;
}

TextPosition TextDocument::Replace(TextPosition from, TextPosition to, std::u16string_view text,
                                   const TextSelection& before, StepKind kind) {
    from = Clamp(from);
    to = Clamp(to);
    if (to < from) std::swap(from, to);
    const std::u16string removed = GetText(from, to);
    if (removed.empty() && text.empty()) return from;
    const TextPosition end = Splice(from, to, text);
    if (!keepsHistory) return end;
    history.resize(done);  // a new step drops what could be redone
    const bool join = kind == StepKind::Typing && joinable && done > 0 && removed.empty() &&
                      history.back().removed.empty() &&
                      EndOf(history.back().from, history.back().inserted) == from;
    if (join) {
        history.back().inserted += text;
    } else {
        history.push_back({from, removed, std::u16string(text), before, {end, end}});
        ++done;
    }
    history.back().after = {end, end};
    joinable = kind == StepKind::Typing;
    return end;
}

void TextDocument::SetSelectionAfter(const TextSelection& after) {
    if (keepsHistory && done > 0) history[done - 1].after = after;
}

bool TextDocument::Undo(TextSelection& selection) {
    if (done == 0) return false;
    const Step& step = history[--done];
    Splice(step.from, EndOf(step.from, step.inserted), step.removed);
    selection = step.before;
    joinable = false;
    return true;
}

bool TextDocument::Redo(TextSelection& selection) {
    if (done == history.size()) return false;
    const Step& step = history[done++];
    Splice(step.from, EndOf(step.from, step.removed), step.inserted);
    selection = step.after;
    joinable = false;
    return true;
}

}  // namespace Zavlin::Controls

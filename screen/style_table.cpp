#include <zavlin/platform/palette.h>
#include <zavlin/screen/style_table.h>

#include <atomic>
#include <mutex>

namespace Zavlin {

namespace {

struct Table {
    std::mutex mutex;
    std::vector<Style> styles;
    std::atomic<uint32_t> size{0};
};

Table& TheTable() {
    static Table table;
    return table;
}

Console::CellStyle ToCellStyle(const Style& s) {
    const auto flags = static_cast<uint8_t>(
        (s.bold ? Console::kStyleBold : 0) | (s.italic ? Console::kStyleItalic : 0) |
        (s.underline ? Console::kStyleUnderline : 0) | (s.reverse ? Console::kStyleReverse : 0));
    return {s.foreground.Value(), s.background.Value(), flags};
}

// The nearest of the sixteen, the console's own colours taken as light grey text on black.
unsigned NearestAnsi(Color c, Palette::Rgb fallback) {
    if (c.IsAnsi()) return c.Number();
    return Palette::NearestOf16(Palette::ToRgb(c.Value(), Palette::kXterm16, fallback),
                                Palette::kXterm16);
}

}  // namespace

uint16_t StyleTable::AttributeOf(const Style& style) {
    if (const auto attribute = style.AsAttribute()) return *attribute;
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    for (size_t i = 0; i < t.styles.size(); ++i)
        if (t.styles[i] == style) return static_cast<uint16_t>(Console::kStyleReference | i);
    if (t.styles.size() < kCapacity) {
        t.styles.push_back(style);
        t.size.store(static_cast<uint32_t>(t.styles.size()), std::memory_order_release);
        return static_cast<uint16_t>(Console::kStyleReference | (t.styles.size() - 1));
    }
    return Attribute(Color(NearestAnsi(style.foreground, Palette::kXterm16[7])),
                     Color(NearestAnsi(style.background, Palette::kXterm16[0])));
}

Style StyleTable::StyleOf(uint16_t attribute) {
    if (!Console::IsStyleReference(attribute)) return Style::FromAttribute(attribute);
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    const size_t i = attribute & 0xFFu;
    return i < t.styles.size() ? t.styles[i] : Style{};
}

uint32_t StyleTable::Size() { return TheTable().size.load(std::memory_order_acquire); }

std::vector<Console::CellStyle> StyleTable::Entries() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    std::vector<Console::CellStyle> entries;
    entries.reserve(t.styles.size());
    for (const Style& s : t.styles) entries.push_back(ToCellStyle(s));
    return entries;
}

}  // namespace Zavlin

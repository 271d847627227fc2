/*
 * Stores screens as text files, reads them back and reports how two screens differ. WriteSnapshot
 * prints a grid of characters and a grid of colour letters, with a legend that ties each letter to
 * an attribute; ReadSnapshot parses the same layout, so the two have to change together.
 * MatchSnapshot is the path a test takes: it resolves the name, reads the old file, then either
 * writes a new one or compares, and on a difference saves a report. Environment variables and one
 * directory shared by the whole process decide where files go and whether they may be written.
 */
#include <zavlin/testing/snapshot.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "svg.h"

namespace Zavlin::Testing {
namespace {

// WriteSnapshot puts this into the header, but ReadSnapshot has the 1 spelled out in its pattern,
// so a new version needs both changed.
constexpr int kFormatVersion = 1;
// Limits the list of single cells in a comparison; the count and the marked rows stay complete.
constexpr size_t kCellsListed = 20;

// The letters that stand for colours, in the order a fresh file takes them: ASCII first, then
// letters of the Latin ranges, so that all 256 attributes of one screen have one each.
std::u16string Alphabet() {
    // Neither the blank nor the bar that frames each row is among the letters.
    std::u16string letters =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
        u".#*+-=:;~^_!?@$%&/\\()[]{}<>,'\"`";
    // The ASCII part holds 93 letters, so 207 more are added, ending at U+0190. The two values
    // left out are the multiplication and division signs, which stand among the Latin letters.
    for (char16_t c = 0xC0; letters.size() < 300; ++c)
        if (c != 0xD7 && c != 0xF7) letters.push_back(c);
    return letters;
}

// Cells whose character a row cannot hold as itself.
bool NeedsUnitLine(char16_t c) {
    // Control characters would break the row or not be seen, and half a surrogate pair has no
    // UTF-8 form. U+FFFD is listed too because it is the placeholder in the grid: a real one must
    // be told from a replaced character.
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || (c >= 0xD800 && c <= 0xDFFF) ||
           c == 0xFFFD;
}

// `digits` is the least width, filled with zeros: Hex(7, 2) gives 07 and Hex(0x1B, 4) gives 001B.
std::string Hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

// Maps attributes to letters, the reverse of the legend ReadSnapshot builds, because a writer
// looks up the letter. It reads just the legend, stops at the first line that does not have the
// shape of an entry, and gives an empty map for a text without one.
std::map<uint16_t, char16_t> LegendOf(std::string_view text) {
    std::map<uint16_t, char16_t> legend;
    if (text.empty()) return legend;
    std::istringstream in{std::string(text)};
    std::string line;
    bool inLegend = false;
    while (std::getline(in, line)) {
        // Files are read as raw bytes, so a file with Windows line ends leaves a carriage return
        // on each line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line == "legend:") {
            inLegend = true;
            continue;
        }
        if (!inLegend) continue;
        // A blank line, the title of the next section or the cursor line ends the legend.
        if (line.empty() || line.back() == ':' || line.rfind("cursor:", 0) == 0) break;
        // A letter beyond ASCII takes more than one byte, so the shape is checked in UTF-16 units,
        // while the two hex digits are taken from the bytes after the first blank. A line starting
        // with "a 1F " maps 0x1F to a.
        const std::u16string units = FromUtf8(line);
        if (units.size() < 4 || units[1] != u' ') break;
        legend[static_cast<uint16_t>(std::stoul(line.substr(line.find(' ') + 1, 2), nullptr, 16))] =
            units[0];
    }
    return legend;
}

// Gives 'A' or, for a character that cannot be printed, 'U+0007', followed by the name of the
// colours.
std::string CellText(const Console::CharInfo& cell) {
    std::string out = "'";
    out +=
        NeedsUnitLine(cell.Char) ? "U+" + Hex(cell.Char, 4) : ToUtf8(std::u16string(1, cell.Char));
    return out + "' " + AttributeName(cell.Attributes);
}

// A hidden cursor loses its position here, so CompareScreens takes two hidden cursors as equal
// wherever they stand.
std::string CursorText(const Cursor& c) {
    return c.visible ? std::to_string(c.x) + "," + std::to_string(c.y) : "hidden";
}

// Unset, empty and "0" mean no. Any other text means yes, even "false", which OnCi has to rule out
// by itself.
bool EnvironmentSays(const char* name) {
    const char* value = std::getenv(name);
    return value && *value && std::string_view(value) != "0";
}

// CI set to anything but empty, "0" or "false", as CI services set it.
bool OnCi() {
    const char* value = std::getenv("CI");
    // The first test fails for an unset variable, so the view is never built from a null pointer.
    return EnvironmentSays("CI") && std::string_view(value) != "false";
}

std::string& SnapshotDirectory() {
    // Created on first use, so it is ready even if a static initializer sets the directory.
    static std::string directory;
    return directory;
}

// A file that cannot be opened, for whatever reason, gives found = false and an empty text.
std::string ReadFile(const std::string& path, bool& found) {
    std::ifstream in(path, std::ios::binary);
    found = bool(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Missing directories are created. Binary mode keeps the line ends as "\n" on every platform, so
// the same screen gives the same bytes.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out) throw Failure("cannot write " + path.string());
}

}  // namespace

// `keep` is the text of an earlier snapshot, or empty. Its letters are used again, so that a
// rewritten file differs from the old one just where the screen does.
std::string WriteSnapshot(const Screen& screen, std::string_view keep) {
    std::map<uint16_t, char16_t> letters = LegendOf(keep);
    const std::u16string alphabet = Alphabet();
    // A known attribute keeps its letter; a new one takes the first letter that no entry holds. If
    // the old file had a for 07 and c for 1F, a new attribute 70 gets b. Letters of colours no
    // longer shown still count as taken, so a letter does not change its meaning between the old
    // file and the new one.
    auto letterFor = [&](uint16_t attribute) {
        if (auto it = letters.find(attribute); it != letters.end()) return it->second;
        for (char16_t c : alphabet) {
            const bool taken = std::any_of(letters.begin(), letters.end(),
                                           [c](const auto& entry) { return entry.second == c; });
            if (!taken) return letters[attribute] = c;
        }
        return letters[attribute] = u'?';
    };
    std::string text = "text:\n", colors = "colors:\n", units;
    // `letters` may hold attributes from the old file that this screen lacks; this records the
    // ones really seen, for the legend.
    std::map<uint16_t, bool> used;
    for (int y = 0; y < screen.Rows(); ++y) {
        std::u16string row, map;
        for (int x = 0; x < screen.Columns(); ++x) {
            const Console::CharInfo cell = screen.At(x, y);
            if (NeedsUnitLine(cell.Char)) {
                // The placeholder keeps the row at its full width, and the real value goes to the
                // units section, as in "3,5 U+001B" for column 3 of row 5.
                row.push_back(u'\xFFFD');
                units +=
                    std::to_string(x) + "," + std::to_string(y) + " U+" + Hex(cell.Char, 4) + "\n";
            } else {
                row.push_back(cell.Char);
            }
            map.push_back(letterFor(cell.Attributes));
            used[cell.Attributes] = true;
        }
        text += "|" + ToUtf8(row) + "|\n";
        colors += "|" + ToUtf8(map) + "|\n";
    }
    std::string out = "zavlin snapshot " + std::to_string(kFormatVersion) + ": " +
                      std::to_string(screen.Columns()) + " x " + std::to_string(screen.Rows()) +
                      "\n" + text + colors + "legend:\n";
    // The legend in the order of its letters, colours no longer shown left out.
    std::vector<std::pair<size_t, uint16_t>> order;
    for (const auto& [attribute, letter] : letters)
        if (used.count(attribute)) order.emplace_back(alphabet.find(letter), attribute);
    // The rank is the letter's place in the alphabet. A kept letter that is not in the alphabet
    // has the rank npos and comes last, and the attribute settles equal ranks.
    std::sort(order.begin(), order.end());
    for (const auto& [rank, attribute] : order)
        out += ToUtf8(std::u16string(1, letters[attribute])) + " " + Hex(attribute, 2) + " " +
               AttributeName(attribute) + "\n";
    if (!units.empty()) out += "units:\n" + units;
    if (screen.HasCursor()) out += "cursor: " + CursorText(screen.GetCursor()) + "\n";
    return out;
}

// The header, the text and the colours must come in this order; legend, units and cursor may
// follow in any order. Bad input gives no screen, with the reason in `error` unless that is null.
std::optional<Screen> ReadSnapshot(std::string_view source, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Screen> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::vector<std::string> lines;
    {
        std::istringstream in{std::string(source)};
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    int columns = 0, rows = 0;
    if (lines.empty() ||
        std::sscanf(lines[0].c_str(), "zavlin snapshot 1: %d x %d", &columns, &rows) != 2 ||
        columns < 0 || rows < 0)
        return fail("the first line is no \"zavlin snapshot 1: <columns> x <rows>\"");
    size_t at = 1;
    // Reads a title and its rows from line `at` and leaves `at` behind them, so the calls must
    // follow the order of the file.
    auto grid = [&](const char* title, std::vector<std::u16string>& into) -> bool {
        if (at >= lines.size() || lines[at] != title) return false;
        ++at;
        for (int y = 0; y < rows; ++y, ++at) {
            if (at >= lines.size()) return false;
            const std::u16string row = FromUtf8(lines[at]);
            // The length is counted in UTF-16 units with both bars: 80 columns need 82. Cells are
            // then cut out by position, so a bar among the characters does no harm.
            if (row.size() != static_cast<size_t>(columns) + 2 || row.front() != u'|' ||
                row.back() != u'|')
                return false;
            into.push_back(row.substr(1, static_cast<size_t>(columns)));
        }
        return true;
    };
    std::vector<std::u16string> text, colors;
    if (!grid("text:", text))
        return fail("the text is no " + std::to_string(rows) + " rows of " +
                    std::to_string(columns) + " cells between bars, after \"text:\"");
    if (!grid("colors:", colors))
        return fail("the colours are no " + std::to_string(rows) + " rows of " +
                    std::to_string(columns) + " letters between bars, after \"colors:\"");
    std::map<char16_t, uint16_t> legend;
    Cursor cursor;
    bool hasCursor = false;
    std::map<std::pair<int, int>, char16_t> units;
    std::string section;
    // A title decides how the lines after it are read. The cursor line is recognised in any
    // section and cannot be mistaken for a legend entry, whose second character is a blank.
    for (; at < lines.size(); ++at) {
        const std::string& line = lines[at];
        if (line.empty()) continue;
        if (line == "legend:" || line == "units:") {
            section = line;
        } else if (line.rfind("cursor: ", 0) == 0) {
            hasCursor = true;
            const std::string where = line.substr(8);
            if (where != "hidden") {
                if (std::sscanf(where.c_str(), "%d,%d", &cursor.x, &cursor.y) != 2)
                    return fail("the cursor line is no \"cursor: hidden\" or \"cursor: x,y\"");
                cursor.visible = true;
            }
        } else if (section == "legend:") {
            // Just the letter and the two hex digits count; the name after them is for people
            // reading the file and is not checked.
            const std::u16string units16 = FromUtf8(line);
            unsigned attribute = 0;
            if (units16.size() < 4 || units16[1] != u' ' ||
                std::sscanf(line.c_str() + line.find(' ') + 1, "%2x", &attribute) != 1)
                return fail("a legend line is no \"<letter> <hex attribute> <name>\": " + line);
            legend[units16[0]] = static_cast<uint16_t>(attribute);
        } else if (section == "units:") {
            int x = 0, y = 0;
            unsigned unit = 0;
            if (std::sscanf(line.c_str(), "%d,%d U+%4x", &x, &y, &unit) != 3)
                return fail("a units line is no \"x,y U+XXXX\": " + line);
            units[{x, y}] = static_cast<char16_t>(unit);
        } else {
            return fail("unexpected line: " + line);
        }
    }
    std::vector<Console::CharInfo> cells;
    cells.reserve(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const auto ux = static_cast<size_t>(x);
            const auto letter = legend.find(colors[static_cast<size_t>(y)][ux]);
            if (letter == legend.end())
                return fail("the colour letter at " + std::to_string(x) + "," + std::to_string(y) +
                            " is not in the legend");
            char16_t c = text[static_cast<size_t>(y)][ux];
            // A units entry overrides the grid, which holds just the placeholder at that cell.
            if (auto unit = units.find({x, y}); unit != units.end()) c = unit->second;
            cells.push_back({c, letter->second});
        }
    Screen screen(columns, rows, std::move(cells), cursor);
    // Without a cursor line the screen is marked as having no cursor, and CompareScreens then does
    // not report on it.
    screen.SetHasCursor(hasCursor);
    return screen;
}

// Never writes: a missing file throws, unlike in MatchSnapshot.
Screen LoadSnapshot(const std::string& path) {
    bool found = false;
    const std::string text = ReadFile(path, found);
    if (!found) throw Failure("no snapshot file " + path);
    std::string error;
    auto screen = ReadSnapshot(text, &error);
    if (!screen) throw Failure(path + ": " + error);
    return *screen;
}

void SetSnapshotDirectory(std::string directory) { SnapshotDirectory() = std::move(directory); }

// An absolute name is used as it is. Others are placed under the directory set in code, else under
// the one from the environment, else they stay relative to the working directory. The ending is
// added, not exchanged: "menu.v2" becomes "menu.v2.snap".
std::string SnapshotPath(std::string_view name) {
    std::filesystem::path path{std::string(name)};
    if (path.extension() != ".snap") path += ".snap";
    if (path.is_absolute()) return path.string();
    std::string base = SnapshotDirectory();
    if (base.empty())
        if (const char* env = std::getenv("ZAVLIN_SNAPSHOT_DIR")) base = env;
    return base.empty() ? path.string() : (std::filesystem::path(base) / path).string();
}

Result CompareScreens(const Screen& actual, const Screen& expected) {
    if (actual == expected) return Result::Pass();
    std::string out;
    // Screens of different sizes have no cells to pair up, so just the sizes are reported before
    // the two full snapshots.
    if (actual.Columns() != expected.Columns() || actual.Rows() != expected.Rows()) {
        out = "the screen is " + std::to_string(actual.Columns()) + " x " +
              std::to_string(actual.Rows()) + ", the expected one " +
              std::to_string(expected.Columns()) + " x " + std::to_string(expected.Rows()) + "\n";
    } else {
        size_t differing = 0;
        std::string cells, rows;
        for (int y = 0; y < actual.Rows(); ++y) {
            std::string marks;
            for (int x = 0; x < actual.Columns(); ++x) {
                const auto a = actual.At(x, y), e = expected.At(x, y);
                const bool same = a.Char == e.Char && a.Attributes == e.Attributes;
                marks += same ? ' ' : '^';
                if (same) continue;
                // Every difference is counted, but only the first 20 are spelled out: 25 give 20
                // lines and "... and 5 more".
                if (++differing <= kCellsListed)
                    cells += "  (" + std::to_string(x) + ", " + std::to_string(y) + "): expected " +
                             CellText(e) + ", got " + CellText(a) + "\n";
            }
            if (marks.find('^') == std::string::npos) continue;
            // Both rows and the marks line up on the bar. For "row 7", 5 characters long, "
            // expected |" and "      got |" add 11 each, so the marks start after 16 blanks.
            const std::string label = "row " + std::to_string(y);
            rows += label + " expected |" + expected.RowText(y) + "|\n" +
                    std::string(label.size(), ' ') + "      got |" + actual.RowText(y) + "|\n" +
                    std::string(label.size() + 11, ' ') +
                    marks.substr(0, marks.find_last_not_of(' ') + 1) + "\n";
        }
        // No cell may differ here if the screens were unequal for another reason, and then this
        // part is left out.
        if (differing) {
            out = std::to_string(differing) + (differing == 1 ? " cell differs" : " cells differ") +
                  " from the expected screen:\n" + cells;
            if (differing > kCellsListed)
                out += "  ... and " + std::to_string(differing - kCellsListed) + " more\n";
            out += rows;
        }
        // A snapshot without a cursor line has nothing to say about the cursor, so it is compared
        // only if both screens have one.
        if (actual.HasCursor() && expected.HasCursor() &&
            CursorText(actual.GetCursor()) != CursorText(expected.GetCursor()))
            out += "the cursor: expected " + CursorText(expected.GetCursor()) + ", got " +
                   CursorText(actual.GetCursor()) + "\n";
    }
    out += "\nthe screen seen:\n" + WriteSnapshot(actual) + "\nthe screen expected:\n" +
           WriteSnapshot(expected);
    return Result::Fail(out);
}

// Passes if the stored screen equals this one, or if the file was written just now. The update
// variable is asked before CI, so it allows writing there too.
Result MatchSnapshot(const Screen& screen, std::string_view name) {
    const std::string path = SnapshotPath(name);
    bool found = false;
    const std::string old = ReadFile(path, found);
    // On a CI machine a missing file is a failure: a golden screen never committed would
    // otherwise pass every run there.
    if (!found && !EnvironmentSays("ZAVLIN_UPDATE_SNAPSHOTS") && OnCi())
        return Result::Fail("no snapshot " + path +
                            " (CI is set, so it is not written: run the test once without CI, or "
                            "with ZAVLIN_UPDATE_SNAPSHOTS=1, and commit the file)\n"
                            "the screen seen:\n" +
                            WriteSnapshot(screen));
    if (!found || EnvironmentSays("ZAVLIN_UPDATE_SNAPSHOTS")) {
        // The old text, empty for a new file, lends its letters to the new one.
        WriteFile(path, WriteSnapshot(screen, old));
        const std::string note = (found ? "rewrote snapshot " : "wrote new snapshot ") + path;
        std::fprintf(stderr, "%s\n", note.c_str());
        return Result::Pass(note);
    }
    std::string error;
    const auto expected = ReadSnapshot(old, &error);
    if (!expected) return Result::Fail(path + ": " + error);
    Result result = CompareScreens(screen, *expected);
    if (result) return result;

    // The screen seen, kept for the report: as a snapshot (ready to replace the file) and as
    // pictures of both.
    const char* dir = std::getenv("ZAVLIN_SNAPSHOT_REPORT_DIR");
    std::filesystem::path report = dir && *dir ? dir : "zavlin-snapshot-report";
    std::string stem{name};
    // Separators become dashes so that all reports lie side by side in one directory:
    // "menus/open.snap" gives the stem "menus-open".
    std::replace(stem.begin(), stem.end(), '/', '-');
    std::replace(stem.begin(), stem.end(), '\\', '-');
    if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".snap") == 0)
        stem.resize(stem.size() - 5);
    std::string saved;
    // A report that cannot be written must not hide the mismatch, so the Failure becomes a line in
    // the message.
    try {
        // Written with the old file's letters, so that it can be compared line by line with the
        // snapshot it may replace.
        WriteFile(report / (stem + ".actual.snap"), WriteSnapshot(screen, old));
        SaveSvg(screen, (report / (stem + ".actual.svg")).string(), stem + ": the screen seen");
        SaveSvg(*expected, (report / (stem + ".expected.svg")).string(), stem + ": expected");
        saved = "saved: " + (report / (stem + ".actual.snap")).string() +
                ", .actual.svg, .expected.svg\n";
    } catch (const Failure& f) {
        saved = std::string("the report could not be saved: ") + f.what() + "\n";
    }
    return Result::Fail("snapshot " + path + ":\n" + result.Message() + saved +
                        "(ZAVLIN_UPDATE_SNAPSHOTS=1 rewrites the snapshot with the screen seen)\n");
}

std::string RenderSvg(const Screen& screen, const std::string& title) {
    // The drawing code works on plain cells and clusters and does not know Screen.
    Tools::Picture picture{screen.Columns(), screen.Rows(), screen.Cells(), screen.Clusters()};
    return Tools::RenderSvg(picture, title);
}

void SaveSvg(const Screen& screen, const std::string& path, const std::string& title) {
    WriteFile(path, RenderSvg(screen, title));
}

}  // namespace Zavlin::Testing

#include <zavlin/components/utf8.h>
#include <zavlin/testing/keys.h>
#include <zavlin/testing/result.h>
#include <zavlin/testing/script.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Zavlin::Testing {
namespace {

// A whole number of the word, or nothing.
bool Number(std::string_view word, uint64_t& value) {
    if (word.empty()) return false;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc{} && end == word.data() + word.size();
}

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    while (!text.empty()) {
        const size_t blank = text.find(' ');
        if (blank != 0) words.push_back(text.substr(0, blank));
        if (blank == std::string_view::npos) break;
        text.remove_prefix(blank + 1);
    }
    return words;
}

bool Modifiers(std::string_view names, uint8_t& modifiers) {
    // Read as the modifiers of a key: "Ctrl+Shift" is the key name "Ctrl+Shift+a" without a.
    const auto key = KeyNamed(std::string(names) + "+a");
    if (!key) return false;
    modifiers = key->modifiers;
    return true;
}

template <typename Enum, size_t N>
bool Named(std::string_view word, const char* const (&names)[N], Enum& value) {
    for (size_t i = 0; i < N; ++i)
        if (word == names[i]) {
            value = static_cast<Enum>(i);
            return true;
        }
    return false;
}

const char* const kActions[] = {"press", "release", "move", "wheel-up", "wheel-down"};
const char* const kButtons[] = {"none", "left", "middle", "right"};

// What is wrong with the line, or nothing; fills in the event or the count.
std::string Check(ScriptLine& line) {
    const std::vector<std::string_view> words = Words(line.rest);
    uint64_t a = 0, b = 0;
    const auto size = [&](const char* what) -> std::string {
        if (words.size() != 2 || !Number(words[0], a) || !Number(words[1], b) || a == 0 || b == 0 ||
            a > 1000 || b > 500)
            return std::string(what) + " needs COLUMNS ROWS";
        return {};
    };
    if (line.word == "wait" || line.word == "masked") {
        if (words.size() != 1 || !Number(words[0], line.count))
            return line.word + " needs a whole number";
    } else if (line.word == "press") {
        if (words.empty()) return "press needs a key";
        for (const std::string_view name : words)
            if (!KeyNamed(name)) return "no key is named \"" + std::string(name) + "\"";
    } else if (line.word == "resize") {
        if (std::string error = size("resize"); !error.empty()) return error;
        line.event.kind = Console::InputKind::Resize;
        line.event.position = {static_cast<int16_t>(a), static_cast<int16_t>(b)};
    } else if (line.word == "paste") {
        std::string text;
        for (size_t i = 0; i < line.rest.size(); ++i) {
            if (line.rest[i] != '\\') {
                text += line.rest[i];
                continue;
            }
            const char next = i + 1 < line.rest.size() ? line.rest[++i] : '\0';
            if (next == 'n')
                text += '\n';
            else if (next == 'r')
                text += '\r';
            else if (next == 't')
                text += '\t';
            else if (next == '\\')
                text += '\\';
            else
                return "paste: no such escape \"\\" + std::string(1, next) + "\"";
        }
        line.event.kind = Console::InputKind::Paste;
        line.event.text = FromUtf8(text);
    } else if (line.word == "mouse") {
        Console::InputEvent& e = line.event;
        e.kind = Console::InputKind::Mouse;
        if ((words.size() != 4 && words.size() != 5) || !Named(words[0], kActions, e.action) ||
            !Named(words[1], kButtons, e.button) || !Number(words[2], a) || !Number(words[3], b) ||
            a > 999 || b > 499 || (words.size() == 5 && !Modifiers(words[4], e.modifiers)))
            return "mouse needs ACTION BUTTON X Y [MODIFIERS]";
        e.position = {static_cast<int16_t>(a), static_cast<int16_t>(b)};
    } else if (line.word != "type" && line.word != "stop") {
        return "no such line";
    }
    return {};
}

}  // namespace

Script ParseScript(std::string_view text, const std::string& path) {
    Script script;
    script.path = path;
    script.pictures = PicturesOf(path);
    std::istringstream in{std::string(text)};
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        if (raw.empty() || raw[0] == '#') continue;
        const size_t blank = raw.find(' ');
        ScriptLine line;
        line.number = number;
        line.word = raw.substr(0, blank);
        line.rest = blank == std::string::npos ? "" : raw.substr(blank + 1);
        const auto fail = [&](const std::string& what) {
            throw Failure(path + ":" + std::to_string(number) + ": " + what + ": " + raw);
        };
        if (line.word == "program") {
            script.program = line.rest;
            continue;
        }
        if (line.word == "pictures") {
            if (line.rest.empty()) fail("pictures needs a folder");
            const std::filesystem::path folder(line.rest);
            script.pictures = folder.is_absolute()
                                  ? folder.string()
                                  : (std::filesystem::path(path).parent_path() / folder).string();
            continue;
        }
        if (line.word == "console") {
            const std::vector<std::string_view> words = Words(line.rest);
            uint64_t columns = 0, rows = 0;
            if (words.size() != 2 || !Number(words[0], columns) || !Number(words[1], rows) ||
                columns == 0 || rows == 0 || columns > 1000 || rows > 500)
                fail("console needs COLUMNS ROWS");
            script.columns = static_cast<int>(columns);
            script.rows = static_cast<int>(rows);
            continue;
        }
        if (const std::string error = Check(line); !error.empty()) fail(error);
        script.lines.push_back(std::move(line));
    }
    return script;
}

Script LoadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure("cannot read the script " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScript(text.str(), path);
}

std::string PicturesOf(const std::string& path) {
    const std::string ending = ".script";
    if (path.size() > ending.size() &&
        path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
        return path.substr(0, path.size() - ending.size());
    return path + ".pictures";
}

}  // namespace Zavlin::Testing

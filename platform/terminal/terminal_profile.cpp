#include "platform/terminal/terminal_profile.h"

#include <langinfo.h>
#include <locale.h>
#include <zavlin/platform/console.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

// Last: the terminfo header defines a macro for every capability name.
#include <term.h>

namespace Zavlin::Terminal {
namespace {

bool Contains(const std::string& haystack, const std::string& needle) {
    return !needle.empty() && haystack.find(needle) != std::string::npos;
}

// What may stand between "$<" and ">" in padding.
bool IsPaddingCharacter(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '*' || c == '/';
}

// Leaves out the padding of a terminfo string ("$<5>", "$<2*/>"): nothing here sends delays.
std::string WithoutPadding(const char* s) {
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end && IsPaddingCharacter(*end)) ++end;
            if (*end == '>') {
                p = end;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

std::string String(const char* capability) {
    const char* s = tigetstr(capability);
    if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
    return s;
}

bool Flag(const char* capability) { return tigetflag(capability) > 0; }

bool IsUtf8Name(std::string name) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return Contains(name, "utf-8") || Contains(name, "utf8");
}

// The value setlocale(LC_CTYPE, "") reads: LC_ALL, LC_CTYPE, LANG, the first one set.
std::string LocaleName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return "C";
}

bool StartsWith(const char* term, const char* prefix) {
    return std::strncmp(term, prefix, std::strlen(prefix)) == 0;
}

// Terminals whose TERM names an xterm-compatible family: they report the mouse and mark pastes
// whatever their entry declares.
bool XtermFamily(const char* term) {
    for (const char* prefix : {"xterm", "screen", "tmux", "rxvt"})
        if (StartsWith(term, prefix)) return true;
    return false;
}

// Terminals that mark pastes (DECSET 2004) though their entries, or their missing entries, do not
// say so: the xterm-compatible families and the newer emulators.
bool PasteFamily(const char* term) {
    if (XtermFamily(term)) return true;
    for (const char* prefix : {"foot", "kitty", "alacritty", "wezterm", "contour", "st-", "vte",
                               "gnome", "konsole", "mlterm", "putty", "iterm", "ghostty"})
        if (StartsWith(term, prefix)) return true;
    return std::strcmp(term, "st") == 0;
}

// The entry an unknown TERM falls back to when its name extends a family's ("xterm-foo" is an
// xterm): nullptr when it extends none.
const char* FamilyEntry(const char* term) {
    static const struct {
        const char* prefix;
        const char* entry;
    } kFamilies[] = {
        {"xterm-", "xterm"},
        {"screen-", "screen"},
        {"screen.", "screen"},
        {"tmux-", "tmux"},
        {"rxvt-", "rxvt"},
        {"foot-", "foot"},
        {"kitty-", "xterm-kitty"},
        {"alacritty-", "alacritty"},
        {"wezterm-", "wezterm"},
        {"contour-", "contour"},
        {"st-", "st"},
        {"vte-", "vte"},
        {"gnome-", "gnome"},
        {"konsole-", "konsole"},
        {"mlterm-", "mlterm"},
        {"putty-", "putty"},
    };
    for (const auto& f : kFamilies)
        if (StartsWith(term, f.prefix) && std::strcmp(term, f.entry) != 0) return f.entry;
    return nullptr;
}

// Terminals that set their selection from OSC 52 though their entries may not say so.
bool ClipboardFamily(const char* term) {
    for (const char* prefix : {"xterm", "tmux", "screen", "kitty", "alacritty", "foot", "wezterm"})
        if (StartsWith(term, prefix)) return true;
    return false;
}

// rxvt and rxvt-unicode, whose function keys follow the VT220's numbering with Shift adding ten.
bool RxvtFamily(const char* term) { return StartsWith(term, "rxvt"); }

// Terminals that may send Alt as the eighth bit: xterm (its default with TERM=xterm) and mlterm.
// The others that call themselves xterm take DECSET 1036 as xterm does, or ignore it.
bool EightBitMetaFamily(const char* term) {
    return StartsWith(term, "xterm") || StartsWith(term, "mlterm");
}

// The key capabilities of the entry set up last, with the key and modifiers each means; `rxvt`:
// the function keys beyond F12 as the rxvt family numbers them.
std::vector<TerminalProfile::KeySequence> KeySequences(bool rxvt) {
    std::vector<TerminalProfile::KeySequence> keys;
    const auto add = [&keys](const std::string& name, int key, uint8_t modifiers) {
        const std::string bytes = String(name.c_str());
        if (bytes.empty()) return;
        for (const auto& k : keys)
            if (k.bytes == bytes) return;  // the first meaning of a sequence counts
        keys.push_back({bytes, static_cast<int16_t>(key), modifiers});
    };
    struct Named {
        const char* plain;
        const char* shifted;
        const char* extended;  // the name that takes 3 to 7 for other modifiers (kUP5)
        int key;
    };
    static const Named kKeys[] = {
        {"kcuu1", "kUP", "kUP", Console::kVkUp},     {"kcud1", "kDN", "kDN", Console::kVkDown},
        {"kcub1", "kLFT", "kLFT", Console::kVkLeft}, {"kcuf1", "kRIT", "kRIT", Console::kVkRight},
        {"khome", "kHOM", "kHOM", Console::kVkHome}, {"kend", "kEND", "kEND", Console::kVkEnd},
        {"kpp", "kPRV", "kPRV", Console::kVkPrior},  {"knp", "kNXT", "kNXT", Console::kVkNext},
        {"kich1", "kIC", "kIC", Console::kVkInsert}, {"kdch1", "kDC", "kDC", Console::kVkDelete},
    };
    for (const Named& k : kKeys) add(k.plain, k.key, 0);
    add("kcbt", Console::kVkTab, Console::kModShift);
    for (int n = 1; n <= 12; ++n) add("kf" + std::to_string(n), Console::kVkF1 + n - 1, 0);
    for (const Named& k : kKeys) add(k.shifted, k.key, Console::kModShift);
    const auto function = [&add](int capability, int key, uint8_t modifiers) {
        add("kf" + std::to_string(capability), Console::kVkF1 + key - 1, modifiers);
    };
    if (rxvt) {
        // Shift with F1 and F2 sends F11 and F12 (kf11 and kf12 stay those keys), with F3 to F10
        // kf13 to kf20, with F11 and F12 kf21 and kf22; Ctrl with F1 to F12 kf23 to kf34, and
        // Ctrl+Shift with F3 to F12 kf35 to kf44.
        for (int n = 3; n <= 10; ++n) function(n + 10, n, Console::kModShift);
        function(21, 11, Console::kModShift);
        function(22, 12, Console::kModShift);
        for (int n = 1; n <= 12; ++n) function(n + 22, n, Console::kModCtrl);
        for (int n = 3; n <= 12; ++n) function(n + 32, n, Console::kModCtrl | Console::kModShift);
    } else {
        // Shift with F1 to F12 as xterm and the Linux console number them.
        for (int n = 1; n <= 12; ++n) function(n + 12, n, Console::kModShift);
    }
    // The xterm numbering of modifiers: 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Ctrl+Shift, 7 Ctrl+Alt.
    static const uint8_t kByNumber[] = {Console::kModAlt, Console::kModShift | Console::kModAlt,
                                        Console::kModCtrl, Console::kModCtrl | Console::kModShift,
                                        Console::kModCtrl | Console::kModAlt};
    for (const Named& k : kKeys)
        for (int m = 3; m <= 7; ++m)
            add(std::string(k.extended) + std::to_string(m), k.key, kByNumber[m - 3]);
    return keys;
}

}  // namespace

std::string Format(const std::string& capability, int p1, int p2) {
    if (capability.empty()) return {};
    const char* s = tparm(capability.c_str(), static_cast<long>(p1), static_cast<long>(p2), 0L, 0L,
                          0L, 0L, 0L, 0L, 0L);
    return s ? WithoutPadding(s) : std::string();
}

namespace {
// The deepest stack a string may use and the most bytes it may give (each decimal at most 11 of
// them) to be filled in here; larger ones, and constants past kMaxConstant, go through Format.
constexpr size_t kMaxDepth = 8;
constexpr size_t kMaxLength = 96;
constexpr size_t kDecimalBytes = 11;
constexpr long long kMaxConstant = 99999;
}  // namespace

// Reads a terminfo string the way tparm runs it, for the operations cursor moves are made of,
// into literal text and the decimals printed between its pieces. Each step answers false for
// anything else (conditions, characters, formats, a stack too deep, constants too large), which
// is then left to Format.
struct ParameterString::Compiler {
    // What an entry of tparm's stack holds: parameter `parameter` (kNone: none) plus offset.
    static constexpr int kNone = -1;
    struct Term {
        int parameter;
        long long offset;
    };

    explicit Compiler(const std::string& capability) : text(capability) {}

    // The whole string: its literals and fields, then its padding left out.
    bool Compile() { return Read() && LeaveOutPadding() && Fits(); }

    bool Read() {
        for (i = 0; i < text.size(); ++i) {
            if (text[i] != '%') {
                literals += text[i];
                continue;
            }
            if (++i == text.size()) return false;
            if (!Operation(text[i])) return false;
        }
        return true;
    }

    // The operation after a %, at text[i]; i ends on its last character.
    bool Operation(char op) {
        switch (op) {
            case '%':
                literals += '%';
                return true;
            case 'i':
                ++increment;
                return true;
            case 'p':
                return PushParameter();
            case '{':
                return PushConstant();
            case '+':
            case '-':
                return AddOrSubtract(op);
            case 'd':
                return PrintDecimal();
            default:
                return false;
        }
    }

    bool Push(Term t) {
        if (depth == kMaxDepth || t.offset > kMaxConstant || t.offset < -kMaxConstant) return false;
        stack[depth++] = t;
        return true;
    }

    // %p1 to %p9.
    bool PushParameter() {
        if (i + 1 == text.size() || text[i + 1] < '1' || text[i + 1] > '9') return false;
        const int n = text[++i] - '1';
        // Only two parameters are ever passed; the others are 0.
        return Push(n < 2 ? Term{n, increment} : Term{kNone, 0});
    }

    // %{n}, of at most six digits.
    bool PushConstant() {
        long long value = 0;
        size_t digits = 0;
        while (i + 1 < text.size() && digits < 6 &&
               std::isdigit(static_cast<unsigned char>(text[i + 1]))) {
            value = value * 10 + (text[++i] - '0');
            ++digits;
        }
        if (digits == 0 || i + 1 == text.size() || text[++i] != '}') return false;
        return Push({kNone, value});
    }

    // %+ and %-: a parameter plus or minus a constant, or constants; nothing else.
    bool AddOrSubtract(char op) {
        if (depth < 2) return false;
        const Term b = stack[--depth];
        const Term a = stack[--depth];
        if (op == '+' && a.parameter != kNone && b.parameter != kNone) return false;
        if (op == '-' && b.parameter != kNone) return false;
        const long long offset = op == '+' ? a.offset + b.offset : a.offset - b.offset;
        return Push({a.parameter != kNone ? a.parameter : b.parameter, offset});
    }

    // %d: a constant becomes text, a parameter a field.
    bool PrintDecimal() {
        if (depth == 0) return false;
        const Term t = stack[--depth];
        if (t.parameter == kNone) {
            literals += std::to_string(t.offset);
            return true;
        }
        if (literals.size() > kMaxLength) return false;
        fields.push_back({static_cast<uint16_t>(literals.size()), static_cast<uint8_t>(t.parameter),
                          static_cast<int>(t.offset)});
        return true;
    }

    // Format leaves padding out of what it filled in. A decimal is never part of "$<", so
    // padding that lies inside one piece of text is left out here; padding that a decimal
    // could be part of (a piece of text ending inside "$<...") is left to Format.
    bool LeaveOutPadding() {
        std::string kept;
        size_t from = 0;
        for (size_t k = 0; k <= fields.size(); ++k) {
            const size_t to = k < fields.size() ? fields[k].textEnd : literals.size();
            const std::string_view piece(literals.data() + from, to - from);
            for (size_t j = 0; j < piece.size(); ++j) {
                if (piece[j] == '$' && j + 1 < piece.size() && piece[j + 1] == '<') {
                    size_t end = j + 2;
                    while (end < piece.size() && IsPaddingCharacter(piece[end])) ++end;
                    if (end == piece.size()) return false;
                    if (piece[end] == '>') {
                        j = end;
                        continue;
                    }
                }
                kept += piece[j];
            }
            if (k < fields.size()) fields[k].textEnd = static_cast<uint16_t>(kept.size());
            from = to;
        }
        literals = std::move(kept);
        return true;
    }

    // What is filled in fits the buffer AppendTo builds it in.
    bool Fits() const { return literals.size() + fields.size() * kDecimalBytes <= kMaxLength; }

    const std::string& text;
    size_t i = 0;  // the character being read
    std::array<Term, kMaxDepth> stack{};
    size_t depth = 0;
    long long increment = 0;  // %i adds one to the first two parameters
    std::string literals;
    std::vector<Field> fields;
};

ParameterString::ParameterString(const std::string& capability) : text_(capability) {
    if (text_.empty()) return;
    Compiler compiler(text_);
    if (!compiler.Compile()) return;
    literals_ = std::move(compiler.literals);
    fields_ = std::move(compiler.fields);
    compiled_ = true;
}

namespace {
// tparm's arithmetic is on int: a parameter plus its offset, wrapped to 32 bits as it would wrap.
int32_t FieldValue(long long parameter, int offset) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(parameter + offset)));
}
}  // namespace

size_t ParameterString::Size(int p1, int p2) const {
    if (!compiled_) return Format(text_, p1, p2).size();
    const long long params[2] = {p1, p2};
    size_t size = literals_.size();
    for (const Field& f : fields_) {
        const int32_t value = FieldValue(params[f.parameter], f.offset);
        uint32_t magnitude =
            value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
        size += value < 0 ? 2 : 1;
        while (magnitude >= 10) {
            magnitude /= 10;
            ++size;
        }
    }
    return size;
}

void ParameterString::AppendTo(std::string& out, int p1, int p2) const {
    if (!compiled_) {
        out += Format(text_, p1, p2);
        return;
    }
    // Built on the stack and appended once: a cursor move is a handful of bytes.
    char buffer[kMaxLength];
    char* end = buffer;
    const long long params[2] = {p1, p2};
    size_t from = 0;
    for (const Field& f : fields_) {
        end = std::copy(literals_.data() + from, literals_.data() + f.textEnd, end);
        from = f.textEnd;
        end = std::to_chars(end, buffer + sizeof buffer, FieldValue(params[f.parameter], f.offset))
                  .ptr;
    }
    end = std::copy(literals_.data() + from, literals_.data() + literals_.size(), end);
    out.append(buffer, end);
}

std::string ParameterString::operator()(int p1, int p2) const {
    std::string out;
    AppendTo(out, p1, p2);
    return out;
}

TerminalProfile ConservativeAnsiProfile() {
    TerminalProfile p;
    p.name = "ansi (conservative)";
    p.autoRightMargin = true;
    p.colors = 8;
    p.enterAmMode = "\x1b[?7h";
    p.exitAmMode = "\x1b[?7l";
    p.clearScreen = "\x1b[H\x1b[J";
    p.clrEol = "\x1b[K";
    p.carriageReturn = "\r";
    p.cursorHome = "\x1b[H";
    p.cursorDown = "\n";
    p.cursorUp = "\x1b[A";
    p.cursorLeft = "\b";
    p.cursorRight = "\x1b[C";
    p.exitAttributeMode = "\x1b[0m";
    p.enterBoldMode = "\x1b[1m";
    p.enterReverseMode = "\x1b[7m";
    p.enterUnderlineMode = "\x1b[4m";
    p.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
    p.parmRightCursor = "\x1b[%p1%dC";
    p.parmLeftCursor = "\x1b[%p1%dD";
    p.parmUpCursor = "\x1b[%p1%dA";
    p.parmDownCursor = "\x1b[%p1%dB";
    p.setAForeground = "\x1b[3%p1%dm";
    p.setABackground = "\x1b[4%p1%dm";
    return p;
}

// The conservative profile and what an xterm adds to it.
bool ColorTermSaysTrueColor(const char* colorterm) {
    return colorterm &&
           (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0);
}

TerminalProfile AnsiProfile() {
    TerminalProfile p = ConservativeAnsiProfile();
    p.name = "ansi";
    p.newlineGlitch = true;
    p.backColorErase = true;
    p.colors = 16;
    p.enterCaMode = "\x1b[?1049h";
    p.exitCaMode = "\x1b[?1049l";
    p.cursorInvisible = "\x1b[?25l";
    p.cursorNormal = "\x1b[?25h";
    p.clearScreen = "\x1b[H\x1b[2J";
    p.columnAddress = "\x1b[%i%p1%dG";
    p.rowAddress = "\x1b[%i%p1%dd";
    p.eraseChars = "\x1b[%p1%dX";
    p.setAForeground = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
    p.setABackground = "\x1b[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m";
    return p;
}

void LocaleCharset(bool& utf8, std::string& codeset) {
    const std::string name = LocaleName();
    if (locale_t locale = ::newlocale(LC_CTYPE_MASK, name.c_str(), locale_t{})) {
        codeset = ::nl_langinfo_l(CODESET, locale);
        ::freelocale(locale);
    } else {
        // Not installed here. A program's setlocale would fail and stay in the C locale, but the
        // name still says what the terminal was set up for.
        codeset = IsUtf8Name(name) ? "UTF-8" : "ANSI_X3.4-1968";
    }
    utf8 = IsUtf8Name(codeset);
    if (utf8) codeset = "UTF-8";
}

LoadedProfile LoadProfile(const char* term) {
    LoadedProfile loaded{LoadedProfile::Status::Found, {}, {}};
    TerminalProfile& p = loaded.profile;
    LocaleCharset(p.utf8, p.codeset);
    if (term == nullptr || *term == '\0') {
        loaded.status = LoadedProfile::Status::Unusable;
        loaded.problem = "TERM is not set, so the kind of terminal is not known";
        return loaded;
    }
    int error = 0;
    if (setupterm(term, -1, &error) != 0) {
        if (error == 1) {
            loaded.status = LoadedProfile::Status::Unusable;
            loaded.problem = "the terminal \"" + std::string(term) + "\" is a hardcopy terminal";
            return loaded;
        }
        const std::string unknown =
            "the terminal type \"" + std::string(term) + "\" is not in the terminfo database; ";
        if (const char* family = FamilyEntry(term)) {
            LoadedProfile kin = LoadProfile(family);
            if (kin.status == LoadedProfile::Status::Found) {
                kin.status = LoadedProfile::Status::Unknown;
                kin.problem = unknown + "the entry of \"" + family + "\" was used";
                return kin;
            }
        }
        const bool utf8 = p.utf8;
        const std::string codeset = p.codeset;
        p = ConservativeAnsiProfile();
        p.utf8 = utf8;
        p.codeset = codeset;
        p.mouse = XtermFamily(term);
        p.bracketedPaste = PasteFamily(term);
        p.rxvtKeys = RxvtFamily(term);
        loaded.status = LoadedProfile::Status::Unknown;
        loaded.problem = unknown + "plain ANSI sequences were used";
        return loaded;
    }
    p.name = term;
    p.autoRightMargin = Flag("am");
    p.newlineGlitch = Flag("xenl");
    p.backColorErase = Flag("bce");
    p.colors = std::max(tigetnum("colors"), 0);
    // RGB is a flag in most entries and a number in some; Tc is tmux's flag for the same.
    p.trueColor = Flag("RGB") || Flag("Tc") || tigetnum("RGB") > 0 ||
                  ColorTermSaysTrueColor(std::getenv("COLORTERM"));
    const bool hardcopy = Flag("hc") || Flag("gn");

    struct Entry {
        std::string TerminalProfile::*field;
        const char* name;
    };
    static const Entry kStrings[] = {
        {&TerminalProfile::enterCaMode, "smcup"},
        {&TerminalProfile::exitCaMode, "rmcup"},
        {&TerminalProfile::enterAmMode, "smam"},
        {&TerminalProfile::exitAmMode, "rmam"},
        {&TerminalProfile::cursorInvisible, "civis"},
        {&TerminalProfile::cursorNormal, "cnorm"},
        {&TerminalProfile::clearScreen, "clear"},
        {&TerminalProfile::clrEol, "el"},
        {&TerminalProfile::carriageReturn, "cr"},
        {&TerminalProfile::cursorHome, "home"},
        {&TerminalProfile::cursorDown, "cud1"},
        {&TerminalProfile::cursorUp, "cuu1"},
        {&TerminalProfile::cursorLeft, "cub1"},
        {&TerminalProfile::cursorRight, "cuf1"},
        {&TerminalProfile::exitAttributeMode, "sgr0"},
        {&TerminalProfile::enterBoldMode, "bold"},
        {&TerminalProfile::enterReverseMode, "rev"},
        {&TerminalProfile::enterItalicsMode, "sitm"},
        {&TerminalProfile::enterUnderlineMode, "smul"},
        {&TerminalProfile::enterAltCharsetMode, "smacs"},
        {&TerminalProfile::exitAltCharsetMode, "rmacs"},
        {&TerminalProfile::enaAcs, "enacs"},
        {&TerminalProfile::acsChars, "acsc"},
        {&TerminalProfile::cursorAddress, "cup"},
        {&TerminalProfile::columnAddress, "hpa"},
        {&TerminalProfile::rowAddress, "vpa"},
        {&TerminalProfile::parmRightCursor, "cuf"},
        {&TerminalProfile::parmLeftCursor, "cub"},
        {&TerminalProfile::parmUpCursor, "cuu"},
        {&TerminalProfile::parmDownCursor, "cud"},
        {&TerminalProfile::eraseChars, "ech"},
        {&TerminalProfile::repeatChar, "rep"},
        {&TerminalProfile::setAForeground, "setaf"},
        {&TerminalProfile::setABackground, "setab"},
    };
    for (const Entry& e : kStrings) {
        const std::string raw = String(e.name);
        // Parameterised strings keep their padding until Format; the others lose it now.
        p.*(e.field) = raw.find('%') == std::string::npos ? WithoutPadding(raw.c_str()) : raw;
    }
    p.rxvtKeys = RxvtFamily(term);
    p.keys = KeySequences(p.rxvtKeys);
    p.keypadXmit = WithoutPadding(String("smkx").c_str());
    p.keypadLocal = WithoutPadding(String("rmkx").c_str());
    p.metaSendsEscape = EightBitMetaFamily(term);
    // The Linux console declares kmous for programs that ask gpm; it sends no reports itself.
    const bool linuxConsole = std::strncmp(term, "linux", 5) == 0;
    p.mouse =
        (!String("kmous").empty() && !linuxConsole) || !String("XM").empty() || XtermFamily(term);
    p.bracketedPasteOn = WithoutPadding(String("BE").c_str());
    p.bracketedPasteOff = WithoutPadding(String("BD").c_str());
    p.pasteStart = String("PS");
    p.pasteEnd = String("PE");
    p.bracketedPaste = !p.bracketedPasteOn.empty() || PasteFamily(term);
    p.clipboard = !String("Ms").empty() || ClipboardFamily(term);
    del_curterm(cur_term);
    if (hardcopy || p.cursorAddress.empty()) {
        loaded.status = LoadedProfile::Status::Unusable;
        loaded.problem = "the terminal \"" + std::string(term) + "\" cannot place the cursor";
    }
    return loaded;
}

namespace {
// xterm's bracketed paste mode, for a terminal whose entry names no other.
constexpr std::string_view kPasteMarksOn = "\x1b[?2004h";
constexpr std::string_view kPasteMarksOff = "\x1b[?2004l";
// xterm's metaSendsEscape; xterm's default is off, and so it is left.
constexpr std::string_view kMetaSendsEscapeOn = "\x1b[?1036h";
constexpr std::string_view kMetaSendsEscapeOff = "\x1b[?1036l";
}  // namespace

std::string EnterScreenSequence(const TerminalProfile& p) {
    std::string s = p.enterCaMode + p.exitAmMode;
    if (!p.utf8 && !p.acsChars.empty()) s += p.enaAcs;
    // The keys as the entry's key strings describe them, and Alt as ESC before the key.
    s += p.keypadXmit;
    if (p.metaSendsEscape) s += kMetaSendsEscapeOn;
    // Mouse buttons and drags (1000, 1002) reported in the SGR form (1006), which has no limit
    // on the column; a terminal without 1006 reports in the older form, which is decoded too.
    if (p.mouse) s += "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
    if (p.bracketedPaste)
        s += p.bracketedPasteOn.empty() ? kPasteMarksOn : std::string_view(p.bracketedPasteOn);
    return s;
}

std::string LeaveScreenSequence(const TerminalProfile& p) {
    // Reports off first: a terminal left reporting would type them into the shell.
    std::string s;
    if (p.mouse) s += "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
    if (p.bracketedPaste)
        s += p.bracketedPasteOff.empty() ? kPasteMarksOff : std::string_view(p.bracketedPasteOff);
    if (p.metaSendsEscape) s += kMetaSendsEscapeOff;
    s += p.keypadLocal;
    s += p.exitAttributeMode;
    if (!Contains(p.exitAttributeMode, p.exitAltCharsetMode)) s += p.exitAltCharsetMode;
    // Without an alternate screen the picture would stay where the shell goes on.
    if (p.exitCaMode.empty()) s += p.clearScreen;
    s += p.enterAmMode + p.cursorNormal + p.exitCaMode;
    return s;
}

}  // namespace Zavlin::Terminal

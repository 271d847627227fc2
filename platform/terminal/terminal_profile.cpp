#include "platform/terminal/terminal_profile.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

// Last: the terminfo header defines a macro for every capability name.
#include <term.h>

namespace Zavlin::Terminal {
namespace {

bool Contains(const std::string& haystack, const std::string& needle) {
    return !needle.empty() && haystack.find(needle) != std::string::npos;
}

// Leaves out the padding of a terminfo string ("$<5>", "$<2*/>"): nothing here sends delays.
std::string WithoutPadding(const char* s) {
    std::string out;
    for (const char* p = s; *p; ++p) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = p + 2;
            while (*end && (std::isdigit(static_cast<unsigned char>(*end)) || *end == '.' ||
                            *end == '*' || *end == '/'))
                ++end;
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

}  // namespace

std::string Format(const std::string& capability, int p1, int p2) {
    if (capability.empty()) return {};
    const char* s = tparm(capability.c_str(), static_cast<long>(p1), static_cast<long>(p2), 0L, 0L,
                          0L, 0L, 0L, 0L, 0L);
    return s ? WithoutPadding(s) : std::string();
}

TerminalProfile AnsiProfile() {
    TerminalProfile p;
    p.name = "ansi";
    p.autoRightMargin = true;
    p.newlineGlitch = true;
    p.backColorErase = true;
    p.colors = 16;
    p.enterCaMode = "\x1b[?1049h";
    p.exitCaMode = "\x1b[?1049l";
    p.enterAmMode = "\x1b[?7h";
    p.exitAmMode = "\x1b[?7l";
    p.cursorInvisible = "\x1b[?25l";
    p.cursorNormal = "\x1b[?25h";
    p.clearScreen = "\x1b[H\x1b[2J";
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
    p.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
    p.columnAddress = "\x1b[%i%p1%dG";
    p.rowAddress = "\x1b[%i%p1%dd";
    p.parmRightCursor = "\x1b[%p1%dC";
    p.parmLeftCursor = "\x1b[%p1%dD";
    p.parmUpCursor = "\x1b[%p1%dA";
    p.parmDownCursor = "\x1b[%p1%dB";
    p.eraseChars = "\x1b[%p1%dX";
    p.setAForeground = "\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m";
    p.setABackground = "\x1b[%?%p1%{8}%<%t4%p1%d%e10%p1%{8}%-%d%;m";
    return p;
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
    p.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
    p.parmRightCursor = "\x1b[%p1%dC";
    p.parmLeftCursor = "\x1b[%p1%dD";
    p.parmUpCursor = "\x1b[%p1%dA";
    p.parmDownCursor = "\x1b[%p1%dB";
    p.setAForeground = "\x1b[3%p1%dm";
    p.setABackground = "\x1b[4%p1%dm";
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
        const bool utf8 = p.utf8;
        const std::string codeset = p.codeset;
        p = ConservativeAnsiProfile();
        p.utf8 = utf8;
        p.codeset = codeset;
        loaded.status = LoadedProfile::Status::Unknown;
        loaded.problem = "the terminal type \"" + std::string(term) +
                         "\" is not in the terminfo database; plain ANSI sequences were used";
        return loaded;
    }
    p.name = term;
    p.autoRightMargin = Flag("am");
    p.newlineGlitch = Flag("xenl");
    p.backColorErase = Flag("bce");
    p.colors = std::max(tigetnum("colors"), 0);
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
    del_curterm(cur_term);
    if (hardcopy || p.cursorAddress.empty()) {
        loaded.status = LoadedProfile::Status::Unusable;
        loaded.problem = "the terminal \"" + std::string(term) + "\" cannot place the cursor";
    }
    return loaded;
}

std::string EnterScreenSequence(const TerminalProfile& p) {
    std::string s = p.enterCaMode + p.exitAmMode;
    if (!p.utf8 && !p.acsChars.empty()) s += p.enaAcs;
    return s;
}

std::string LeaveScreenSequence(const TerminalProfile& p) {
    std::string s = p.exitAttributeMode;
    if (!Contains(p.exitAttributeMode, p.exitAltCharsetMode)) s += p.exitAltCharsetMode;
    // Without an alternate screen the picture would stay where the shell goes on.
    if (p.exitCaMode.empty()) s += p.clearScreen;
    s += p.enterAmMode + p.cursorNormal + p.exitCaMode;
    return s;
}

}  // namespace Zavlin::Terminal

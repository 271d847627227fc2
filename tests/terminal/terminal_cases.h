// The terminals the encoder is tested on: the ones people use, as their terminfo entries declare
// them, and a bare one that declares nothing but cursor addressing, bold and reverse video, and
// wraps at once; each with the traits of its strict model and how it shows the grid's cells.
// Shared by the encoder's tests and its fuzzer.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/terminal/terminal_profile.h"
#include "support/vt_screen.h"
#include "terminal_screens.h"

namespace Zavlin::Testing {

// The entry of `term` as the terminfo database has it, with text in `codeset`. A missing entry
// is a failure of the running test.
inline Terminal::TerminalProfile Entry(const char* term, bool utf8 = true,
                                       const char* codeset = "UTF-8") {
    Terminal::LoadedProfile loaded = Terminal::LoadProfile(term);
    EXPECT_EQ(loaded.status, Terminal::LoadedProfile::Status::Found)
        << term << ": " << loaded.problem;
    loaded.profile.utf8 = utf8;
    loaded.profile.codeset = codeset;
    return loaded.profile;
}

inline Terminal::TerminalProfile Bare() {
    Terminal::TerminalProfile p;
    p.name = "bare";
    p.autoRightMargin = true;
    p.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
    p.enterReverseMode = "\x1b[7m";
    p.enterBoldMode = "\x1b[1m";
    p.exitAttributeMode = "\x1b[m";
    return p;
}

// The entry with a reset that names the default colours and leaves the line-drawing set
// (ESC [ 0;39;49 m and SI): not the plain ESC [ m that combines with other attributes.
inline Terminal::TerminalProfile WithPlainAttributeStrings(Terminal::TerminalProfile p) {
    p.exitAttributeMode = "\x1b[0;39;49m" + p.exitAltCharsetMode;
    return p;
}

struct TerminalCase {
    const char* name;
    std::function<Terminal::TerminalProfile()> profile;
    VtTraits traits;
    Look look;
};

inline void PrintTo(const TerminalCase& c, std::ostream* os) { *os << c.name; }

// Traits and looks by name, so that what differs from the defaults reads at a glance.
inline const TerminalCase kTerminals[] = {
    {"xterm_256color", [] { return Entry("xterm-256color"); }, {}, {}},
    {"screen", [] { return Entry("screen"); }, {.backColorErase = false}, {.colours = 8}},
    {"tmux_256color", [] { return Entry("tmux-256color"); }, {.backColorErase = false}, {}},
    {"linux", [] { return Entry("linux"); }, {}, {.colours = 8}},
    {"vt100", [] { return Entry("vt100"); }, {.backColorErase = false}, {.colours = 0}},
    {"conservative_ansi",
     [] { return Terminal::ConservativeAnsiProfile(); },
     {.backColorErase = false},
     {.colours = 8}},
    {"bare",
     Bare,
     {.backColorErase = false, .marginGlitch = false},
     {.colours = 0, .lineDrawing = "", .skipsBottomRight = true}},
    {"xterm_in_the_C_locale",
     [] { return Entry("xterm-256color", false, "ANSI_X3.4-1968"); },
     {.utf8 = false},
     {.utf8 = false, .lineDrawing = "qxlkmjtuvwna"}},
    {"linux_in_latin_2",
     [] { return Entry("linux", false, "ISO-8859-2"); },
     {.utf8 = false, .codeset = "ISO-8859-2"},
     {.colours = 8, .utf8 = false, .codeset = "ISO-8859-2"}},
    {"screen_in_latin_1",
     [] { return Entry("screen", false, "ISO-8859-1"); },
     {.backColorErase = false, .utf8 = false, .codeset = "ISO-8859-1"},
     {.colours = 8, .utf8 = false, .codeset = "ISO-8859-1"}},
    // Attribute strings that do not combine into one SGR sequence: each is sent as it stands,
    // and the reset also leaves the line-drawing set.
    {"linux_with_plain_attribute_strings",
     [] { return WithPlainAttributeStrings(Entry("linux")); },
     {},
     {.colours = 8}},
    {"linux_with_plain_attribute_strings_in_latin_2",
     [] { return WithPlainAttributeStrings(Entry("linux", false, "ISO-8859-2")); },
     {.utf8 = false, .codeset = "ISO-8859-2"},
     {.colours = 8, .utf8 = false, .codeset = "ISO-8859-2"}},
};

}  // namespace Zavlin::Testing

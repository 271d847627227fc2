// The keys as each terminal sends them, once the backend has switched its keypad to transmit
// mode (smkx) and, where Alt may set the eighth bit, Alt to ESC: for every terminal form, the
// bytes of arrows, Home, End, Page Up/Down, Insert, Delete, F1 to F12 with Shift, Ctrl and Alt,
// keypad Enter, Alt and Ctrl+Alt with letters, fed through the decoder with that TERM's
// profile. A row named after a capability is what the terminal's own entry says (and is checked
// against the installed entry); the others are the terminal's documented forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/input_decoder.h"
#include "platform/terminal/terminal_profile.h"
#include "terminfo_entry.h"

namespace Zavlin::Console {
void PrintTo(const InputEvent& e, std::ostream* os);
}  // namespace Zavlin::Console

namespace Zavlin::Terminal {
namespace {

using Console::InputEvent;
namespace C = Zavlin::Console;

constexpr uint8_t kShift = C::kModShift;
constexpr uint8_t kCtrl = C::kModCtrl;
constexpr uint8_t kAlt = C::kModAlt;
constexpr int kF1 = C::kVkF1;

// A key as the decoder gives it: Enter, Tab and Escape without modifiers type their character.
InputEvent K(int key, uint8_t modifiers = 0) {
    InputEvent e;
    e.virtualKey = static_cast<int16_t>(key);
    e.modifiers = modifiers;
    if (modifiers == 0 && key == C::kVkReturn) e.text = u"\r";
    return e;
}

struct Sent {
    const char* capability;  // the entry's name for these bytes, or nullptr: a documented form
    std::string bytes;
    InputEvent event;
};
using Rows = std::vector<Sent>;

Rows operator+(Rows a, const Rows& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// xterm's modifier parameter (1 + Shift 1, Alt 2, Ctrl 4) with the keys of its PC-style
// forms, as xterm and the terminals that follow it send them: CSI 1 ; m A to D, H, F and P to S,
// and CSI n ; m ~.
Rows XtermModifiedKeys() {
    static const uint8_t kByParameter[] = {
        kShift, kAlt, kShift | kAlt, kCtrl, kCtrl | kShift, kCtrl | kAlt, kCtrl | kAlt | kShift};
    static const struct {
        const char* form;  // with # for the modifier
        int key;
    } kForms[] = {
        {"\x1b[1;#A", C::kVkUp},     {"\x1b[1;#B", C::kVkDown},   {"\x1b[1;#C", C::kVkRight},
        {"\x1b[1;#D", C::kVkLeft},   {"\x1b[1;#H", C::kVkHome},   {"\x1b[1;#F", C::kVkEnd},
        {"\x1b[2;#~", C::kVkInsert}, {"\x1b[3;#~", C::kVkDelete}, {"\x1b[5;#~", C::kVkPrior},
        {"\x1b[6;#~", C::kVkNext},   {"\x1b[1;#P", kF1},          {"\x1b[1;#Q", kF1 + 1},
        {"\x1b[1;#R", kF1 + 2},      {"\x1b[1;#S", kF1 + 3},      {"\x1b[15;#~", kF1 + 4},
        {"\x1b[17;#~", kF1 + 5},     {"\x1b[18;#~", kF1 + 6},     {"\x1b[19;#~", kF1 + 7},
        {"\x1b[20;#~", kF1 + 8},     {"\x1b[21;#~", kF1 + 9},     {"\x1b[23;#~", kF1 + 10},
        {"\x1b[24;#~", kF1 + 11},
    };
    Rows rows;
    for (const auto& f : kForms)
        for (int m = 2; m <= 8; ++m) {
            std::string bytes = f.form;
            bytes.replace(bytes.find('#'), 1, std::to_string(m));
            rows.push_back({nullptr, bytes, K(f.key, kByParameter[m - 2])});
        }
    return rows;
}

// Alt as ESC before what the key sends alone, which every terminal here does (xterm and mlterm
// once the backend has switched its Alt to ESC).
const Rows kAltAsEscape = {
    {nullptr, "\x1bs", K('S', kAlt)},
    {nullptr, "\x1bS", K('S', kAlt | kShift)},
    {nullptr,
     "\x1b"
     "5",
     K('5', kAlt)},
    {nullptr, "\x1b\x01", K('A', kCtrl | kAlt)},
    {nullptr, "\x1b\x18", K('X', kCtrl | kAlt)},
    {nullptr, "\x1b\r", K(C::kVkReturn, kAlt)},
    {nullptr, "\x1b\x7f", K(C::kVkBack, kAlt)},
};

// The cursor and editing keys, F1 to F12 and Shift+Tab as the VT220-like entries declare them
// (st sends CSI Z for Shift+Tab without saying so).
Rows Vt220Keys(const char* home, const char* end, bool backTabDeclared = true) {
    return {
        {"kcuu1", "\x1bOA", K(C::kVkUp)},
        {"kcud1", "\x1bOB", K(C::kVkDown)},
        {"kcuf1", "\x1bOC", K(C::kVkRight)},
        {"kcub1", "\x1bOD", K(C::kVkLeft)},
        {"khome", home, K(C::kVkHome)},
        {"kend", end, K(C::kVkEnd)},
        {"kich1", "\x1b[2~", K(C::kVkInsert)},
        {"kdch1", "\x1b[3~", K(C::kVkDelete)},
        {"kpp", "\x1b[5~", K(C::kVkPrior)},
        {"knp", "\x1b[6~", K(C::kVkNext)},
        {"kf1", "\x1bOP", K(kF1)},
        {"kf2", "\x1bOQ", K(kF1 + 1)},
        {"kf3", "\x1bOR", K(kF1 + 2)},
        {"kf4", "\x1bOS", K(kF1 + 3)},
        {"kf5", "\x1b[15~", K(kF1 + 4)},
        {"kf6", "\x1b[17~", K(kF1 + 5)},
        {"kf10", "\x1b[21~", K(kF1 + 9)},
        {"kf11", "\x1b[23~", K(kF1 + 10)},
        {"kf12", "\x1b[24~", K(C::kVkF12)},
        {backTabDeclared ? "kcbt" : nullptr, "\x1b[Z", K(C::kVkTab, kShift)},
    };
}

// Shift with F1 to F12 as xterm numbers them: kf13 to kf24.
const Rows kXtermShiftedFunctionKeys = {
    {"kf13", "\x1b[1;2P", K(kF1, kShift)},        {"kf16", "\x1b[1;2S", K(kF1 + 3, kShift)},
    {"kf17", "\x1b[15;2~", K(kF1 + 4, kShift)},   {"kf22", "\x1b[21;2~", K(kF1 + 9, kShift)},
    {"kf24", "\x1b[24;2~", K(C::kVkF12, kShift)},
};

const Rows kKeypadEnter = {{"kent", "\x1bOM", K(C::kVkReturn)}};
// Keypad Enter where the entry does not say it, but the terminal sends SS3 M in keypad transmit
// mode (and a line feed without it).
const Rows kUndeclaredKeypadEnter = {{nullptr, "\x1bOM", K(C::kVkReturn)}};

// xterm and the terminals that send its forms with TERM=xterm*.
Rows XtermLike() {
    return Vt220Keys("\x1bOH", "\x1bOF") + kXtermShiftedFunctionKeys + XtermModifiedKeys() +
           kAltAsEscape;
}

// rxvt-unicode: VT220 numbers throughout, Shift with F1 to F10 sends F11 to F20, a final $ is
// Shift, ^ Ctrl and @ Ctrl+Shift; Shift and Ctrl with the arrows as small letters; Alt as ESC
// before the whole sequence. Its keypad transmit mode (ESC =) leaves the cursor keys as CSI.
const Rows kRxvt = {
    {"kcuu1", "\x1b[A", K(C::kVkUp)},
    {"kcub1", "\x1b[D", K(C::kVkLeft)},
    {"khome", "\x1b[7~", K(C::kVkHome)},
    {"kend", "\x1b[8~", K(C::kVkEnd)},
    {"kich1", "\x1b[2~", K(C::kVkInsert)},
    {"kdch1", "\x1b[3~", K(C::kVkDelete)},
    {"kpp", "\x1b[5~", K(C::kVkPrior)},
    {"kf1", "\x1b[11~", K(kF1)},
    {"kf4", "\x1b[14~", K(kF1 + 3)},
    {"kf5", "\x1b[15~", K(kF1 + 4)},
    {"kf10", "\x1b[21~", K(kF1 + 9)},
    {"kf11", "\x1b[23~", K(kF1 + 10)},  // also Shift+F1, which cannot be told from it
    {"kf12", "\x1b[24~", K(C::kVkF12)},
    {"kf13", "\x1b[25~", K(kF1 + 2, kShift)},
    {"kf14", "\x1b[26~", K(kF1 + 3, kShift)},
    {"kf15", "\x1b[28~", K(kF1 + 4, kShift)},
    {"kf16", "\x1b[29~", K(kF1 + 5, kShift)},
    {"kf17", "\x1b[31~", K(kF1 + 6, kShift)},
    {"kf18", "\x1b[32~", K(kF1 + 7, kShift)},
    {"kf19", "\x1b[33~", K(kF1 + 8, kShift)},
    {"kf20", "\x1b[34~", K(kF1 + 9, kShift)},
    {"kDC", "\x1b[3$", K(C::kVkDelete, kShift)},
    {"kHOM", "\x1b[7$", K(C::kVkHome, kShift)},
    {"kEND", "\x1b[8$", K(C::kVkEnd, kShift)},
    {"kIC", "\x1b[2$", K(C::kVkInsert, kShift)},
    {"kLFT", "\x1b[d", K(C::kVkLeft, kShift)},
    {"kRIT", "\x1b[c", K(C::kVkRight, kShift)},
    {"kcbt", "\x1b[Z", K(C::kVkTab, kShift)},
    {"kent", "\x1bOM", K(C::kVkReturn)},
    {nullptr, "\x1b[a", K(C::kVkUp, kShift)},
    {nullptr, "\x1bOa", K(C::kVkUp, kCtrl)},
    {nullptr, "\x1bOd", K(C::kVkLeft, kCtrl)},
    {nullptr, "\x1b[23$", K(kF1 + 10, kShift)},
    {nullptr, "\x1b[24$", K(C::kVkF12, kShift)},
    {nullptr, "\x1b[11^", K(kF1, kCtrl)},
    {nullptr, "\x1b[24^", K(C::kVkF12, kCtrl)},
    {nullptr, "\x1b[25^", K(kF1 + 2, kCtrl | kShift)},
    {nullptr, "\x1b[34^", K(kF1 + 9, kCtrl | kShift)},
    {nullptr, "\x1b[23@", K(kF1 + 10, kCtrl | kShift)},
    {nullptr, "\x1b[24@", K(C::kVkF12, kCtrl | kShift)},
    {nullptr, "\x1b[7^", K(C::kVkHome, kCtrl)},
    {nullptr, "\x1b[8@", K(C::kVkEnd, kCtrl | kShift)},
    {nullptr, "\x1b[3^", K(C::kVkDelete, kCtrl)},
    {nullptr, "\x1b\x1b[A", K(C::kVkUp, kAlt)},
    {nullptr, "\x1b\x1b[a", K(C::kVkUp, kAlt | kShift)},
    {nullptr, "\x1b\x1bOa", K(C::kVkUp, kAlt | kCtrl)},
    {nullptr, "\x1b\x1b[3~", K(C::kVkDelete, kAlt)},
    {nullptr, "\x1b\x1b[15~", K(kF1 + 4, kAlt)},
    {nullptr, "\x1b\x1b[28~", K(kF1 + 4, kAlt | kShift)},
    {nullptr, "\x1b\x1bOM", K(C::kVkReturn, kAlt)},
};

// st with its keypad in transmit mode: Insert, Delete and the modified Home, End and Delete in
// xterm's forms (without it st sends the editing functions ESC [ 4 h, ESC [ P, ESC [ 2 J ...).
const Rows kStEditingKeys = {
    {nullptr, "\x1b[1;2H", K(C::kVkHome, kShift)},
    {nullptr, "\x1b[1;5F", K(C::kVkEnd, kCtrl)},
    {nullptr, "\x1b[3;5~", K(C::kVkDelete, kCtrl)},
    {nullptr, "\x1b[3;2~", K(C::kVkDelete, kShift)},
};

// The Linux console: no keypad transmit mode in its entry (keypad Enter is CR), its own F1 to F5.
const Rows kLinux = {
    {"kcuu1", "\x1b[A", K(C::kVkUp)},
    {"khome", "\x1b[1~", K(C::kVkHome)},
    {"kend", "\x1b[4~", K(C::kVkEnd)},
    {"kich1", "\x1b[2~", K(C::kVkInsert)},
    {"kdch1", "\x1b[3~", K(C::kVkDelete)},
    {"knp", "\x1b[6~", K(C::kVkNext)},
    {"kf1", "\x1b[[A", K(kF1)},
    {"kf5", "\x1b[[E", K(kF1 + 4)},
    {"kf6", "\x1b[17~", K(kF1 + 5)},
    {"kf12", "\x1b[24~", K(C::kVkF12)},
    {"kcbt", "\x1b\t", K(C::kVkTab, kShift)},
    {nullptr, "\r", K(C::kVkReturn)},
};

// konsole: Shift with F1 to F4 in the old SS3 form.
const Rows kKonsoleShiftedFunctionKeys = {
    {"kf13", "\x1bO2P", K(kF1, kShift)},
    {"kf16", "\x1bO2S", K(kF1 + 3, kShift)},
    {"kf17", "\x1b[15;2~", K(kF1 + 4, kShift)},
};

struct TerminalForm {
    const char* name;
    const char* term;
    Rows rows;
};

void PrintTo(const TerminalForm& f, std::ostream* os) { *os << f.name; }

const TerminalForm kTerminalForms[] = {
    {"xterm", "xterm", XtermLike() + kKeypadEnter},
    {"xterm_256color", "xterm-256color", XtermLike() + kKeypadEnter},
    {"gnome_terminal", "xterm-256color", XtermLike() + kKeypadEnter},
    {"vte", "vte-256color", XtermLike() + kKeypadEnter},
    {"mlterm", "mlterm", XtermLike() + kKeypadEnter},
    {"alacritty", "alacritty", XtermLike() + kKeypadEnter},
    {"kitty", "xterm-kitty", XtermLike()},
    {"foot", "foot", XtermLike()},
    {"konsole", "konsole",
     Vt220Keys("\x1bOH", "\x1bOF") + kKonsoleShiftedFunctionKeys + XtermModifiedKeys() +
         kAltAsEscape},
    {"st", "st",
     Vt220Keys("\x1b[1~", "\x1b[4~", false) + kXtermShiftedFunctionKeys + kStEditingKeys +
         XtermModifiedKeys() + kAltAsEscape},
    {"st_256color", "st-256color", Vt220Keys("\x1b[1~", "\x1b[4~", false) + kStEditingKeys},
    {"tmux", "tmux", Vt220Keys("\x1b[1~", "\x1b[4~") + kUndeclaredKeypadEnter + kAltAsEscape},
    {"tmux_256color", "tmux-256color",
     Vt220Keys("\x1b[1~", "\x1b[4~") + kXtermShiftedFunctionKeys + XtermModifiedKeys() +
         kUndeclaredKeypadEnter + kAltAsEscape},
    {"screen", "screen", Vt220Keys("\x1b[1~", "\x1b[4~") + kAltAsEscape},
    {"rxvt_unicode", "rxvt-unicode", kRxvt + kAltAsEscape},
    {"rxvt_unicode_256color", "rxvt-unicode-256color", kRxvt},
    {"linux", "linux", kLinux + kAltAsEscape},
};

class EachTerminal : public ::testing::TestWithParam<TerminalForm> {
  protected:
    void SetUp() override {
        const LoadedProfile loaded = LoadProfile(GetParam().term);
        if (loaded.status != LoadedProfile::Status::Found)
            GTEST_SKIP() << GetParam().term << " has no terminfo entry here "
                         << "(scripts/install-deps.sh installs ncurses-term)";
        profile = loaded.profile;
    }
    TerminalProfile profile;
};

TEST_P(EachTerminal, RowsNamedAfterACapabilityAreWhatTheEntrySays) {
    for (const Sent& row : GetParam().rows) {
        if (!row.capability) continue;
        EXPECT_EQ(Testing::EntryString(GetParam().term, row.capability), row.bytes)
            << row.capability;
    }
}

TEST_P(EachTerminal, EveryKeyArrivesAsItself) {
    for (const Sent& row : GetParam().rows) {
        // Each alone, and between typed letters, one byte at a time (a read may split it).
        InputDecoder alone(profile);
        InputDecoder::Events out;
        alone.Feed(row.bytes, out);
        alone.Expire(out);
        EXPECT_EQ(out, InputDecoder::Events{row.event}) << testing::PrintToString(row.bytes);
        InputDecoder between(profile);
        out.clear();
        for (const char c : "a" + row.bytes + "b") between.Feed(static_cast<uint8_t>(c), out);
        InputEvent a, b;
        a.virtualKey = 'A';
        a.text = u"a";
        b.virtualKey = 'B';
        b.text = u"b";
        EXPECT_EQ(out, (InputDecoder::Events{a, row.event, b}))
            << testing::PrintToString(row.bytes);
    }
}

// What the backend sends with the screen and on every restore: the keypad's transmit mode as
// the entry has it, so that the key strings describe what arrives; Alt as ESC where Alt may
// otherwise set the eighth bit (xterm's default, mlterm), and back off when the screen is left.
TEST_P(EachTerminal, KeypadTransmitAndAltAsEscapeComeWithTheScreenAndGoWithIt) {
    const std::string enter = EnterScreenSequence(profile);
    const std::string leave = LeaveScreenSequence(profile);
    const std::string smkx = Testing::EntryString(GetParam().term, "smkx").value_or("");
    const std::string rmkx = Testing::EntryString(GetParam().term, "rmkx").value_or("");
    if (!smkx.empty()) {
        EXPECT_NE(enter.find(smkx), std::string::npos);
        EXPECT_NE(leave.find(rmkx), std::string::npos);
        EXPECT_EQ(leave.find(smkx), std::string::npos);
    }
    const std::string term = GetParam().term;
    const bool eightBitMeta = term.rfind("xterm", 0) == 0 || term.rfind("mlterm", 0) == 0;
    EXPECT_EQ(enter.find("\x1b[?1036h") != std::string::npos, eightBitMeta);
    EXPECT_EQ(leave.find("\x1b[?1036l") != std::string::npos, eightBitMeta);
    EXPECT_EQ(leave.find("\x1b[?1036h"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(TerminalKeys, EachTerminal, ::testing::ValuesIn(kTerminalForms),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace Zavlin::Terminal

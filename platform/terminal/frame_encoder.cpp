#include "platform/terminal/frame_encoder.h"

#include <iconv.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>
#include <unordered_map>

#include "platform/terminal/glyph.h"

namespace Zavlin::Terminal {
namespace {

using Cursor = FrameEncoder::Cursor;
using Head = FrameEncoder::Head;
using Shown = FrameEncoder::Shown;

// A cell whose content the terminal shows is not known: every picture differs from it.
constexpr char32_t kUnknownGlyph = 0xFFFFFFFF;
// Glyphs beyond the code points: the right half of a wide character (written with its left
// half), a character two columns wide (the bit, beside its code point or cluster), and a
// character of several code points (its number in the cluster table).
constexpr char32_t kCovered = 0x10000000;
constexpr char32_t kWideGlyph = 0x20000000;
constexpr char32_t kClusterGlyph = 0x40000000;
bool IsWide(char32_t glyph) { return glyph != kUnknownGlyph && (glyph & kWideGlyph); }
constexpr int kUnknownPen = -1;
constexpr int kDefaultPen = -2;

// Windows colour order (bit 0 blue, bit 2 red) to ANSI order (bit 0 red, bit 2 blue).
int AnsiColour(int windows) { return ((windows & 1) << 2) | (windows & 2) | ((windows & 4) >> 2); }

// How bright a colour of the console palette looks (0-255): dim channels at 2/3, bright ones
// full, the bright black a dark grey.
int Luminance(int nibble) {
    const int on = (nibble & 8) ? 255 : 170, off = (nibble & 8) ? 85 : 0;
    const int r = (nibble & 4) ? on : off, g = (nibble & 2) ? on : off, b = (nibble & 1) ? on : off;
    return (r * 30 + g * 59 + b * 11) / 100;
}

// What a terminal is asked to show for a cell attribute.
struct Rendition {
    int fg = -1;  // colour index for setaf, -1 the terminal's default
    int bg = -1;
    bool bold = false;
    bool reverse = false;
    bool operator==(const Rendition&) const = default;
};

// The line-drawing characters by their VT100 names, the single-line glyph each one stands for,
// and the glyphs of the grid drawn with it (double lines and shades have no set of their own).
struct LineDrawing {
    char name;
    char ascii;
    char32_t shown;
    std::u16string_view glyphs;
};
constexpr LineDrawing kLineDrawing[] = {
    {'q', '-', U'─', u"─━═╌╍┄┅┈┉"},
    {'x', '|', U'│', u"│┃║╎╏┆┇┊┋"},
    {'l', '+', U'┌', u"┌┍┎┏╔╒╓╭"},
    {'k', '+', U'┐', u"┐┑┒┓╗╕╖╮"},
    {'m', '+', U'└', u"└┕┖┗╚╘╙╰"},
    {'j', '+', U'┘', u"┘┙┚┛╝╛╜╯"},
    {'t', '+', U'├', u"├┝┞┟┠┡┢┣╠╞╟"},
    {'u', '+', U'┤', u"┤┥┦┧┨┩┪┫╣╡╢"},
    {'w', '+', U'┬', u"┬┭┮┯┰┱┲┳╦╤╥"},
    {'v', '+', U'┴', u"┴┵┶┷┸┹┺┻╩╧╨"},
    {'n', '+', U'┼', u"┼┽┾┿╀╁╂╃╄╅╆╇╈╉╊╋╬╪╫"},
    {'a', '#', U'▒', u"▒░▓"},
    {'0', '#', U'█', u"█"},
};

const LineDrawing* LineDrawingFor(char32_t glyph) {
    for (const LineDrawing& d : kLineDrawing)
        if (glyph == d.shown ||
            d.glyphs.find(static_cast<char16_t>(glyph)) != std::u16string_view::npos)
            return &d;
    return nullptr;
}

bool IsLineDrawingRange(char16_t unit) { return unit >= 0x2500 && unit <= 0x259F; }

// The parameters of a plain SGR sequence ("ESC [ 1;33 m" gives "1;33"), or false.
bool SgrParameters(const std::string& s, std::string& params) {
    if (s.size() < 3 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return false;
    params = s.substr(2, s.size() - 3);
    return std::all_of(params.begin(), params.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

// A single-byte character set other than UTF-8, through iconv: the byte of a character, or 0.
class ByteCharset {
  public:
    explicit ByteCharset(const std::string& codeset)
        : cd_(::iconv_open(codeset.c_str(), "UTF-32LE")) {}
    ~ByteCharset() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd_);
    }
    ByteCharset(const ByteCharset&) = delete;
    ByteCharset& operator=(const ByteCharset&) = delete;

    unsigned char Byte(char32_t cp) {
        if (cp >= 0x20 && cp < 0x7F) return static_cast<unsigned char>(cp);
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return 0;
        const auto [it, added] = cache_.try_emplace(cp, 0);
        if (!added) return it->second;
        char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                      static_cast<char>((cp >> 16) & 0xFF), static_cast<char>(cp >> 24)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        size_t inLeft = sizeof in, outLeft = sizeof out;
        ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        const size_t done = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
        const auto b = static_cast<unsigned char>(out[0]);
        // One printable byte only: nothing that takes two columns or acts as a control.
        if (done != static_cast<size_t>(-1) && outPtr - out == 1 && b >= 0x20 && b != 0x7F &&
            !(b >= 0x80 && b < 0xA0))
            it->second = b;
        return it->second;
    }

  private:
    iconv_t cd_;
    std::unordered_map<char32_t, unsigned char> cache_;
};

}  // namespace

// What the encoder may send to this terminal, worked out once from its profile.
struct FrameEncoder::Output {
    TerminalProfile p;
    bool ansiSgr = false;                // attributes combine into one ESC [ ... m
    std::array<std::string, 16> fg, bg;  // setaf, setab (their parameters when ansiSgr)
    std::array<Rendition, 256> rendition;
    std::array<uint8_t, 256> canonical{};
    bool everyAttributeItsOwn = false;  // canonical[a] == a: all 256 look different
    bool sgr0LeavesLineDrawing = false;
    bool wrapsAtOnce = false;  // writing the last column moves the cursor to the next row
    bool canHideCursor = false;
    std::string repeatTail;                // what follows the character in rep, for any character
    std::vector<std::u16string> clusters;  // the texts of the grid's cluster references
    // The parameterised strings of the cursor moves, the erase and the repeat, ready to fill in.
    ParameterString cursorAddress, columnAddress, rowAddress;
    ParameterString parmRightCursor, parmLeftCursor, parmUpCursor, parmDownCursor;
    ParameterString eraseChars, repeat;
    // Text in a character set other than UTF-8.
    std::array<char, 128> lineDrawing{};  // VT100 name to the terminal's character, 0: none
    std::unique_ptr<ByteCharset> charset;
    std::unordered_map<char16_t, char32_t> shownCache;

    explicit Output(const TerminalProfile& profile) : p(profile) {
        if (p.cursorAddress.empty()) p.cursorAddress = AnsiProfile().cursorAddress;
        const bool sixteen = p.colors >= 16 || (Format(p.setAForeground, 9) == "\x1b[91m" &&
                                                Format(p.setABackground, 9) == "\x1b[101m");
        const int colours = p.setAForeground.empty() || p.setABackground.empty() ? 0
                            : sixteen                                            ? 16
                            : p.colors >= 8                                      ? 8
                                                                                 : 0;
        for (size_t i = 0; i < static_cast<size_t>(colours); ++i) {
            fg[i] = Format(p.setAForeground, static_cast<int>(i));
            bg[i] = Format(p.setABackground, static_cast<int>(i));
        }
        // The colours go into one combined sequence only when every attribute string is plain
        // SGR; otherwise each string is sent as it stands.
        std::array<std::string, 16> fgParameters, bgParameters;
        ansiSgr = true;
        for (size_t i = 0; i < static_cast<size_t>(colours); ++i)
            ansiSgr = ansiSgr && SgrParameters(fg[i], fgParameters[i]) &&
                      SgrParameters(bg[i], bgParameters[i]);
        std::string reset = p.exitAttributeMode;
        if (!p.exitAltCharsetMode.empty())
            if (const size_t at = reset.find(p.exitAltCharsetMode); at != std::string::npos) {
                sgr0LeavesLineDrawing = true;
                reset.erase(at, p.exitAltCharsetMode.size());
            }
        ansiSgr = ansiSgr && (reset == "\x1b[m" || reset == "\x1b[0m") &&
                  (p.enterBoldMode.empty() || p.enterBoldMode == "\x1b[1m") &&
                  (p.enterReverseMode.empty() || p.enterReverseMode == "\x1b[7m");
        // The SGR 0 of a combined sequence leaves the character set as it is.
        if (ansiSgr) {
            sgr0LeavesLineDrawing = false;
            fg = std::move(fgParameters);
            bg = std::move(bgParameters);
        }

        for (size_t a = 0; a < 256; ++a) {
            const int f = static_cast<int>(a & 0x0F), b = static_cast<int>(a >> 4);
            Rendition& r = rendition[a];
            if (colours == 16) {
                r.fg = AnsiColour(f & 7) | (f & 8);
                r.bg = AnsiColour(b & 7) | (b & 8);
            } else if (colours == 8) {
                r.fg = AnsiColour(f & 7);
                r.bg = AnsiColour(b & 7);
                r.bold = (f & 8) && !p.enterBoldMode.empty();
            } else {
                // No colours: what stands out against its surroundings (a highlight, a focused
                // control) is drawn in reverse video.
                r.reverse = Luminance(b) > Luminance(f) && !p.enterReverseMode.empty();
                r.bold = (f & 8) && !p.enterBoldMode.empty();
            }
            size_t first = 0;
            while (!(rendition[first] == r)) ++first;
            canonical[a] = static_cast<uint8_t>(first);
        }
        everyAttributeItsOwn = true;
        for (size_t a = 0; a < 256; ++a)
            everyAttributeItsOwn = everyAttributeItsOwn && canonical[a] == a;

        wrapsAtOnce = p.autoRightMargin && p.exitAmMode.empty() && !p.newlineGlitch;
        canHideCursor = !p.cursorInvisible.empty() && !p.cursorNormal.empty();
        if (p.repeatChar.rfind("%p1%c", 0) == 0) repeatTail = p.repeatChar.substr(5);
        cursorAddress = ParameterString(p.cursorAddress);
        columnAddress = ParameterString(p.columnAddress);
        rowAddress = ParameterString(p.rowAddress);
        parmRightCursor = ParameterString(p.parmRightCursor);
        parmLeftCursor = ParameterString(p.parmLeftCursor);
        parmUpCursor = ParameterString(p.parmUpCursor);
        parmDownCursor = ParameterString(p.parmDownCursor);
        eraseChars = ParameterString(p.eraseChars);
        repeat = ParameterString(repeatTail);
        if (!p.utf8) {
            if (!p.enterAltCharsetMode.empty() && !p.exitAltCharsetMode.empty())
                for (size_t i = 0; i + 1 < p.acsChars.size(); i += 2) {
                    const auto name = static_cast<unsigned char>(p.acsChars[i]);
                    if (name < 128) lineDrawing[name] = p.acsChars[i + 1];
                }
            charset = std::make_unique<ByteCharset>(p.codeset);
        }
    }

    // The glyph the terminal shows for a grid unit: one that stays in its column. Printable
    // ASCII, most of any picture, shows as itself and is answered inline.
    char32_t ShownGlyph(char16_t unit) {
        if (unit >= 0x20 && unit < 0x7F) return unit;
        return ShownOtherGlyph(unit);
    }
    [[gnu::noinline]] char32_t ShownOtherGlyph(char16_t unit) {
        const char32_t narrow = ShownCodePoint(unit);
        if (p.utf8) return narrow;
        const auto [it, added] = shownCache.try_emplace(unit, U'?');
        if (!added) return it->second;
        if (narrow == kReplacement) return it->second;
        if (IsLineDrawingRange(unit)) {
            if (const LineDrawing* d = LineDrawingFor(unit)) {
                const auto name = static_cast<unsigned char>(d->name);
                it->second = lineDrawing[name] ? d->shown : static_cast<char32_t>(d->ascii);
                return it->second;
            }
        }
        if (charset->Byte(unit)) it->second = unit;
        return it->second;
    }

    // How the terminal shows a grid cell.
    Shown ShownCell(const Console::CharInfo& c) {
        return {ShownGlyph(c.Char), canonical[c.Attributes & 0xFF]};
    }

    // Whether the terminal already shows every cell of a row as the cell's own unit in the cell's
    // colours: a row that passes needs nothing after that one look. Shown glyphs show as
    // themselves, so whatever this misses (a cell shown as a replacement) the comparison of the
    // shown cells finds.
    bool ShowsAlready(const Console::CharInfo* row, const Shown* have, int width) const {
        // The colours and the halves of a wide character: a half never shows as its unit alone.
        constexpr uint16_t kShownBits =
            0xFF | Console::kCommonLvbLeadingByte | Console::kCommonLvbTrailingByte;
        if (everyAttributeItsOwn) {
            for (int x = 0; x < width; ++x)
                if (have[x].glyph != row[x].Char ||
                    have[x].attr != (row[x].Attributes & kShownBits))
                    return false;
            return true;
        }
        for (int x = 0; x < width; ++x)
            if (have[x].glyph != row[x].Char ||
                have[x].attr != canonical[row[x].Attributes & 0xFF] ||
                (row[x].Attributes & ~0xFFu & kShownBits))
                return false;
        return true;
    }

    bool CanErase(uint8_t attr) const {
        const Rendition& r = rendition[attr];
        return p.backColorErase || (r.bg < 0 && !r.reverse);
    }
    bool CanRepeat() const { return !repeatTail.empty(); }

    // Sets the colours of `attr`.
    void Pen(Head& head, uint8_t attr, std::string& out) const {
        if (head.pen == attr) return;
        static const Rendition kDefault{};
        const Rendition& want = rendition[attr];
        const bool known = head.pen != kUnknownPen;
        const Rendition& have =
            head.pen >= 0 ? rendition[static_cast<uint8_t>(head.pen)] : kDefault;
        head.pen = attr;
        if (known && have == want) return;
        const bool reset = !known || (have.bold && !want.bold) || (have.reverse && !want.reverse) ||
                           (have.fg >= 0 && want.fg < 0) || (have.bg >= 0 && want.bg < 0);
        const bool bold = want.bold && (reset || !have.bold);
        const bool reverse = want.reverse && (reset || !have.reverse);
        const bool fgChanges = want.fg >= 0 && (reset || have.fg != want.fg);
        const bool bgChanges = want.bg >= 0 && (reset || have.bg != want.bg);
        if (ansiSgr) {
            std::string params;
            auto add = [&](const std::string& param) {
                if (!params.empty()) params += ';';
                params += param;
            };
            if (reset) add("0");
            if (bold) add("1");
            if (reverse) add("7");
            if (fgChanges) add(fg[static_cast<size_t>(want.fg)]);
            if (bgChanges) add(bg[static_cast<size_t>(want.bg)]);
            out += "\x1b[" + params + "m";
            return;
        }
        if (reset) {
            out += p.exitAttributeMode;
            if (sgr0LeavesLineDrawing) head.lineDrawing = 0;
        }
        if (bold) out += p.enterBoldMode;
        if (reverse) out += p.enterReverseMode;
        if (fgChanges) out += fg[static_cast<size_t>(want.fg)];
        if (bgChanges) out += bg[static_cast<size_t>(want.bg)];
    }

    // The colours back to the terminal's defaults.
    void DefaultPen(Head& head, std::string& out) const {
        if (head.pen == kDefaultPen) return;
        if (ansiSgr) {
            out += "\x1b[0m";
        } else {
            out += p.exitAttributeMode;
            if (sgr0LeavesLineDrawing) head.lineDrawing = 0;
        }
        head.pen = kDefaultPen;
    }

    // A wide character, or the text of a cluster, in UTF-8.
    void PutOther(char32_t glyph, std::string& out) const {
        if (glyph == kCovered) return;
        glyph &= ~kWideGlyph;
        if (!(glyph & kClusterGlyph)) return AppendUtf8(out, glyph);
        const std::u16string& text = clusters[glyph & ~kClusterGlyph];
        for (size_t i = 0; i < text.size();) {
            char32_t cp = text[i++];
            if (cp >= 0xD800 && cp <= 0xDBFF && i < text.size())
                cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t{text[i++]} - 0xDC00);
            AppendUtf8(out, cp);
        }
    }

    // What a terminal shows for the cells of one row, wide characters and clusters included:
    // a pair of leading and trailing cells is one glyph and a covered cell, when the terminal
    // draws the character two columns wide as the text tables say; a cluster of several code
    // points is its text when it begins with a character every terminal draws one column wide.
    // Anything else shows as a replacement of its width (U+FFFD, or U+FF1F across both halves),
    // and a half without its other half as a blank. Outside UTF-8 every cell is shown alone.
    void ShownCells(const Console::CharInfo* cells, int width, int pairLimit, Shown* out) {
        constexpr uint16_t kHalves =
            Console::kCommonLvbLeadingByte | Console::kCommonLvbTrailingByte;
        for (int x = 0; x < width; ++x) {
            const Console::CharInfo& c = cells[x];
            if ((c.Attributes & kHalves) || Console::IsClusterReference(c.Char)) [[unlikely]] {
                if (p.utf8) {
                    x = ShownOther(cells, x, pairLimit, out);
                    continue;
                }
            }
            out[x] = Shown{ShownGlyph(c.Char), canonical[c.Attributes & 0xFF]};
        }
    }

    // ShownCells for a half of a wide character or a cluster reference at x, in UTF-8: the last
    // cell it decided.
    [[gnu::noinline]] int ShownOther(const Console::CharInfo* cells, int x, int pairLimit,
                                     Shown* out) {
        constexpr uint16_t kLead = Console::kCommonLvbLeadingByte;
        constexpr uint16_t kTrail = Console::kCommonLvbTrailingByte;
        const Console::CharInfo& c = cells[x];
        const uint8_t attr = canonical[c.Attributes & 0xFF];
        const bool lead = c.Attributes & kLead;
        if (c.Attributes & kTrail) {  // no leading cell before it
            out[x] = Shown{U' ', attr};
            return x;
        }
        std::u16string_view text(&c.Char, 1);
        if (Console::IsClusterReference(c.Char)) {
            const auto i = static_cast<size_t>(c.Char - Console::kClusterFirst);
            text = i < clusters.size() ? std::u16string_view(clusters[i]) : std::u16string_view();
        }
        const TextCluster cluster = NextCluster(text, 0);
        // Sent as text only when a terminal that knows no clusters draws it as wide: its
        // first code point as wide as the cluster, everything after it of no width.
        bool whole = !text.empty() && cluster.end == text.size();
        bool first = true;
        for (size_t i = 0; whole && i < text.size(); first = false) {
            char32_t cp = text[i++];
            if (cp >= 0xD800 && cp <= 0xDBFF && i < text.size())
                cp = 0x10000 + ((cp - 0xD800) << 10) + (char32_t{text[i++]} - 0xDC00);
            whole = CodePointColumns(cp) == (first ? cluster.columns : 0u);
        }
        if (!lead) {
            const bool safe = whole && cluster.columns == 1 && text[0] < 0xD800 &&
                              ShownCodePoint(text[0]) != kReplacement;
            out[x] =
                Shown{safe ? kClusterGlyph | static_cast<char32_t>(c.Char - Console::kClusterFirst)
                           : kReplacement,
                      attr};
            return x;
        }
        const bool paired =
            x + 1 < pairLimit && (cells[x + 1].Attributes & kTrail) && cells[x + 1].Char == c.Char;
        if (!paired) {  // half of it would be cut off
            out[x] = Shown{U' ', attr};
            return x;
        }
        const bool wide = whole && cluster.columns == 2;
        char32_t glyph = kWideGlyph | 0xFF1F;
        if (wide && text.size() == 1)
            glyph = kWideGlyph | text[0];
        else if (wide)
            glyph =
                kWideGlyph | kClusterGlyph | static_cast<char32_t>(c.Char - Console::kClusterFirst);
        out[x] = Shown{glyph, attr};
        out[x + 1] = Shown{kCovered, canonical[cells[x + 1].Attributes & 0xFF]};
        return x + 1;
    }

    // Writes one glyph as ShownGlyph gave it, switching the character set when needed.
    void Put(Head& head, char32_t glyph, std::string& out) const {
        if (p.utf8) {
            if (head.lineDrawing != 0 && !p.exitAltCharsetMode.empty()) out += p.exitAltCharsetMode;
            head.lineDrawing = 0;
            if (glyph >= kCovered) [[unlikely]]
                return PutOther(glyph, out);
            AppendUtf8(out, glyph);
            return;
        }
        char byte = static_cast<char>(glyph < 0x80 ? glyph : '?');
        bool drawing = false;
        if (glyph >= 0x80) {
            if (const LineDrawing* d = IsLineDrawingRange(static_cast<char16_t>(glyph))
                                           ? LineDrawingFor(glyph)
                                           : nullptr;
                d && lineDrawing[static_cast<unsigned char>(d->name)]) {
                byte = lineDrawing[static_cast<unsigned char>(d->name)];
                drawing = true;
            } else if (const unsigned char b = charset->Byte(glyph)) {
                byte = static_cast<char>(b);
            }
        }
        const int want = drawing ? 1 : 0;
        if (head.lineDrawing != want) {
            if (want)
                out += p.enterAltCharsetMode;
            else if (!p.exitAltCharsetMode.empty())
                out += p.exitAltCharsetMode;
            head.lineDrawing = want;
        }
        out += byte;
    }

    // One way of moving the cursor: `text`, then `param` filled in with `value` (and `value2`),
    // then `repeated` `times` times. Its size is known before it is built, so that of the ways
    // a move weighs only the one it takes is built.
    struct Way {
        size_t size = 0;
        const std::string* text = nullptr;
        const ParameterString* param = nullptr;
        int value = 0;
        const std::string* repeated = nullptr;
        int times = 0;
        int value2 = 0;

        void AppendTo(std::string& out) const {
            if (text) out += *text;
            if (param) param->AppendTo(out, value, value2);
            for (int i = 0; i < times; ++i) out += *repeated;
        }
    };
    static Way Text(const std::string& text) { return {text.size(), &text}; }
    static Way Filled(const ParameterString& param, int value,
                      const std::string* before = nullptr) {
        const size_t size = param.Size(value);
        if (size == 0) return {};  // the terminal has no such string
        return {size + (before ? before->size() : 0), before, &param, value};
    }
    static Way Repeated(const std::string& repeated, int times,
                        const std::string* before = nullptr) {
        if (repeated.empty()) return {};
        return {repeated.size() * static_cast<size_t>(times) + (before ? before->size() : 0),
                before,
                nullptr,
                0,
                &repeated,
                times};
    }

    // A cursor move as chosen: a vertical way then a horizontal one (an absolute address is the
    // vertical way alone). Empty when the cursor stands where it should.
    struct MovePlan {
        Way vertical;
        Way horizontal;
        size_t size = 0;

        void AppendTo(std::string& out) const {
            vertical.AppendTo(out);
            horizontal.AppendTo(out);
        }
    };

    Way Position(int x, int y) const {
        if (x == 0 && y == 0 && !p.cursorHome.empty()) return Text(p.cursorHome);
        Way address{cursorAddress.Size(y, x), nullptr, &cursorAddress, y};
        address.value2 = x;
        return address;
    }

    // The shortest way that takes the cursor from `from` to (x, y), measured without building
    // any of them: most moves of a frame are none at all, the cursor already after the last
    // cell written.
    MovePlan PlanMove(const Cursor& from, int x, int y) const {
        MovePlan plan;
        if (from.xKnown && from.yKnown && from.x == x && from.y == y) return plan;
        plan.vertical = Position(x, y);
        plan.size = plan.vertical.size;
        if (!from.yKnown) return plan;
        // The first of the shortest ways that exist; `found` with nothing when none is needed.
        auto shortest = [](Way& current, bool& found, const Way& candidate) {
            if (candidate.size == 0) return;
            if (!found || candidate.size < current.size) current = candidate;
            found = true;
        };
        Way vertical;
        bool verticalFound = y == from.y;
        const int dy = y - from.y;
        if (dy > 0) {
            shortest(vertical, verticalFound, Filled(parmDownCursor, dy));
            if (dy <= 4) shortest(vertical, verticalFound, Repeated(p.cursorDown, dy));
        } else if (dy < 0) {
            shortest(vertical, verticalFound, Filled(parmUpCursor, -dy));
            if (dy >= -4) shortest(vertical, verticalFound, Repeated(p.cursorUp, -dy));
        }
        if (dy != 0) shortest(vertical, verticalFound, Filled(rowAddress, y));
        if (!verticalFound) return plan;

        Way horizontal;
        bool horizontalFound = from.xKnown && from.x == x;
        if (!horizontalFound) {
            shortest(horizontal, horizontalFound, Filled(columnAddress, x));
            if (!p.carriageReturn.empty()) {
                const std::string* cr = &p.carriageReturn;
                if (x == 0)
                    shortest(horizontal, horizontalFound, Text(p.carriageReturn));
                else
                    shortest(horizontal, horizontalFound, Filled(parmRightCursor, x, cr));
                if (x > 0 && x <= 4)
                    shortest(horizontal, horizontalFound, Repeated(p.cursorRight, x, cr));
            }
            if (from.xKnown) {
                const int dx = x - from.x;
                if (dx > 0) shortest(horizontal, horizontalFound, Filled(parmRightCursor, dx));
                if (dx > 0 && dx <= 4)
                    shortest(horizontal, horizontalFound, Repeated(p.cursorRight, dx));
                if (dx < 0) shortest(horizontal, horizontalFound, Filled(parmLeftCursor, -dx));
                if (dx < 0 && dx >= -4)
                    shortest(horizontal, horizontalFound, Repeated(p.cursorLeft, -dx));
            }
        }
        if (horizontalFound && vertical.size + horizontal.size < plan.size)
            plan = {vertical, horizontal, vertical.size + horizontal.size};
        return plan;
    }

    // The shortest sequence that takes the cursor from `from` to (x, y).
    void Move(const Cursor& from, int x, int y, std::string& out) const {
        PlanMove(from, x, y).AppendTo(out);
    }
};

int ForegroundCode(uint16_t attribute) {
    return ((attribute & 0x08) ? 90 : 30) + AnsiColour(attribute & 0x07);
}

int BackgroundCode(uint16_t attribute) {
    return ((attribute & 0x80) ? 100 : 40) + AnsiColour((attribute >> 4) & 0x07);
}

// One row of a frame: what it should show, what it shows, and its trailing run of blanks.
struct FrameEncoder::Row {
    const Output& o;
    int y;
    int width;  // the cells that may be written
    int columns;
    const Shown* want;
    const Shown* have;
    int tailStart;  // want[tailStart, width) are blanks of tailAttr reaching the terminal's edge
    uint8_t tailAttr;

    // A covered cell is written with the wide character left of it.
    bool Changed(int x) const { return !(want[x] == have[x]) && want[x].glyph != kCovered; }
    int NextChanged(int x) const {
        while (x < width && !Changed(x)) ++x;
        return x;
    }
    // The cursor after `n` characters were written.
    void Advance(Head& head, int n) const {
        head.cursor.x += n;
        // After the last column terminals disagree about where the cursor is.
        if (head.cursor.x >= columns) {
            head.cursor.xKnown = false;
            if (o.wrapsAtOnce) head.cursor.yKnown = false;
        }
    }
    void Write(int x, Head& head, std::string& out) const {
        o.Pen(head, want[x].attr, out);
        o.Put(head, want[x].glyph, out);
        Advance(head, IsWide(want[x].glyph) ? 2 : 1);
    }
    // Takes the cursor to column `to`: by writing again what the cells before it already show,
    // when the cursor stands before it on this row and that is shorter, else by moving.
    void Reach(int to, Head& head, std::string& out) const {
        const Cursor& c = head.cursor;
        if (c.xKnown && c.yKnown && c.y == y && c.x == to) return;
        const Output::MovePlan move = o.PlanMove(head.cursor, to, y);
        if (c.xKnown && c.yKnown && c.y == y && c.x < to &&
            static_cast<size_t>(to - c.x) <= move.size &&
            std::none_of(want + c.x, want + to,
                         [](const Shown& s) { return s.glyph >= kCovered; })) {
            Head through = head;
            std::string written;
            for (int i = c.x; i < to; ++i) Write(i, through, written);
            Head moved = head;
            std::string viaMove;
            move.AppendTo(viaMove);
            o.Pen(through, want[to].attr, written);
            o.Pen(moved, want[to].attr, viaMove);
            if (written.size() <= viaMove.size()) {
                out += written;
                head = through;
                return;
            }
        }
        move.AppendTo(out);
        head.cursor = {to, y, true, true};
    }
};

FrameEncoder::FrameEncoder(int columns, int rows) : FrameEncoder(AnsiProfile(), columns, rows) {}

FrameEncoder::FrameEncoder(const TerminalProfile& profile, int columns, int rows)
    : output_(std::make_shared<Output>(profile)) {
    SetTerminalSize(columns, rows);
    if (!output_->canHideCursor) terminalCursorVisible_ = 1;
}

void FrameEncoder::SetTerminalSize(int columns, int rows) {
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    invalid_ = true;
    std::vector<Shown>().swap(shown_);
    std::vector<Console::CharInfo>().swap(sent_);
    std::vector<uint8_t>().swap(sentRows_);
    std::vector<Shown>().swap(want_);
    head_.cursor = Cursor{};
}

void FrameEncoder::Invalidate() {
    invalid_ = true;
    head_ = Head{};
    terminalCursorVisible_ = output_->canHideCursor ? -1 : 1;
}

void FrameEncoder::SetClusters(const char16_t* text, const uint32_t* ends, uint32_t count) {
    std::vector<std::u16string> clusters;
    clusters.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t from = i == 0 ? 0 : ends[i - 1];
        clusters.emplace_back(text + from, text + ends[i]);
    }
    // Texts only added keep what the terminal shows valid; a text changed under a number the
    // picture may show is drawn again with everything else.
    std::vector<std::u16string>& known = output_->clusters;
    const bool kept =
        clusters.size() >= known.size() && std::equal(known.begin(), known.end(), clusters.begin());
    known = std::move(clusters);
    if (!kept) invalid_ = true;
}

void FrameEncoder::EncodeRow(const Row& row, int from, bool allowErase, Head& head,
                             std::string& out) const {
    const Output& o = row.o;
    int x = row.NextChanged(from);
    while (x < row.width) {
        if (allowErase && x >= row.tailStart) {
            // Everything from here to the edge is one blank colour: erase to the end of the line
            // unless writing the changed cells is shorter.
            Head erased = head;
            std::string viaErase;
            row.Reach(x, erased, viaErase);
            o.Pen(erased, row.tailAttr, viaErase);
            viaErase += o.p.clrEol;
            Head written = head;
            std::string viaWrite;
            EncodeRow(row, x, false, written, viaWrite);
            if (viaErase.size() < viaWrite.size()) {
                out += viaErase;
                head = erased;
            } else {
                out += viaWrite;
                head = written;
            }
            return;
        }
        row.Reach(x, head, out);
        const Shown cell = row.want[x];
        const bool erasable =
            cell.glyph == U' ' && !o.p.eraseChars.empty() && o.CanErase(cell.attr);
        if (!erasable && !o.CanRepeat()) {
            row.Write(x, head, out);
            x = row.NextChanged(x + 1);
            continue;
        }
        // A run of one cell repeated: erase it (the cursor stays), repeat it, or write it.
        const int limit = allowErase && cell.glyph == U' ' ? row.tailStart : row.width;
        int end = x + 1;
        while (end < limit && row.want[end] == cell) ++end;
        int last = end - 1;
        while (last > x && !row.Changed(last)) --last;
        if (last == x) {
            row.Write(x, head, out);
            x = row.NextChanged(x + 1);
            continue;
        }
        const int next = row.NextChanged(last + 1);
        const int count = last - x + 1;
        const bool reachNext = next < row.width && !(allowErase && next >= row.tailStart);
        auto cost = [&](const Head& h, const std::string& bytes) {
            if (!reachNext) return bytes.size();
            Head after = h;
            std::string s;
            row.Reach(next, after, s);
            return bytes.size() + s.size();
        };
        Head bestHead = head;
        std::string best;
        for (int i = x; i <= last; ++i) row.Write(i, bestHead, best);
        size_t bestCost = cost(bestHead, best);
        auto consider = [&](const Head& h, std::string bytes) {
            if (const size_t c = cost(h, bytes); c < bestCost) {
                bestCost = c;
                best = std::move(bytes);
                bestHead = h;
            }
        };
        if (erasable) {
            Head h = head;
            std::string s;
            o.Pen(h, cell.attr, s);
            o.eraseChars.AppendTo(s, count);
            consider(h, std::move(s));
        }
        if (o.CanRepeat()) {
            Head h = head;
            std::string s;
            o.Pen(h, cell.attr, s);
            o.Put(h, cell.glyph, s);
            o.repeat.AppendTo(s, 0, count);
            row.Advance(h, count);
            consider(h, std::move(s));
        }
        out += best;
        head = bestHead;
        x = next;
    }
}

void FrameEncoder::EncodeFrame(const Console::CharInfo* cells, int width, int height,
                               std::string& out) {
    const Grid grid{cells, width, std::clamp(width, 0, columns_), std::clamp(height, 0, rows_)};
    Head head = head_;
    if (invalid_ || grid.visibleWidth != shownWidth_ || grid.visibleHeight != shownHeight_)
        ClearTerminal(grid, head, out);
    want_.resize(static_cast<size_t>(grid.visibleWidth));
    for (int y = 0; grid.visibleWidth > 0 && y < grid.visibleHeight; ++y) {
        if (SentAlready(grid, y)) continue;
        RememberSent(grid, y);
        BringRow(grid, y, head, out);
    }
    head_ = head;
    SyncCursor(out);
}

void FrameEncoder::ClearTerminal(const Grid& grid, Head& head, std::string& out) {
    const Output& o = *output_;
    // The whole terminal is cleared, in the commonest blank colour where erasing gives colours;
    // what differs from that is drawn afterwards.
    const uint8_t clear = CommonestBlank(grid);
    Shown cleared{kUnknownGlyph, 0};
    if (!o.p.clearScreen.empty()) {
        if (o.CanErase(clear)) {
            o.Pen(head, clear, out);
            cleared = {U' ', clear};
        } else {
            // Erased cells take the terminal's own colours: each one is written afterwards.
            o.DefaultPen(head, out);
        }
        out += o.p.clearScreen;
        head.cursor = {0, 0, true, true};
    }
    shownWidth_ = grid.visibleWidth;
    shownHeight_ = grid.visibleHeight;
    shown_.assign(static_cast<size_t>(grid.visibleWidth) * static_cast<size_t>(grid.visibleHeight),
                  cleared);
    sent_.resize(shown_.size());
    sentRows_.assign(static_cast<size_t>(grid.visibleHeight), 0);
    invalid_ = false;
}

uint8_t FrameEncoder::CommonestBlank(const Grid& grid) const {
    Output& o = *output_;
    std::array<int, 256> blanks{};
    for (int y = 0; y < grid.visibleHeight; ++y) {
        const Console::CharInfo* row = grid.RowCells(y);
        for (int x = 0; x < grid.visibleWidth; ++x)
            if (const Shown s = o.ShownCell(row[x]); s.glyph == U' ') ++blanks[s.attr];
    }
    const auto commonest = std::max_element(blanks.begin(), blanks.end());
    if (*commonest == 0 && grid.visibleWidth > 0 && grid.visibleHeight > 0)
        return o.ShownCell(grid.cells[0]).attr;  // no blank at all: the first cell's colours
    return static_cast<uint8_t>(commonest - blanks.begin());
}

// A row the same as the one last brought to the terminal needs nothing: encoding it again would
// find every cell it writes already shown. Cell layout against cell layout, in one comparison.
bool FrameEncoder::SentAlready(const Grid& grid, int y) const {
    static_assert(std::has_unique_object_representations_v<Console::CharInfo>);
    return sentRows_[static_cast<size_t>(y)] &&
           std::memcmp(grid.RowCells(y), SentRow(grid, y),
                       static_cast<size_t>(grid.visibleWidth) * sizeof(Console::CharInfo)) == 0;
}

void FrameEncoder::RememberSent(const Grid& grid, int y) {
    const Console::CharInfo* row = grid.RowCells(y);
    std::copy(row, row + grid.visibleWidth, SentRow(grid, y));
    sentRows_[static_cast<size_t>(y)] = 1;
}

void FrameEncoder::BringRow(const Grid& grid, int y, Head& head, std::string& out) {
    Output& o = *output_;
    const Console::CharInfo* cells = grid.RowCells(y);
    Shown* have = &shown_[static_cast<size_t>(y) * static_cast<size_t>(grid.visibleWidth)];
    if (o.ShowsAlready(cells, have, grid.visibleWidth)) return;
    std::vector<Shown>& want = want_;
    // The bottom-right cell of a terminal that wraps at once would scroll it.
    const bool lastCellWraps = o.wrapsAtOnce && y == rows_ - 1 && grid.visibleWidth == columns_;
    o.ShownCells(cells, grid.visibleWidth, grid.visibleWidth - (lastCellWraps ? 1 : 0),
                 want.data());
    if (std::equal(want.begin(), want.end(), have)) return;
    Row row{o,
            y,
            grid.visibleWidth - (lastCellWraps ? 1 : 0),
            columns_,
            want.data(),
            have,
            grid.visibleWidth,
            0};
    const bool tail = FindTail(row, grid.visibleWidth);
    EncodeRow(row, 0, tail, head, out);
    std::copy(want.begin(), want.begin() + row.width, have);
}

// The run of blanks in one colour that ends the row, when erasing to the end of the line can
// draw it: only when the grid reaches the terminal's edge, and the erase gives that colour.
bool FrameEncoder::FindTail(Row& row, int visibleWidth) const {
    const Output& o = row.o;
    const Shown& last = row.want[visibleWidth - 1];
    if (visibleWidth != columns_ || last.glyph != U' ' || o.p.clrEol.empty() ||
        !o.CanErase(last.attr))
        return false;
    row.tailAttr = last.attr;
    row.tailStart = visibleWidth - 1;
    while (row.tailStart > 0 && row.want[row.tailStart - 1] == last) --row.tailStart;
    return true;
}

void FrameEncoder::SetCursorVisible(bool visible, std::string& out) {
    cursorVisible_ = visible;
    SyncCursor(out);
}

void FrameEncoder::SetCursorPosition(int x, int y, std::string& out) {
    cursorX_ = x;
    cursorY_ = y;
    SyncCursor(out, true);
}

void FrameEncoder::PlaceCursor(bool visible, int x, int y) {
    cursorVisible_ = visible;
    cursorX_ = x;
    cursorY_ = y;
}

void FrameEncoder::SyncCursor(std::string& out, bool placeHidden) {
    const Output& o = *output_;
    const bool inside = cursorX_ >= 0 && cursorY_ >= 0 && cursorX_ < columns_ && cursorY_ < rows_;
    const Cursor& c = head_.cursor;
    const auto move = [&] {
        if (c.xKnown && c.yKnown && c.x == cursorX_ && c.y == cursorY_) return;
        o.Move(c, cursorX_, cursorY_, out);
        head_.cursor = {cursorX_, cursorY_, true, true};
    };
    if (!cursorVisible_ || !inside) {
        // A terminal that cannot hide its cursor shows it wherever the last write left it.
        if (o.canHideCursor && terminalCursorVisible_ != 0) out += o.p.cursorInvisible;
        if (o.canHideCursor) terminalCursorVisible_ = 0;
        // A hidden cursor put somewhere on purpose goes there: screen readers read from it.
        if (placeHidden && inside) move();
        return;
    }
    move();
    if (o.canHideCursor && terminalCursorVisible_ != 1) out += o.p.cursorNormal;
    terminalCursorVisible_ = 1;
}

}  // namespace Zavlin::Terminal

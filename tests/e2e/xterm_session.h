// A command running in xterm on an X server of its own (Xvfb, on a display it picks itself), for
// the end-to-end tests: the text area's pixels are dumped with xwd. xterm is started with no
// resources but the ones given here, so that what it shows does not depend on the machine: its
// sixteen colours, its default colours, its font. Waits are bounded and fail instead of hanging.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "xwd_image.h"

namespace Zavlin::Testing {

// The sixteen colours xterm is given (the values of its usual palette), and its default
// background and foreground: white and black, so that a cell left in the default colours does
// not pass for a black one.
inline constexpr std::array<uint32_t, 16> kXtermPalette = {
    0x000000, 0xcd0000, 0x00cd00, 0xcdcd00, 0x0000ee, 0xcd00cd, 0x00cdcd, 0xe5e5e5,
    0x7f7f7f, 0xff0000, 0x00ff00, 0xffff00, 0x5c5cff, 0xff00ff, 0x00ffff, 0xffffff};
inline constexpr uint32_t kXtermDefaultBackground = 0xffffff;
inline constexpr uint32_t kXtermDefaultForeground = 0x000000;
// The cursor's colour: none of the above, so that the cursor is found on a screenshot.
inline constexpr uint32_t kXtermCursor = 0xff8000;

// Where the cursor is on a screenshot of a text area of columns x rows cells: the cell of the
// first pixel, row after row, in the cursor's colour; false when none is (the cursor hidden).
bool CursorCell(const RgbImage& image, int columns, int rows, int& x, int& y);

class XtermSession {
  public:
    // Runs `command` under /bin/sh in an xterm of columns x rows whose TERM is `termName`.
    // Check Problem() before anything else.
    // `resources`: more of xterm's own, as -xrm takes them ("xterm*name: value").
    XtermSession(const std::filesystem::path& dir, const std::string& command,
                 const std::string& termName, int columns = 120, int rows = 30,
                 const std::vector<std::string>& resources = {});
    ~XtermSession();
    XtermSession(const XtermSession&) = delete;
    XtermSession& operator=(const XtermSession&) = delete;

    // The X display xterm is on (":N").
    const std::string& Display() const { return display_; }
    // Why the server or xterm did not come up; empty when they did.
    const std::string& Problem() const { return problem_; }
    // The text area as it is shown now; an empty image and Problem() on a failure.
    RgbImage Screenshot();
    // xterm takes a new size in cells, as when a user drags its corner (xdotool); false and
    // Problem() on a failure.
    bool Resize(int columns, int rows);
    // A press and release of the left button on the cell (x, y) of `image`, a text area of
    // columns x rows cells (xdotool); false and Problem() on a failure.
    bool Click(const RgbImage& image, int columns, int rows, int x, int y);
    // Keys pressed (X keysym names, as xdotool takes them) and text typed, with the pointer over
    // the text area so that the keyboard goes to xterm; false and Problem() on a failure.
    bool Keys(const std::vector<std::string>& names);
    bool Type(const std::string& text);
    // The text area's rows as xterm prints them (its print-immediate, bound to Ctrl+F12): one
    // string a row of `rows`, without trailing blanks, a wide character once; empty and
    // Problem() on a failure.
    std::vector<std::string> Print(int rows);

    // Whether Xvfb, xterm and xwd are installed; with input, xdotool and xmodmap too.
    static bool Available(bool input = false);

  private:
    bool Xdotool(std::vector<std::string> args);

    std::filesystem::path dir_;
    std::string display_;
    std::string window_;
    std::string problem_;
    std::map<char32_t, int> keys_;  // characters bound to keys of their own, and the keys
    std::vector<int> spareKeys_;    // keys still free
    pid_t server_ = -1;
    pid_t xterm_ = -1;
};

}  // namespace Zavlin::Testing

// pyte, the independent terminal emulator, as a process of its own (pyte_screen.py): it is fed
// what a program wrote to its terminal and writes its screen back out. Every wait is bounded
// and fails instead of hanging.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace Zavlin::Testing {

class PyteSession {
  public:
    // With utf8 false, a terminal of one byte a character (pyte_screen.py's "bytes").
    PyteSession(const std::string& script, int columns, int rows, bool utf8 = true);
    ~PyteSession();
    PyteSession(const PyteSession&) = delete;
    PyteSession& operator=(const PyteSession&) = delete;

    void Feed(const std::string& bytes);
    // The terminal takes a new size (at least one row and one column), as pyte resizes.
    void Resize(int columns, int rows);
    // Its screen, one row a line with SGR sequences between the characters; what it had to
    // record as an error (a sequence it does not know, a wrap, a scroll) goes to `errors`.
    std::vector<std::string> Rows(std::vector<std::string>& errors);
    // Where its cursor is, and whether it is shown.
    struct Cursor {
        int x;
        int y;
        bool visible;
    };
    Cursor CursorNow();

    // Whether /usr/bin/python3 has pyte.
    static bool Available();

  private:
    std::string ReadLine();

    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    std::string pending_;
};

}  // namespace Zavlin::Testing

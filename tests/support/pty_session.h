// A program running on a pseudo-terminal of its own, for the tests: the test writes what the
// keyboard would send, reads everything the program writes, resizes the terminal, reads its
// modes, and talks to the terminal driver over a control socket (fd 3 in the program).
// Every wait is on a condition (output that comes, the program's end, the program blocked in a
// system call), bounded by a generous timeout, and fails the test instead of hanging; no time
// is measured.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Testing {

// The environment a program under test starts with, whatever the test's own: TERM
// xterm-256color and a UTF-8 locale, then `environment` ("NAME=value"; "NAME=" unsets NAME).
using Environment = std::vector<std::string>;

// Standard input or output elsewhere than the terminal, which stays the program's controlling
// terminal: input from /dev/null, output into a pipe the test reads (`choice=$(program)`).
struct Redirection {
    bool input = false;
    bool output = false;
};

class PtySession {
  public:
    PtySession(const std::string& program, const std::vector<std::string>& args, int columns,
               int rows, const Environment& environment = {}, Redirection redirection = {});
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Sends a driver command and waits for its answer and the end of its output.
    std::string Command(const std::string& line);
    // Sends a driver command without waiting (for a call that does not return).
    void Send(const std::string& line);
    // Waits for the answer to the commands sent, and the end of their output.
    std::string Await();
    // Waits for a line the program answers before it has finished its command.
    std::string AwaitLine();
    // Types all of `bytes` while the program reads them, for more than the terminal holds at once.
    void TypeAll(std::string_view bytes);
    // What the program wrote for the last command, and everything so far (no sync marks).
    const std::string& LastOutput() const { return last_; }
    const std::string& Output() const { return all_; }

    void Type(std::string_view bytes);
    void Resize(int columns, int rows);
    termios Modes() const;
    std::string Errors() const { return errors_; }
    // What the program wrote to its standard output when that is a pipe, up to the pipe's end
    // (the program's end); call it after WaitForExit.
    std::string StandardOutput();

    // Reads output until it contains `text` after position `from`; false on timeout.
    bool WaitForOutput(std::string_view text, size_t from = 0);
    // Everything read so far, sync marks and all, for a program that is not the driver.
    size_t Size() const { return all_.size() + raw_.size(); }
    std::string Since(size_t from) const { return (all_ + raw_).substr(std::min(from, Size())); }
    // Reads until more than `size` bytes have come; false on timeout.
    bool WaitForMoreThan(size_t size);
    // Reads what comes within timeoutMs, once; false when nothing came.
    bool ReadSome(int timeoutMs) { return Pump(timeoutMs); }
    // Waits until the program has done what it was given: one of its threads is blocked in a
    // poll of its standard input, and everything it wrote has been read here. Call it after the
    // effect of the last keys typed has been seen, so that they are known to be read. False on
    // timeout.
    bool WaitUntilWaitingForInput();
    // Waits for the program's end and returns its wait status (-1 on timeout: then killed).
    int WaitForExit();
    // The same without reading the terminal, which holds what the program writes as a stalled
    // terminal would.
    int WaitForExitWithoutReading();
    // Waits until the program is blocked writing to the terminal; false on timeout.
    bool WaitUntilBlockedWriting();
    pid_t Pid() const { return pid_; }
    int Master() const { return master_; }

  private:
    // Reads what is available within timeoutMs, or until `wake` is readable; false when nothing
    // came.
    bool Pump(int timeoutMs, int wake = -1);
    // Reads until nothing is left to read now.
    void Drain();
    void TakeMarks();
    // Whether one of the program's threads is blocked in poll or ppoll on its standard input.
    bool PollingInput() const;

    pid_t pid_ = -1;
    int master_ = -1;
    int slave_ = -1;
    int control_ = -1;
    int errors_fd_ = -1;
    int output_fd_ = -1;
    int sent_ = 0;
    int synced_ = 0;
    std::string raw_;  // output not yet split at a sync mark
    std::string all_;
    std::string last_;
    std::string answers_;
    std::string errors_;
};

// The terminal's modes are the same: flags, control characters and speeds.
inline bool SameModes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::equal(a.c_cc, a.c_cc + NCCS, b.c_cc) &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// A program run with standard input and output that are not both a terminal.
struct PlainRun {
    int status;
    std::string out;
    std::string err;
};
PlainRun RunWithoutTerminal(const std::string& program, const std::vector<std::string>& args,
                            bool inputIsTerminal, bool outputIsTerminal,
                            const Environment& environment = {});
// A program run with standard output and standard error both pipes whose reading ends are
// already closed, standard input a terminal.
PlainRun RunWithClosedOutputs(const std::string& program, const std::vector<std::string>& args);

// The ways of starting without a terminal: standard input, standard output, or neither a tty.
struct NoTerminalCase {
    const char* name;
    bool input;
    bool output;
};

inline void PrintTo(const NoTerminalCase& c, std::ostream* os) { *os << c.name; }

inline const NoTerminalCase kNoTerminalCases[] = {{"InputNotATerminal", false, true},
                                                  {"OutputNotATerminal", true, false},
                                                  {"Neither", false, false}};

// Ended by itself at once with a failing code, nothing on standard output, one line on standard
// error.
inline void ExpectRefusedWithoutTerminal(const PlainRun& run) {
    ASSERT_TRUE(WIFEXITED(run.status)) << "the program did not end by itself: " << run.status;
    EXPECT_NE(WEXITSTATUS(run.status), 0);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "exactly one line: " << run.err;
}

}  // namespace Zavlin::Testing

// A command running in a pane of a private tmux server (its own socket), for the end-to-end
// tests: send keys, capture the pane with or without colours, read tmux's view of the pane's
// modes, and wait until the pane shows something. A wait looks at the pane again each time the
// command writes to it (tmux copies the pane's output into a pipe the session reads), never
// after a fixed pause; it is bounded and fails instead of hanging. No time is measured.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Zavlin::Testing {

class TmuxSession {
  public:
    struct Cursor {
        bool visible;
        int x;
        int y;
    };

    // Starts `command` under /bin/sh in a detached session of columns x rows. The pane stays
    // after the command ends, so that its last screen can still be read.
    TmuxSession(const std::string& command, int columns = 120, int rows = 30);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // Key names as tmux knows them ("Enter", "Right", "C-c", "Escape", "Tab", "Space").
    void Keys(const std::vector<std::string>& keys);
    // Resizes the pane's window, as a user resizing the terminal.
    void Resize(int columns, int rows);
    // Text typed as it stands (UTF-8).
    void Type(const std::string& text);
    // The keys, then the text, in one tmux command: they reach the program together.
    void KeysThenType(const std::vector<std::string>& keys, const std::string& text);
    // The pane's rows as text; with colours, as SGR sequences between the characters, every
    // cell to the right edge included.
    std::vector<std::string> Capture(bool colours = false);
    // A tmux format evaluated for the pane, such as "#{cursor_flag}".
    std::string Format(const std::string& format);
    // Where the pane's cursor is, and whether it is shown.
    Cursor CursorNow();
    // Captures again, each time the pane has had output, until `done` holds for the rows; false
    // on timeout. `done` may look at the pane in other ways too (Format, a capture with colours):
    // whatever it reads changes only through the pane's output.
    bool WaitFor(const std::function<bool(const std::vector<std::string>&)>& done);
    bool WaitForText(const std::string& text);
    bool WaitForNoText(const std::string& text);

  private:
    std::string Tmux(std::vector<std::string> args);
    // Reads what the pane's output pipe holds; true when something came.
    bool DrainOutput();
    std::string socket_;
    std::string fifo_;  // the pane's output, copied by tmux's pipe-pane
    int output_ = -1;   // its reading end, non-blocking
};

// A program's exit status and its standard output and error, both captured.
struct CommandResult {
    int status;
    std::string output;
};
CommandResult RunCommand(const std::vector<std::string>& argv);
// Whether a program of that name is found on PATH.
bool OnPath(const std::string& program);

}  // namespace Zavlin::Testing

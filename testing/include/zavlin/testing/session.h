/// @file
/// A scripted session on the in-memory console: the program's real windows on their real loop
/// threads, driven from the test step by step on a virtual clock that moves only when the test
/// lets it. After every step the session waits until the toolkit is idle (every loop waiting for
/// time or input), so what the test reads is exactly what a user would see at that moment, on
/// every machine, however loaded.
///
/// ```
/// Zavlin::Testing::Session session(80, 25);        // before the Application
/// Zavlin::Application app;
/// HelloWindow hello(app);
/// auto program = session.Start(app, [&] { hello.Run(); });
/// session.Press("Enter").Type("Ada").Press("Enter").Press("Tab Enter");
/// session.WaitUntilShows("Hello, Ada!");
/// CHECK(session.GetScreen().ColorAt(15, 9) == "white on bright red");  // the message box
/// session.Press("Enter").Press("Tab Enter");
/// session.Finish();                                 // the program has ended
/// ```
///
/// One session at a time per test program (the in-memory console is one). A step that cannot
/// go on closes the program's windows, waits for the program to end, and throws Failure with the
/// screen as it was in its message. The handle Start returns does the same when it goes out of
/// scope with the program still running: declared after the windows, it goes first, so the
/// windows are never destroyed while their loops run.
///
/// Workers. A thread of the program's own that is none of the toolkit's (no window's loop, not
/// the program's thread Start made, not the test's) is a worker, and it becomes visible to the
/// session when it hands the toolkit work: Application::Post or Invoke (a timer set, or a window
/// closed or resumed, from there counts the same). The work runs on the loop at once, and the
/// worker is held right after its post until the test waits for its next one (WaitForPosts) or
/// the session ends (Finish, a failed step, the end of the handle), so a worker moves on step by
/// step, like the clock, and every picture comes at a known moment:
///
/// ```
/// auto program = session.Start(app, [&] { window.Run(); });  // starts a worker
/// session.WaitForPosts(1);    // its first news has been shown; the worker waits
/// session.Press("Enter");     // Cancel, while the worker waits
/// session.WaitForPosts(1);    // it goes on, finds the stop and says so
/// ```
///
/// A step whose program neither comes to rest nor returns within the hang timeout (real time)
/// throws Failure naming the step, the screen and where the program is: in which window's loop,
/// or outside every loop. A program blocked outside every loop is left behind (its thread
/// detached, never touched again by the session), so the test ends and the next one runs. One
/// blocked inside a loop holds the toolkit's lock, which its windows' destructors need: the
/// session lets the workers go and closes the windows as at any failure, and when the loop stays
/// blocked it prints the report and ends the test program, since no test could go on. An
/// exception the program lets out (a handler's, which Show throws) fails the next step, or
/// Finish, with its message.
#pragma once

#include <zavlin/platform/console.h>
#include <zavlin/testing/result.h>
#include <zavlin/testing/screen.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Zavlin {
class Application;
class Control;
class Window;
}  // namespace Zavlin

namespace Zavlin::Testing {

/// A window on the screen, as a session reports it.
struct ShownWindow {
    const Window* window = nullptr;  ///< the window
    Area area;                       ///< its frame's cells, as last drawn
};

/// A scripted session: a program run on the in-memory console, driven from the test.
class Session {
  public:
    /// The program a session runs: ends it (closing its windows) when destroyed.
    class [[nodiscard]] Program {
      public:
        /// The program `owner` runs.
        explicit Program(Session* owner) : session(owner) {}
        /// Takes over the other handle's program.
        Program(Program&& other) noexcept : session(other.session) { other.session = nullptr; }
        Program(const Program&) = delete;
        Program& operator=(const Program&) = delete;
        Program& operator=(Program&&) = delete;
        ~Program() {
            if (session) session->End();
        }

      private:
        Session* session;
    };

    /// A fresh in-memory console of columns × rows, its clock at 0 and driven by this session.
    /// Create it before the Application, which takes its size from the console.
    explicit Session(int columns = 80, int rows = 25);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Runs `program` (which shows the windows) on a thread of its own and returns once its
    /// first window waits for input. `app` is the application it shows them on. Keep the
    /// handle until the end of the test.
    Program Start(Application& app, std::function<void()> program);
    /// Whether the program has not returned yet.
    bool Running() const;
    /// Waits (letting virtual time run, at most `within`) for the program to return; Failure,
    /// with the screen, when it does not.
    /// (The windows are closed for it first only by a failed step or the end of the handle.)
    void Finish(std::chrono::milliseconds within = std::chrono::seconds(5));

    // Input, at the present virtual time; each returns once the toolkit has handled it.

    /// Keys by name (keys.h), several separated by blanks: "Tab Tab Enter".
    Session& Press(std::string_view keys);
    /// A key by its virtual-key code, with modifiers.
    Session& Press(int virtualKey, uint8_t modifiers = 0);
    /// Characters typed, as a console delivers typed characters: into an open edit box they go
    /// in as text (a letter meant as a key, outside an edit, is Press("a")).
    Session& Type(std::u16string_view text);
    /// The same, for UTF-8 text.
    Session& Type(std::string_view utf8);
    /// A click (press and release) of `button` at a screen cell.
    Session& Click(int x, int y, Console::MouseButton button = Console::MouseButton::Left,
                   uint8_t modifiers = 0);
    /// A click on a control, at PointOf(control); Failure when it is not on the screen.
    Session& Click(const Control& control, Console::MouseButton button = Console::MouseButton::Left,
                   uint8_t modifiers = 0);
    /// Two left clicks at one cell at the same moment, as a double click.
    Session& DoubleClick(int x, int y);
    /// A double click on a control, at PointOf(control).
    Session& DoubleClick(const Control& control);
    /// The left button pressed at `from`, the pointer moved cell by cell to `to` (a move at each
    /// cell of the way), and released there, all at the present moment.
    Session& Drag(Cell from, Cell to);
    /// A drag from one control to another (or within one), PointOf each.
    Session& Drag(const Control& from, const Control& to);
    /// The wheel turned at a cell: `notches` down, or up when negative.
    Session& Wheel(int x, int y, int notches);
    /// The console window resized.
    Session& Resize(int columns, int rows);
    /// Text pasted.
    Session& Paste(std::u16string_view text);
    /// The same, for UTF-8 text.
    Session& Paste(std::string_view utf8);
    /// Any input event.
    Session& Send(const Console::InputEvent& event);
    /// Plays the script at `path` (script.h): a recording made with ZAVLIN_RECORD, or a script
    /// written by hand, on virtual time, each wait an Advance. At the n-th stop the screen must
    /// match the snapshot `<pictures>/<nn>.snap` (01 first; `pictures` is the script's own
    /// folder of pictures, script.h, unless given); a missing picture is written (and every
    /// one with ZAVLIN_UPDATE_SNAPSHOTS=1), as MatchSnapshot does, so stops added to a recording
    /// get their pictures on its first replay. Failure, naming the script's line, for a malformed
    /// script (before anything is played), a console size other than the session's, a step that
    /// fails or a stop that shows another picture.
    Session& Replay(const std::string& path, const std::string& pictures = {});
    /// Runs `action` on the toolkit's thread now, as the program's own code would (to change a
    /// control, post work, start a timer).
    Session& Run(std::function<void()> action);
    /// Waits until the toolkit is at rest again, no time passing: after a thread of the
    /// program's own has posted work, say. Every step does this itself. The posts of workers
    /// (see above) that reach the toolkit meanwhile have run when it returns.
    Session& Settle();
    /// The posts of workers that have reached the toolkit so far, those of workers the program
    /// started before Start included (they are held the same way).
    uint64_t Arrived() const;
    /// Lets real time pass, no virtual time, until `count` more posts of workers have reached
    /// the toolkit and run (the posts since the last wait count, so one that came early is no
    /// race), the workers going on between them and held at the last; Failure, with the screen,
    /// when they have not come within `within` of real time or the program has ended.
    Session& WaitForPosts(int count, std::chrono::milliseconds within = std::chrono::seconds(10));

    // Time.

    /// Lets `duration` of virtual time pass: the loops tick, posted work and timers run at their
    /// times.
    Session& Advance(std::chrono::milliseconds duration);
    /// The virtual time, in milliseconds since the session began.
    uint64_t Now() const;

    // Waits: virtual time runs, at most `within`, until the condition holds after some step of
    // the toolkit; otherwise Failure with what was awaited and the screen.

    /// Until `condition` holds for the screen; `description` names it in a failure.
    Session& WaitUntil(const std::function<bool(const Screen&)>& condition,
                       std::string_view description,
                       std::chrono::milliseconds within = std::chrono::seconds(5));
    /// Until some row shows `text`.
    Session& WaitUntilShows(std::u16string_view text,
                            std::chrono::milliseconds within = std::chrono::seconds(5));
    /// The same, for UTF-8 text.
    Session& WaitUntilShows(std::string_view utf8,
                            std::chrono::milliseconds within = std::chrono::seconds(5));
    /// Until no row shows `text`.
    Session& WaitUntilGone(std::u16string_view text,
                           std::chrono::milliseconds within = std::chrono::seconds(5));
    /// The same, for UTF-8 text.
    Session& WaitUntilGone(std::string_view utf8,
                           std::chrono::milliseconds within = std::chrono::seconds(5));

    // Reading, while the toolkit is idle.

    /// What the console shows now.
    Screen GetScreen() const;
    /// The focused control of the top window (nullptr when none has the focus).
    const Control* FocusedControl() const;
    /// The cells the focused control covers, as last drawn; empty when none has the focus.
    Area FocusedArea() const;
    /// The text the screen shows over the focused control.
    std::string FocusedText() const;
    /// The shown windows, top first.
    std::vector<ShownWindow> ShownWindows() const;
    /// The screen cells a control covers: its window's origin plus the control's rectangle as
    /// last laid out or drawn; empty for a control that is hidden or has not been drawn in a
    /// window yet.
    Area AreaOf(const Control& control) const;
    /// The cell a click on the control lands on: the centre of AreaOf(control).
    Cell PointOf(const Control& control) const;

    /// Whether workers are held after each post (true, the default) or run free, their posts
    /// still counted by WaitForPosts: for a program whose handler waits for its own worker,
    /// which a held worker would keep from ever ending.
    void HoldWorkers(bool hold);
    /// What the focused control says it is (Control::Describe, in UTF-8): role, name and
    /// state, as a screen reader is told; empty when none has the focus.
    std::string FocusDescription() const;
    /// The screen cell of the focused control's caret (Control::GetCaret), where the console
    /// cursor should stand, as a one-cell area; empty when none has the focus.
    Area FocusCaret() const;

    /// How long a step may take in real time before the session counts the toolkit as hung
    /// (30 s by default: never reached by a program that works, however slow the machine).
    void SetHangTimeout(std::chrono::milliseconds timeout) { hangTimeout = timeout; }

    /// The workers' side of a session (defined with it).
    struct Workers;
    /// What the program's thread leaves behind (defined with the session).
    struct Outcome;

  private:
    void Schedule(const std::string& step, const std::function<void(uint64_t)>& script);
    [[noreturn]] void Fail(const std::string& what);
    [[noreturn]] void FailHung();
    void CheckOutcome();
    bool LoopRunning() const;
    void LetWorkersGo();
    void End();

    Application* app = nullptr;
    std::thread program;
    std::shared_ptr<Outcome> outcome;
    std::shared_ptr<Workers> workers;
    std::string step = "Start";  // the step in progress, for the reports
    uint64_t counted = 0;        // posts of workers that WaitForPosts has waited for
    bool abandoned = false;      // the program was left behind, blocked outside every loop
    std::chrono::milliseconds hangTimeout{std::chrono::seconds(30)};
};

}  // namespace Zavlin::Testing

// examples/notes in xterm on Xvfb: what the editor copies reaches xterm's clipboard selection by
// OSC 52, read back there by another X client as any program would paste it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tmux_session.h"
#include "xterm_session.h"

namespace Zavlin::Testing {
namespace {

const std::string kNotesProgram = ZAVLIN_NOTES;

TEST(NotesInXterm, CopiedTextIsOnXtermsClipboardForOtherPrograms) {
    if (!XtermSession::Available(true) || !OnPath("xclip"))
        GTEST_SKIP()
            << "Xvfb, xterm, xdotool or xclip is not installed: run scripts/install-deps.sh";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("zavlin-xterm-" + std::to_string(::getpid()) + "-notes");
    // xterm takes OSC 52 once its user allows the selection to be set (SetSelection is among the
    // window operations it refuses by default).
    XtermSession xterm(dir, "'" + kNotesProgram + "'", "xterm-256color", 80, 24,
                       {"xterm*disallowedWindowOps: 20,21,SetXprop"});
    ASSERT_EQ(xterm.Problem(), "");
    const auto waitFor = [&](const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const std::string& row : xterm.Print(24))
                if (row.find(text) != std::string::npos) return true;
            if (!xterm.Problem().empty()) return false;
        }
        return false;
    };
    ASSERT_TRUE(waitFor("Ln 1, Col 1")) << xterm.Problem();
    ASSERT_TRUE(xterm.Type("copied by the editor")) << xterm.Problem();
    ASSERT_TRUE(waitFor("Ln 1, Col 21")) << xterm.Problem();
    ASSERT_TRUE(xterm.Keys({"ctrl+a", "ctrl+c"})) << xterm.Problem();
    std::string clipboard;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        clipboard = RunCommand({"env", "DISPLAY=" + xterm.Display(), "timeout", "5", "xclip", "-o",
                                "-selection", "clipboard"})
                        .output;
        if (clipboard == "copied by the editor") break;
    }
    EXPECT_EQ(clipboard, "copied by the editor");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Zavlin::Testing

// examples/notes in tmux, a real terminal: three lines typed, the middle one selected with
// Shift+Down, cut, pasted at the end, the two steps undone, the text saved; and a file opened
// with the Open dialog, down a folder with a Czech name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tmux_session.h"

namespace Zavlin::Testing {
namespace {

const std::string kNotes = ZAVLIN_NOTES;

// The editor's rows: the pane's lines 1 to 3, inside the frame, without trailing blanks.
std::vector<std::string> TextRows(const std::vector<std::string>& pane) {
    std::vector<std::string> rows;
    for (size_t y = 1; y <= 3 && y < pane.size(); ++y) {
        std::string row = pane[y];
        const std::string bar = "\xe2\x94\x82";  // the frame's vertical line
        if (row.rfind(bar, 0) == 0) row = row.substr(bar.size());
        const size_t end = row.find(bar);
        if (end != std::string::npos) row = row.substr(0, end);
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

TEST(NotesInTmux, AMiddleLineCutWithShiftDownIsPastedAtTheEndAndBothStepsAreUndone) {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh)";
    const auto folder = std::filesystem::temp_directory_path() /
                        ("zavlin-notes-tmux-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const auto file = folder / "notes.txt";
    {
        TmuxSession tmux("TERM=tmux-256color " + kNotes + " '" + file.string() + "'", 80, 24);
        ASSERT_TRUE(tmux.WaitForText("Ln 1, Col 1"));
        tmux.Type("one");
        tmux.Keys({"Enter"});
        tmux.Type("two");
        tmux.Keys({"Enter"});
        tmux.Type("three");
        ASSERT_TRUE(tmux.WaitForText("Ln 3, Col 6"));
        tmux.Keys({"Up", "Home", "S-Down", "C-x"});
        const auto rowsAre = [&tmux](std::vector<std::string> want) {
            return tmux.WaitFor(
                [&](const std::vector<std::string>& pane) { return TextRows(pane) == want; });
        };
        EXPECT_TRUE(rowsAre({"one", "three", ""})) << "the middle line cut";
        tmux.Keys({"C-End", "Enter", "C-v"});
        EXPECT_TRUE(rowsAre({"one", "three", "two"})) << "pasted at the end";
        tmux.Keys({"C-z", "C-z"});
        EXPECT_TRUE(rowsAre({"one", "three", ""})) << "the paste and the line break undone";
        tmux.Keys({"C-s"});
        EXPECT_TRUE(tmux.WaitForText("notes.txt  "));  // saved: no longer marked as changed
        tmux.Keys({"F10", "Enter", "Up", "Enter"});    // File > Quit
        EXPECT_TRUE(tmux.WaitForNoText("Ln "));
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream saved;
    saved << in.rdbuf();
    EXPECT_EQ(saved.str(), "one\nthree");
    std::filesystem::remove_all(folder);
}

TEST(NotesInTmux, FileOpenShowsTheDialogWhoseFolderAndFileOpenWithEnter) {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh)";
    namespace fs = std::filesystem;
    const auto u8 = [](std::string_view name) {
        return fs::path(std::u8string(name.begin(), name.end()));
    };
    const auto folder =
        fs::temp_directory_path() / ("zavlin-notes-open-" + std::to_string(::getpid()));
    fs::create_directories(folder / u8("Zápisky"));
    std::ofstream(folder / u8("Zápisky") / u8("úkol.txt"), std::ios::binary) << "koupit chléb\n";
    std::ofstream(folder / u8("žluťoučký kůň.txt"), std::ios::binary) << "kůň\n";
    {
        TmuxSession tmux(
            "TERM=tmux-256color " + kNotes + " '" + (folder / "new.txt").string() + "'", 80, 24);
        ASSERT_TRUE(tmux.WaitForText("Ln 1, Col 1"));
        tmux.Keys({"F10", "Enter", "Down", "Enter"});  // File > Open
        ASSERT_TRUE(tmux.WaitForText("žluťoučký kůň.txt")) << "the dialog lists the folder";
        EXPECT_TRUE(tmux.WaitForText("Zápisky/"));
        tmux.Keys({"Down", "Enter"});  // the folder
        ASSERT_TRUE(tmux.WaitForText("úkol.txt"));
        EXPECT_TRUE(tmux.WaitForNoText("žluťoučký"));
        tmux.Keys({"Down", "Enter"});  // the file
        EXPECT_TRUE(tmux.WaitForText("koupit chléb")) << "the file in the editor";
        EXPECT_TRUE(tmux.WaitForText("úkol.txt   Ln 1")) << "its name in the status line";
        EXPECT_TRUE(tmux.WaitForNoText("Cancel")) << "the dialog closed";
        // File > Quit: the menu opens at Open, the entry used last.
        tmux.Keys({"F10", "Enter", "Down", "Down", "Enter"});
        EXPECT_TRUE(tmux.WaitForNoText("Ln "));
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace Zavlin::Testing

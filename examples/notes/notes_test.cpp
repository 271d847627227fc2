// The text editor on the in-memory console, driven with the testing kit: typed lines, a line
// selected with Shift+Down, cut and pasted at the end, undone twice; saving and the question on
// quitting with changes; the column counted in screen columns.
#include "notes.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/session.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Zavlin::Testing::Session;

class Notes : public ::testing::Test {
  protected:
    void SetUp() override {
        Zavlin::Testing::SetSnapshotDirectory(SNAPSHOT_DIR);
        // A folder of this process's own; the file's name is shown, so it is always the same.
        folder =
            std::filesystem::temp_directory_path() / ("zavlin-notes-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        file = folder / "notes.txt";
        std::filesystem::remove(file);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::filesystem::path folder, file;
};

TEST_F(Notes, ALineCutWithShiftDownIsPastedAtTheEndAndUndoneTwice) {
    Session session(80, 25);
    Zavlin::Application app;
    NotesApp notes(app, file);
    auto program = session.Start(app, [&] { notes.Run(); });
    session.Type("one").Press("Enter").Type("two").Press("Enter").Type("three");
    EXPECT_EQ(notes.Editor().GetTextUtf8(), "one\ntwo\nthree");
    EXPECT_TRUE(session.GetScreen().Shows("Ln 3, Col 6"));
    session.Press("Up Home Shift+Down Ctrl+X");
    EXPECT_EQ(notes.Editor().GetTextUtf8(), "one\nthree");
    session.Press("Ctrl+End Enter Ctrl+V");
    EXPECT_EQ(notes.Editor().GetTextUtf8(), "one\nthree\ntwo\n");
    EXPECT_SNAPSHOT(session.GetScreen(), "pasted");
    session.Press("Ctrl+Z Ctrl+Z");
    EXPECT_EQ(notes.Editor().GetTextUtf8(), "one\nthree");
    session.Press("Ctrl+S");
    EXPECT_EQ(Read(file), "one\nthree");
    EXPECT_FALSE(notes.Modified());
    session.Press("F10 Enter Up Enter");  // File > Quit: nothing to save, no question
    session.Finish();
}

TEST_F(Notes, QuittingWithChangesAsksFirstAndYesSaves) {
    {
        std::ofstream out(file, std::ios::binary);
        out << "žluťoučký kůň\n";
    }
    Session session(80, 25);
    Zavlin::Application app;
    NotesApp notes(app, file);
    auto program = session.Start(app, [&] { notes.Run(); });
    EXPECT_TRUE(session.GetScreen().Shows("žluťoučký kůň"));
    session.Press("Ctrl+End").Type("!");
    EXPECT_TRUE(notes.Modified());
    session.Press("F10 Enter Up Enter");  // File > Quit
    EXPECT_TRUE(session.GetScreen().Shows("Save the changes?"));
    session.Press("Enter");  // Yes
    session.Finish();
    EXPECT_EQ(Read(file), "žluťoučký kůň\n!");
}

TEST_F(Notes, TheColumnCountsScreenColumnsAndTheStatusBarsSaveItemSavesWhenClicked) {
    Session session(80, 25);
    Zavlin::Application app;
    NotesApp notes(app, file);
    auto program = session.Start(app, [&] { notes.Run(); });
    session.Type("a漢字");
    EXPECT_TRUE(session.GetScreen().Shows("Ln 1, Col 6")) << "a, then two wide characters";
    session.Press("Left");
    EXPECT_TRUE(session.GetScreen().Shows("Ln 1, Col 4"));
    session.Click(3, 23);  // "Ctrl+S Save" on the status bar
    EXPECT_EQ(Read(file), "a漢字");
    EXPECT_FALSE(notes.Modified());
    session.Press("F10 Enter Up Enter");  // File > Quit
    session.Finish();
}

}  // namespace

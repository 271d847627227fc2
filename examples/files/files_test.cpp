// The file browser on the in-memory console over a directory the test makes, driven with the
// testing kit: keys by name, each handled before the next, and the screen read between them.
#include "files.h"

#include <gtest/gtest.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/session.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;
using Zavlin::Testing::Session;

class Files : public ::testing::Test {
  protected:
    // root/ holds two directories and three files, given out of order; the test works from the
    // folder above it, so that the paths shown are the same on every run.
    void SetUp() override {
        Zavlin::Testing::SetSnapshotDirectory(SNAPSHOT_DIR);
        base =
            fs::temp_directory_path() / ("zavlin-files-" + std::to_string(std::random_device()()));
        fs::create_directories(base / "root/src");
        fs::create_directories(base / "root/docs");
        Write("root/notes.md", "# Notes\n\nThe second line is blank.\n");
        Write("root/b.txt", "first line of b\r\n\tsecond, after a tab\r\n");
        Write("root/a.bin", std::string("\x7f"
                                        "ELF\0\0\x01\x02",
                                        8));
        Write("root/docs/readme.txt", "Read me first.\n");
        previous = fs::current_path();
        fs::current_path(base);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(base);
    }
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(base / name, std::ios::binary) << bytes;
    }

    fs::path base, previous;
};

// The row of the screen that shows `text`, -1 for none.
int RowOf(const Zavlin::Testing::Screen& screen, const std::string& text) {
    const auto cell = screen.Find(text);
    return cell ? cell->y : -1;
}

TEST_F(Files, ListsDirectoriesFirstThenFilesEachByName) {
    std::error_code error;
    const auto entries = ListDirectory("root", error);
    ASSERT_FALSE(error);
    EXPECT_EQ(entries, (std::vector<std::string>{"docs/", "src/", "a.bin", "b.txt", "notes.md"}));

    ListDirectory("missing", error);
    EXPECT_TRUE(error) << "a directory that is not there";
}

TEST_F(Files, ThePreviewFollowsTheSelection) {
    Session session(80, 25);
    Zavlin::Application app;
    FilesApp browser(app, "root");
    auto program = session.Start(app, [&] { browser.Run(); });

    // Each key moves the selection one entry down; the preview shows what it lands on.
    const struct {
        const char* keys;
        const char* shown;
        const char* gone;
    } steps[] = {{"", "(a directory: Enter opens it)", "Read me first."},
                 {"Down", "(a directory: Enter opens it)", "first line of b"},
                 {"Down", "(a binary file: not shown)", "(a directory"},
                 {"Down", "first line of b", "(a binary file"},
                 {"Down", "# Notes", "first line of b"},
                 {"Down", "# Notes", "(a directory"},  // the last entry: the selection stays
                 {"Home", "(a directory: Enter opens it)", "# Notes"}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.shown);
        session.Press(step.keys);
        const auto screen = session.GetScreen();
        EXPECT_TRUE(screen.Shows(step.shown));
        EXPECT_FALSE(screen.Shows(step.gone));
    }
    session.Press("End Up");  // b.txt: its line ends and tab are blanks on the screen
    EXPECT_TRUE(session.GetScreen().Shows(" second, after a tab"));
    session.Press("Escape");
    session.Finish();
}

TEST_F(Files, EnterOpensADirectoryAndBackspaceGoesBackToIt) {
    Session session(80, 25);
    Zavlin::Application app;
    FilesApp browser(app, "root");
    auto program = session.Start(app, [&] { browser.Run(); });

    session.Press("Enter");  // docs/
    const auto inside = session.GetScreen();
    const fs::path opened = browser.Directory();
    session.Press("Backspace");
    const auto back = session.GetScreen();
    const fs::path up = browser.Directory();
    session.Press("Backspace");  // above root: the test's own folder
    const auto above = session.GetScreen();
    session.Press("Escape");
    session.Finish();

    EXPECT_EQ(opened, fs::path("root/docs"));
    EXPECT_TRUE(inside.Shows("readme.txt"));
    EXPECT_TRUE(inside.Shows("Read me first.")) << "the first entry's preview";
    EXPECT_FALSE(inside.Shows("notes.md"));
    EXPECT_EQ(up, fs::path("root"));
    EXPECT_LT(RowOf(back, "docs/"), RowOf(back, "notes.md"));
    EXPECT_TRUE(back.Shows("(a directory: Enter opens it)")) << "docs/ selected again";
    EXPECT_TRUE(above.Shows("root/")) << "the folder above lists root";
}

TEST_F(Files, AFolderSelectedInTheTreeIsListed) {
    fs::create_directories(base / "root/docs/old");
    Session session(80, 25);
    Zavlin::Application app;
    FilesApp browser(app, "root");
    auto program = session.Start(app, [&] { browser.Run(); });

    session.Press("Tab Down");  // the tree, then src
    const auto src = session.GetScreen();
    const fs::path listed = browser.Directory();
    session.Press("Up Right");  // docs, opened in the tree: its folder under it
    const auto docs = session.GetScreen();
    session.Press("Down");  // old
    const fs::path old = browser.Directory();
    session.Press("Escape");
    session.Finish();

    EXPECT_EQ(listed, fs::path("root/src"));
    EXPECT_TRUE(src.Shows("(an empty directory)"));
    EXPECT_EQ(browser.Directory(), fs::path("root/docs/old"));
    EXPECT_TRUE(docs.Shows("readme.txt")) << "docs listed";
    EXPECT_EQ(docs.RowText(1, 1, 6), "- docs");
    EXPECT_EQ(docs.RowText(2, 1, 7), "└─+ old");
    EXPECT_EQ(old, fs::path("root/docs/old"));
}

TEST_F(Files, WhatCannotBeReadSaysSoInThePreview) {
    Session session(80, 25);
    Zavlin::Application app;
    FilesApp browser(app, "root");
    auto program = session.Start(app, [&] { browser.Run(); });

    // Gone after the listing: as a file or directory the program may not read.
    fs::remove_all(base / "root/src");
    fs::remove(base / "root/b.txt");
    session.Press("Down Enter");  // src/
    const auto refused = session.GetScreen();
    session.Press("Down Down");  // b.txt
    const auto unread = session.GetScreen();
    session.Press("Escape");
    session.Finish();

    // The path as the system writes it (root\src on Windows).
    EXPECT_TRUE(refused.Shows("(cannot open " + (fs::path("root") / "src").string() + ": "))
        << "the listing stays";
    EXPECT_TRUE(refused.Shows("notes.md"));
    EXPECT_EQ(browser.Directory(), fs::path("root"));
    EXPECT_TRUE(unread.Shows("(cannot be read: "));
}

TEST_F(Files, ThePanesReflowWhenTheScreenIsResized) {
    Session session(80, 25);
    Zavlin::Application app;
    FilesApp browser(app, "root");
    auto program = session.Start(app, [&] { browser.Run(); });
    session.Press("Down Down Down");  // b.txt
    EXPECT_SNAPSHOT(session.GetScreen(), "80x25");
    session.Resize(120, 40);
    const auto wide = session.GetScreen();
    EXPECT_SNAPSHOT(wide, "120x40");
    session.Press("Escape");
    session.Finish();

    // The status line on the last row, the panes' frames down to the row above it and out to
    // the last column.
    EXPECT_TRUE(wide.RowText(39).starts_with(" Enter open"));
    EXPECT_EQ(wide.RowText(38, 119, 1), "┘");
    EXPECT_EQ(wide.RowText(0, 119, 1), "┐");
}

}  // namespace

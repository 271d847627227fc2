// Snapshot files: the form written and read back, letters that keep their colours, the first
// run that writes, the rewrite on request, and the difference a mismatch prints.
#include <gtest/gtest.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/snapshot.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace Zavlin::Testing {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the code under test, or removes it (null).
void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
    // On Windows, setting a variable to an empty string removes it, which matches unsetenv in the
    // other branch.
    _putenv_s(name, value ? value : "");
#else
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
#endif
}

// A small screen with the cells that are hardest to keep in a text file: a control character, half
// of a surrogate pair, and a bar that looks like the mark at the end of a row. The tests change
// copies of it one cell at a time.
Screen Sample() {
    // In an attribute the high hex digit is the background and the low one the text colour: 0x1F
    // is white on blue.
    Screen screen(6, 2, 0x1F);
    const std::u16string top = u"╔═ab═╗";
    for (int x = 0; x < 6; ++x) screen.Set(x, 0, {top[static_cast<size_t>(x)], 0x1F});
    screen.Set(1, 1, {u'Z', 0xEC});
    screen.Set(2, 1, {u'\x01', 0x8F});    // a control character
    screen.Set(3, 1, {u'\xD83D', 0x8F});  // half of a pair
    screen.Set(4, 1, {u'|', 0x07});
    screen.SetCursor({4, 1, true});
    return screen;
}

std::string Read(const fs::path& path) {
    // Binary mode keeps line ends as they are in the file, so the comparison is byte for byte. A
    // file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A folder of its own for each test, under the build's working directory.
class SnapshotFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        // The folder lies in the system's temporary directory and bears the name of the running
        // test, so tests of this fixture do not meet each other's files.
        dir = fs::temp_directory_path() / "zavlin-snapshot-test" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run would turn a first write into a comparison.
        fs::remove_all(dir);
        SetSnapshotDirectory(dir.string());
        // If the variable were inherited from the shell, mismatches would rewrite the file and the
        // tests that expect a failure would break.
        SetEnvironment("ZAVLIN_UPDATE_SNAPSHOTS", nullptr);
        SetEnvironment("ZAVLIN_SNAPSHOT_REPORT_DIR", (dir / "report").string().c_str());
    }
    void TearDown() override {
        // The environment belongs to the whole process, so the settings are undone for the tests
        // that follow. The files stay on disk until the next SetUp of the same test.
        SetSnapshotDirectory({});
        SetEnvironment("ZAVLIN_UPDATE_SNAPSHOTS", nullptr);
        SetEnvironment("ZAVLIN_SNAPSHOT_REPORT_DIR", nullptr);
    }
    fs::path dir;
};

TEST(SnapshotForm, IsOneLineARowWithALegendAndReadsBackTheSame) {
    const std::string text = WriteSnapshot(Sample());
    // Colours get letters in the order they are met, row by row. The control character and the
    // lone surrogate both show as U+FFFD in the text, so the units section is what tells them
    // apart.
    EXPECT_EQ(text,
              "zavlin snapshot 1: 6 x 2\n"
              "text:\n"
              "|╔═ab═╗|\n"
              "| Z\xEF\xBF\xBD\xEF\xBF\xBD| |\n"
              "colors:\n"
              "|aaaaaa|\n"
              "|abccda|\n"
              "legend:\n"
              "a 1F white on blue\n"
              "b EC bright red on bright yellow\n"
              "c 8F white on dark gray\n"
              "d 07 gray on black\n"
              "units:\n"
              "2,1 U+0001\n"
              "3,1 U+D83D\n"
              "cursor: 4,1\n");
    const auto back = ReadSnapshot(text);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == Sample());
    EXPECT_EQ(back->At(3, 1).Char, u'\xD83D');
}

TEST(SnapshotForm, ARewriteKeepsTheLettersOfTheColoursItHad) {
    Screen changed = Sample();
    // Numbered afresh, this colour would become a and push the others along. Given the earlier
    // text, the writer keeps a to d and gives the new colour e, so a diff shows only the cells
    // that changed.
    changed.Set(0, 0, {u'x', 0x4E});  // a new colour before all the others
    const std::string text = WriteSnapshot(changed, WriteSnapshot(Sample()));
    EXPECT_NE(text.find("|eaaaaa|\n|abccda|"), std::string::npos) << text;
    EXPECT_NE(text.find("e 4E bright yellow on red"), std::string::npos) << text;
}

TEST(SnapshotForm, MalformedTextIsRefusedWithTheReason) {
    // The reasons are fragments, searched for in the error. In the last case the letter b at
    // column 1, row 0 has no legend line.
    const struct {
        std::string text;
        std::string reason;
    } cases[] = {
        {"hello", "the first line"},
        {"zavlin snapshot 1: 2 x 1\ntext:\n|ab|\ncolors:\n|a|\n", "the colours are no 1 rows"},
        {"zavlin snapshot 1: 2 x 1\ntext:\n|abc|\ncolors:\n|aa|\n", "the text is no 1 rows"},
        {"zavlin snapshot 1: 2 x 1\ntext:\n|ab|\ncolors:\n|ab|\nlegend:\na 1F x\n",
         "the colour letter at 1,0 is not in the legend"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReadSnapshot(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(SnapshotForm, WindowsLineEndsReadTheSame) {
    std::string text = WriteSnapshot(Sample()), crlf;
    // Each line feed becomes a CR LF pair; a carriage return counted as part of a row would make
    // it too wide.
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto back = ReadSnapshot(crlf);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == Sample());
}

TEST_F(SnapshotFiles, TheFirstRunWritesTheFileAndTheNextComparesWithIt) {
    // With no file to compare with, the match writes one, creates the subfolder and passes.
    const Result first = MatchSnapshot(Sample(), "sub/sample");
    EXPECT_TRUE(first);
    EXPECT_NE(first.Message().find("wrote new snapshot"), std::string::npos);
    EXPECT_EQ(Read(dir / "sub" / "sample.snap"), WriteSnapshot(Sample()));
    EXPECT_SNAPSHOT(Sample(), "sub/sample");
}

TEST_F(SnapshotFiles, AMismatchListsTheCellsAndSavesTheScreenSeen) {
    ASSERT_TRUE(MatchSnapshot(Sample(), "sample"));
    Screen changed = Sample();
    changed.Set(2, 0, {u'A', 0x1F});
    // Only the colours of this blank change, and the cell still counts as different.
    changed.Set(5, 1, {u' ', 0x4E});
    const Result result = MatchSnapshot(changed, "sample");
    ASSERT_FALSE(result);
    const std::string& m = result.Message();
    EXPECT_NE(m.find("2 cells differ"), std::string::npos) << m;
    EXPECT_NE(m.find("(2, 0): expected 'a' white on blue, got 'A' white on blue"),
              std::string::npos)
        << m;
    EXPECT_NE(m.find("(5, 1): expected ' ' white on blue, got ' ' bright yellow on red"),
              std::string::npos)
        << m;
    // The caret stands under column 2, the cell that changed, after 16 places of prefix and 2
    // cells.
    EXPECT_NE(m.find("row 0 expected |╔═ab═╗|\n           got |╔═Ab═╗|\n                  ^"),
              std::string::npos)
        << m;
    EXPECT_TRUE(fs::exists(dir / "report" / "sample.actual.svg"));
    // The screen seen is written with the stored file's letters, so the two files can be compared
    // line by line.
    EXPECT_EQ(Read(dir / "report" / "sample.actual.snap"),
              WriteSnapshot(changed, WriteSnapshot(Sample())));
    EXPECT_EQ(Read(dir / "sample.snap"), WriteSnapshot(Sample())) << "the file stays as it was";
}

TEST_F(SnapshotFiles, TheUpdateVariableRewritesTheFile) {
    ASSERT_TRUE(MatchSnapshot(Sample(), "sample"));
    Screen changed = Sample();
    changed.Set(0, 1, {u'Q', 0x1F});
    SetEnvironment("ZAVLIN_UPDATE_SNAPSHOTS", "1");
    EXPECT_TRUE(MatchSnapshot(changed, "sample"));
    SetEnvironment("ZAVLIN_UPDATE_SNAPSHOTS", nullptr);
    // Passing with the variable removed shows that the new screen is really in the file, and the
    // next check shows that the old one is not.
    EXPECT_TRUE(MatchSnapshot(changed, "sample"));
    EXPECT_FALSE(MatchSnapshot(Sample(), "sample"));
}

TEST_F(SnapshotFiles, TheCursorCountsOnlyWhenTheFileNamesIt) {
    Screen moved = Sample();
    moved.SetCursor({1, 0, true});
    ASSERT_TRUE(MatchSnapshot(Sample(), "with-cursor"));
    EXPECT_FALSE(MatchSnapshot(moved, "with-cursor"));
    std::string text = WriteSnapshot(Sample());
    // The cursor line is the last one, so erasing from it to the end leaves a valid snapshot that
    // says nothing of the cursor.
    text.erase(text.find("cursor:"));
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is matched. The folder exists because the first match wrote into it.
    std::ofstream(dir / "without-cursor.snap", std::ios::binary) << text;
    EXPECT_TRUE(MatchSnapshot(moved, "without-cursor"));
    Screen hidden = Sample(), hiddenElsewhere = Sample();
    hidden.SetCursor({0, 0, false});
    hiddenElsewhere.SetCursor({5, 1, false});
    EXPECT_TRUE(CompareScreens(hidden, hiddenElsewhere)) << "a hidden cursor is nowhere";
}

TEST(Svg, AnyScreenRendersWithItsColours) {
    const std::string svg = RenderSvg(Sample(), "sample");
    EXPECT_NE(svg.find("<title>sample</title>"), std::string::npos);
    EXPECT_NE(svg.find("#0000aa"), std::string::npos) << "the blue background";
    // Z has colours unlike its neighbours', so it forms a text run of its own.
    EXPECT_NE(svg.find(">Z<"), std::string::npos);
}

}  // namespace
}  // namespace Zavlin::Testing

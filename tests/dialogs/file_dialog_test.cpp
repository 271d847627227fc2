// ShowOpenFileDialog and ShowSaveFileDialog on the testing kit, against a scratch folder of real
// files: what the list shows and in which order, folders opened and left by keys and the mouse,
// files chosen by the list and by typed names in any script, the file-type filter, a folder
// that cannot be read, and a file replaced only after Yes.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/dialogs/file_dialog.h>
#include <zavlin/dialogs/folder_reader.h>
#include <zavlin/testing/gtest.h>
#include <zavlin/testing/session.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scratch_folder.h"

namespace Zavlin::Testing {
namespace {

using Dialogs::FileDialogOptions;
using Dialogs::FileFilter;

// The dialog is 70 x 22 at 80 x 25: its frame from (5, 1); the list's rows from (8, 5), 64 wide.
constexpr int kListX = 8, kListY = 5, kListColumns = 63, kListRows = 12;

#ifdef _WIN32
constexpr std::string_view kSlash = "\\";
#else
constexpr std::string_view kSlash = "/";
#endif

std::string Folder(const std::string& name) { return name + std::string(kSlash); }

// The list's rows as they show, trailing blanks dropped, up to the first empty one.
std::vector<std::string> ListRows(const Screen& screen) {
    std::vector<std::string> rows;
    for (int y = kListY; y < kListY + kListRows; ++y) {
        std::string row = screen.RowText(y, kListX, kListColumns);
        row.erase(row.find_last_not_of(' ') + 1);
        if (row.empty()) break;
        rows.push_back(row);
    }
    return rows;
}

class FileDialogTest : public ::testing::Test {
  protected:
    enum class Kind { Open, Save };
    // Shows the dialog on a session of its own; the result is read after Finish.
    Session::Program Start(Kind kind, FileDialogOptions options = {}) {
        if (options.folder.empty()) options.folder = scratch.root;
        return session.Start(app, [this, kind, options] {
            result = kind == Kind::Open ? Dialogs::ShowOpenFileDialog(&app, options)
                                        : Dialogs::ShowSaveFileDialog(&app, options);
            ended = true;
        });
    }
    static FileDialogOptions TextAndAll() {
        FileDialogOptions options;
        options.filters = {FileFilter("Text files (*.txt)", {"*.txt"}),
                           FileFilter("All files", {})};
        return options;
    }

    ScratchFolder scratch;
    Session session{80, 25};
    Application app;
    std::optional<fs::path> result;
    bool ended = false;
};

TEST_F(FileDialogTest, ListsFoldersFirstThenTheFilesOfTheChosenTypeEachInItsColumns) {
    auto program = Start(Kind::Open, TextAndAll());
    std::vector<std::string> expected = {".."};
    for (const std::string& folder : ScratchFolder::kFolders) expected.push_back(Folder(folder));
    std::vector<std::string> all = expected;
    for (const std::string& file : ScratchFolder::kFiles) {
        all.push_back(file);
        if (file.ends_with(".txt")) expected.push_back(file);
    }
    EXPECT_EQ(ListRows(session.GetScreen()), expected);
    EXPECT_TRUE(session.GetScreen().Shows("Text files (*.txt)"));
    // The wide names take two columns a character and leave the frame where it is.
    const Screen screen = session.GetScreen();
    for (int y = kListY; y < kListY + kListRows; ++y)
        EXPECT_EQ(screen.CellText(kListX + kListColumns + 1, y), u"│") << "row " << y;

    session.Press("Tab Tab Down");  // the type: all files
    EXPECT_EQ(ListRows(session.GetScreen()), all);
    EXPECT_TRUE(session.GetScreen().Shows("All files"));
    session.Press("Enter Up Enter");  // the drop-down opened, the text files chosen in it
    EXPECT_EQ(ListRows(session.GetScreen()), expected);
    session.Press("Enter Escape");  // Escape closes the open drop-down, not the dialog
    EXPECT_FALSE(ended);
    EXPECT_EQ(ListRows(session.GetScreen()), expected);
    session.Press("Escape");
    session.Finish();
    EXPECT_FALSE(result.has_value());
}

TEST_F(FileDialogTest, ReturnsTheFileChosenInTheListWhateverItsName) {
    for (size_t i = 0; i < ScratchFolder::kFiles.size(); ++i) {
        const std::string& name = ScratchFolder::kFiles[i];
        Session one(80, 25);
        Application application;
        std::optional<fs::path> chosen;
        FileDialogOptions options;
        options.folder = scratch.root;
        auto program = one.Start(
            application, [&] { chosen = Dialogs::ShowOpenFileDialog(&application, options); });
        // Past "..", the folders and the files before it.
        for (size_t down = 0; down < 1 + ScratchFolder::kFolders.size() + i; ++down)
            one.Press("Down");
        EXPECT_TRUE(one.GetScreen().Shows("Name: " + name)) << "the name field follows";
        one.Press("Enter");
        one.Finish();
        EXPECT_EQ(chosen, scratch.Path(name)) << name;
    }
}

TEST_F(FileDialogTest, TheNameGivenIsSelectedInTheList) {
    FileDialogOptions options;
    options.name = u"Notes.txt";
    auto program = Start(Kind::Open, options);
    EXPECT_TRUE(session.GetScreen().Shows("Name: Notes.txt"));
    session.Press("Up Enter");  // from Notes.txt up to apple.txt
    session.Finish();
    EXPECT_EQ(result, scratch.Path("apple.txt"));
}

TEST_F(FileDialogTest, FoldersOpenWithEnterOrADoubleClickAndBackspaceGoesBackToWhereItCameFrom) {
    auto program = Start(Kind::Open);
    session.Press("Down Down Down Enter");  // Zápisky
    EXPECT_EQ(ListRows(session.GetScreen()), (std::vector<std::string>{"..", "úkol.txt"}));
    EXPECT_TRUE(session.GetScreen().Shows("Zápisky ─"));
    session.Press("Backspace");
    EXPECT_EQ(ListRows(session.GetScreen()).size(), 11u);
    session.Press("Enter");  // the folder it came from is selected again
    EXPECT_TRUE(session.GetScreen().Shows("úkol.txt"));
    session.Press("Enter");  // ".."
    EXPECT_TRUE(session.GetScreen().Shows(Folder("Zápisky")));
    session.Click(kListX + 1, kListY + 3).Click(kListX + 1, kListY + 3);  // a double click
    EXPECT_TRUE(session.GetScreen().Shows("úkol.txt"));
    session.Press("Down Enter");
    session.Finish();
    EXPECT_EQ(result, scratch.Path("Zápisky") / U8Path("úkol.txt"));
}

struct TypedCase {
    const char* typed;
    const char* says;       // in the message line; empty: the dialog ends
    const char* chosen;     // the file it ends with, in the scratch folder
    const char* listShows;  // a row the list shows afterwards
};

TEST_F(FileDialogTest, ATypedNameOpensAFolderChoosesAFileOrSaysWhatIsWrong) {
    const std::vector<TypedCase> cases = {
        {"日本語.txt", "", "日本語.txt", ""},
        {"Zápisky/úkol.txt", "", "Zápisky/úkol.txt", ""},
        {"Zápisky", "", nullptr, "úkol.txt"},
        {"missing.txt", "No such file: missing.txt", nullptr, "apple.txt"},
        {"missing/a.txt", "No such file: missing/a.txt", nullptr, "apple.txt"},
#ifndef _WIN32
        {"/dev/null", "/dev/null is not a regular file.", nullptr, "apple.txt"},
#endif
    };
    for (const TypedCase& c : cases) {
        Session one(80, 25);
        Application application;
        std::optional<fs::path> chosen;
        bool done = false;
        FileDialogOptions options;
        options.folder = scratch.root;
        auto program = one.Start(application, [&] {
            chosen = Dialogs::ShowOpenFileDialog(&application, options);
            done = true;
        });
        one.Press("Tab Enter").Type(c.typed).Press("Enter");
        if (c.chosen && *c.chosen) {
            one.Finish();
            EXPECT_EQ(chosen, scratch.Path(c.chosen)) << c.typed;
            continue;
        }
        EXPECT_FALSE(done) << c.typed;
        if (*c.says) {
            EXPECT_TRUE(one.GetScreen().Shows(c.says)) << c.typed;
        }
        EXPECT_TRUE(one.GetScreen().Shows(c.listShows)) << c.typed;
        one.Press("Escape");
        one.Finish();
        EXPECT_FALSE(chosen.has_value()) << c.typed;
    }
}

TEST_F(FileDialogTest, AFolderThatCannotBeReadSaysSoAndTheDialogGoesOn) {
    const ReadingAsAUser user;
    if (!scratch.LockedIsUnreadable()) GTEST_SKIP() << "permissions do not stop reading here";
    auto program = Start(Kind::Open);
    session.Press("Down Down Enter");  // zamčeno
    EXPECT_TRUE(session.GetScreen().Shows("Cannot open zamčeno: permission denied"));
    EXPECT_EQ(ListRows(session.GetScreen()).size(), 11u) << "the listing stays";
    EXPECT_FALSE(ended);
    session.Press("Down Down Enter");  // apple.txt
    session.Finish();
    EXPECT_EQ(result, scratch.Path("apple.txt"));
}

TEST_F(FileDialogTest, StartingInAFolderThatCannotBeReadShowsTheWayUp) {
    const ReadingAsAUser user;
    if (!scratch.LockedIsUnreadable()) GTEST_SKIP() << "permissions do not stop reading here";
    FileDialogOptions options;
    options.folder = scratch.Path(ScratchFolder::kLocked);
    auto program = Start(Kind::Open, options);
    EXPECT_EQ(ListRows(session.GetScreen()), std::vector<std::string>{".."});
    EXPECT_TRUE(session.GetScreen().Shows("zamčeno: permission denied"));
    session.Press("Backspace");
    EXPECT_TRUE(session.GetScreen().Shows("apple.txt"));
    EXPECT_FALSE(session.GetScreen().Shows("permission denied"));
    session.Press("Escape");
    session.Finish();
}

TEST_F(FileDialogTest, SaveReturnsANewNameAndWritesNothing) {
    auto program = Start(Kind::Save);
    EXPECT_TRUE(session.GetScreen().Shows("Save"));
    session.Press("Enter").Type("nový 📝.txt").Press("Enter");
    session.Finish();
    EXPECT_EQ(result, scratch.Path("nový 📝.txt"));
    EXPECT_FALSE(fs::exists(*result));
}

TEST_F(FileDialogTest, SaveReplacesAnExistingFileOnlyAfterYes) {
    FileDialogOptions options;
    options.name = u"žluťoučký kůň.txt";
    auto program = Start(Kind::Save, options);
    EXPECT_TRUE(session.GetScreen().Shows("Name: žluťoučký kůň.txt"));
    session.Press("Tab Tab Tab Enter");  // past the list and the type to OK
    EXPECT_TRUE(session.GetScreen().Shows("žluťoučký kůň.txt exists already. Replace it?"));
    session.Press("Tab Enter");  // No
    EXPECT_FALSE(ended);
    EXPECT_FALSE(session.GetScreen().Shows("Replace it?"));
    EXPECT_TRUE(session.GetScreen().Shows("Name: žluťoučký kůň.txt"));
    // The same file chosen in the list asks too; Yes ends the dialog with it.
    session.Press("Shift+Tab Shift+Tab End Up Up Up Enter");
    EXPECT_TRUE(session.GetScreen().Shows("Replace it?"));
    session.Press("Enter");  // Yes
    session.Finish();
    EXPECT_EQ(result, scratch.Path("žluťoučký kůň.txt"));
    EXPECT_EQ(ReadFile(*result), "text of žluťoučký kůň.txt") << "the dialog writes nothing";
}

TEST_F(FileDialogTest, SaveIntoAFolderThatDoesNotExistSaysSo) {
    auto program = Start(Kind::Save);
    session.Press("Enter").Type("missing/a.txt").Press("Enter");
    EXPECT_TRUE(session.GetScreen().Shows("No such folder: "));
    session.Press("Enter");
    for (int i = 0; i < 13; ++i) session.Press("Backspace");
    session.Type("Zápisky").Press("Enter");  // a folder's name opens it
    EXPECT_TRUE(session.GetScreen().Shows("úkol.txt"));
    EXPECT_FALSE(session.GetScreen().Shows("No such folder"));
    session.Press("Tab Tab Tab Tab Enter");  // Cancel
    session.Finish();
    EXPECT_FALSE(result.has_value());
}

TEST(FileDialogOnASmallConsole, IsCutToTheScreenAndStillAnswersItsKeys) {
    const ScratchFolder scratch;
    for (const auto& [columns, rows] : {std::pair{30, 8}, std::pair{1, 1}}) {
        Session session(columns, rows);
        Application app;
        std::optional<fs::path> result;
        FileDialogOptions options;
        options.folder = scratch.root;
        auto program =
            session.Start(app, [&] { result = Dialogs::ShowOpenFileDialog(&app, options); });
        session.Press("Down Down Down Down");  // apple.txt, in sight or not
        session.Resize(80, 25);
        EXPECT_TRUE(session.GetScreen().Shows("Name: apple.txt")) << columns << " x " << rows;
        EXPECT_EQ(ListRows(session.GetScreen()).size(), 11u) << "the dialog grew with the screen";
        session.Press("Enter");
        session.Finish();
        EXPECT_EQ(result, scratch.Path("apple.txt")) << columns << " x " << rows;
    }
}

TEST(FileDialogWithoutApplication, ShowsNothingAndReturnsNothing) {
    EXPECT_FALSE(Dialogs::ShowOpenFileDialog(nullptr).has_value());
    EXPECT_FALSE(Dialogs::ShowSaveFileDialog(nullptr).has_value());
}

#ifdef _WIN32
TEST_F(FileDialogTest, UpFromADrivesRootListsTheDrivesAndEnterOpensOne) {
    FileDialogOptions options;
    options.folder = scratch.root.root_path();
    auto program = Start(Kind::Open, options);
    session.Press("Enter");  // ".."
    EXPECT_TRUE(session.GetScreen().Shows("Drives"));
    const std::string drive = ToUtf8(Dialogs::FolderReader::PathText(scratch.root.root_path()));
    EXPECT_TRUE(session.GetScreen().Shows(drive));
    session.Press("Enter");  // the drive it came from is selected
    EXPECT_FALSE(session.GetScreen().Shows("Drives"));
    EXPECT_TRUE(session.GetScreen().Shows(".."));
    session.Press("Escape");
    session.Finish();
}
#endif

}  // namespace
}  // namespace Zavlin::Testing

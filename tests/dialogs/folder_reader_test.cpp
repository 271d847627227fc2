// What the file dialogs read from the file system: a real folder's entries in their order, the
// file-type filters' patterns, and paths as the controls' UTF-16 text and back.
#include <gtest/gtest.h>
#include <zavlin/dialogs/file_dialog.h>
#include <zavlin/dialogs/folder_reader.h>

#include <string>
#include <vector>

#include "scratch_folder.h"

namespace Zavlin::Testing {
namespace {

using Dialogs::FileFilter;
using Dialogs::FolderReader;

TEST(FolderReader, ListsFoldersFirstThenFilesEachByNameWhateverTheirScript) {
    const ScratchFolder scratch;
    std::error_code error;
    const auto entries = FolderReader().Read(scratch.root, error);
    ASSERT_FALSE(error) << error.message();
    std::vector<std::string> names;
    std::vector<bool> folders;
    for (const auto& entry : entries) {
        names.push_back(ToUtf8(entry.name));
        folders.push_back(entry.folder);
        EXPECT_TRUE(fs::exists(entry.path)) << names.back() << ": the path names the entry";
    }
    std::vector<std::string> expected = ScratchFolder::kFolders;
    expected.insert(expected.end(), ScratchFolder::kFiles.begin(), ScratchFolder::kFiles.end());
    EXPECT_EQ(names, expected);
    std::vector<bool> expectedFolders(ScratchFolder::kFolders.size(), true);
    expectedFolders.resize(expected.size(), false);
    EXPECT_EQ(folders, expectedFolders);
}

TEST(FolderReader, AFolderThatCannotBeReadGivesNoEntriesAndTheReason) {
    const ScratchFolder scratch;
    std::error_code error;
    EXPECT_TRUE(FolderReader().Read(scratch.Path("missing"), error).empty());
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(FolderReader().Read(scratch.Path("apple.txt"), error).empty());
    EXPECT_TRUE(error) << "a file is no folder";
    const ReadingAsAUser user;
    if (!scratch.LockedIsUnreadable()) GTEST_SKIP() << "permissions do not stop reading here";
    EXPECT_TRUE(FolderReader().Read(scratch.Path(ScratchFolder::kLocked), error).empty());
    EXPECT_EQ(error, std::errc::permission_denied);
}

TEST(FolderReader, PathsBecomeTheControlsTextAndBackUnchanged) {
    for (const std::string_view name :
         {"žluťoučký kůň.txt", "日本語.txt", "🎉 party.md", "a b/c.d", "ｗｉｄｅ"}) {
        const fs::path path = U8Path(name);
        EXPECT_EQ(ToUtf8(FolderReader::PathText(path)), name);
        EXPECT_EQ(FolderReader::TextPath(FromUtf8(name)), path) << name;
    }
}

#ifndef _WIN32
TEST(FolderReader, ANameThatIsNoUtf8ShowsReplacementsAndItsPathStillOpens) {
    const ScratchFolder scratch;
    const fs::path odd = scratch.root / std::string("caf\xE9.txt");  // Latin-1, not UTF-8
    std::ofstream(odd) << "odd";
    std::error_code error;
    for (const auto& entry : FolderReader().Read(scratch.root, error)) {
        if (entry.name != u"caf\uFFFD.txt") continue;
        EXPECT_EQ(ReadFile(entry.path), "odd");
        return;
    }
    ADD_FAILURE() << "the file was not listed with a replacement character";
}
#endif

struct FilterCase {
    std::vector<std::u16string> patterns;
    std::u16string name;
    bool matches;
};

TEST(FileFilter, MatchesNamesByItsPatterns) {
    const std::vector<FilterCase> cases = {
        {{u"*.txt"}, u"notes.txt", true},
        {{u"*.txt"}, u"NOTES.TXT", true},
        {{u"*.txt"}, u"notes.txt.bak", false},
        {{u"*.txt"}, u".txt", true},
        {{u"*.txt", u"*.md"}, u"readme.md", true},
        {{u"*.txt", u"*.md"}, u"readme.rst", false},
        {{u"?.c"}, u"a.c", true},
        {{u"?.c"}, u"ab.c", false},
        {{u"*a*b*"}, u"xaxxbx", true},
        {{u"*a*b*"}, u"xbxxax", false},
        {{u"žluť*"}, u"žluťoučký kůň.txt", true},
        {{u"žluť*"}, u"ŽLUŤ.txt", false},  // only A to Z fold
        {{u"*.md"}, u"🎉 party.md", true},
        {{u"*"}, u"", true},
        {{}, u"anything", true},
    };
    for (const FilterCase& c : cases)
        EXPECT_EQ(FileFilter(u"f", c.patterns).Matches(c.name), c.matches) << ToUtf8(c.name);
}

}  // namespace
}  // namespace Zavlin::Testing

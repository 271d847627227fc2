/// @file
/// What the file dialogs know of the file system: a folder's entries in the order they list
/// them, the drives of a Windows machine, and the conversions between a path and the UTF-16 text
/// the controls show.
#pragma once

#include <zavlin/controls/tree_view.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Zavlin::Dialogs {

/// One entry of a folder.
struct FolderEntry {
    /// The entry's whole path, as the file system names it (never converted through text, so a
    /// name that is no valid UTF-8 still opens).
    std::filesystem::path path;
    /// Its name as shown (PathText of the file name).
    std::u16string name;
    /// Whether it is a folder (a link to one counts as one).
    bool folder = false;
};

/// Reads folders for the file dialogs.
class FolderReader {
  public:
    /// The entries of `folder`: its folders, then its files, each group by name (letters A to Z
    /// in either case alike, then by code point). An entry whose kind cannot be found out is
    /// listed as a file. When the folder cannot be read, no entries and `error` says why.
    std::vector<FolderEntry> Read(const std::filesystem::path& folder,
                                  std::error_code& error) const;
    /// The roots of the drives that exist ("C:\", "D:\" ...) on Windows; none elsewhere.
    std::vector<std::filesystem::path> Drives() const;

    /// A path as UTF-16 text: its own units on Windows, its bytes read as UTF-8 elsewhere (what
    /// is no UTF-8 shows as U+FFFD).
    static std::u16string PathText(const std::filesystem::path& path);
    /// The path a UTF-16 text names: the inverse of PathText for every valid text.
    static std::filesystem::path TextPath(std::u16string_view text);
    /// A child source for a Controls::TreeView of the folders under `root`: a node's children
    /// are the folders in it, read when it is expanded (one that cannot be read has none), so a
    /// whole file system costs what has been opened.
    static Controls::TreeView::ChildSource FolderTree(std::filesystem::path root);
    /// The folder that a path of such a tree names (TreeView::GetSelectedPath): `root` with the
    /// path's names below it.
    static std::filesystem::path TreeFolder(std::filesystem::path root,
                                            const Controls::TreeView::Path& path);
};

}  // namespace Zavlin::Dialogs

/// @file
/// Ready-made modal dialogs that choose a file to open or a name to save under: a centred window
/// with the folder's entries in a list, a name field, a file-type filter and OK/Cancel; returns
/// the path chosen.
#pragma once

#include <zavlin/components/utf8.h>

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Zavlin {
class Application;
}

namespace Zavlin::Dialogs {

/// A file type the dialog lists: a name for the drop-down and the patterns of its files.
struct FileFilter {
    /// A filter named `label` that lists the files matching any of `patterns`.
    FileFilter(std::u16string label, std::vector<std::u16string> wildcards)
        : name(std::move(label)), patterns(std::move(wildcards)) {}
    /// The same, in UTF-8.
    FileFilter(std::string_view label, std::initializer_list<std::string_view> wildcards)
        : name(FromUtf8(label)) {
        for (std::string_view pattern : wildcards) patterns.push_back(FromUtf8(pattern));
    }

    /// What the drop-down shows: "Text files (*.txt)".
    std::u16string name;
    /// Patterns of file names: '*' stands for any run of characters, '?' for one; letters A to
    /// Z match in either case. A filter without patterns lists every file.
    std::vector<std::u16string> patterns;

    /// Whether a file named `fileName` (a name, not a path) is listed by the filter.
    bool Matches(std::u16string_view fileName) const;
};

/// What a file dialog starts with.
struct FileDialogOptions {
    /// The window's title; empty: "Open" or "Save".
    std::u16string title;
    /// The folder listed first; empty: the current folder. A folder that cannot be read is
    /// shown empty, with the reason in the dialog's message line.
    std::filesystem::path folder;
    /// The name in the name field at the start (a Save dialog's proposed name); the entry of
    /// that name, when the folder has one, is selected in the list.
    std::u16string name;
    /// The file types in the drop-down, the first one chosen; none: one filter, "All files".
    std::vector<FileFilter> filters;
};

/// Shows the Open dialog and blocks until it is closed: the path of an existing regular file
/// chosen (Enter or a double click on a file, or OK with its name, or a path, in the name field),
/// or nothing when it was cancelled (Cancel or Escape). Enter or a double click on a folder, or
/// its name typed, opens it; ".." or Backspace in the list goes up (on Windows, past a drive's
/// root to the list of drives). What does not exist, what is no regular file, and a folder that
/// cannot be read are said in the dialog's message line and leave it open. The window is 70 x 22
/// cells, or the screen where it is smaller, after every resize too. Without an application
/// nothing is shown and the result is nothing.
std::optional<std::filesystem::path> ShowOpenFileDialog(Application* app,
                                                        const FileDialogOptions& options = {});
/// Shows the Save dialog: as the Open dialog, but the name need not exist; its folder must. A
/// name of an existing file is returned only after a message box's Yes to replacing it (No
/// leaves the dialog open).
std::optional<std::filesystem::path> ShowSaveFileDialog(Application* app,
                                                        const FileDialogOptions& options = {});

}  // namespace Zavlin::Dialogs

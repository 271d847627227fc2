// A file browser: a tree of the folders under the start, a directory's entries in a list
// (directories first, marked with a trailing "/"), the selected file's first lines in a text view
// beside it, and the keys in a status line at the bottom. A folder selected in the tree is listed,
// Enter opens a directory, Backspace goes up, Escape quits; the panes share the screen's width by
// weight, so they reflow when it is resized. What cannot be read, and what is no text, says so in
// the preview.
#pragma once

#include <zavlin/zavlin.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// The entries of `dir`, directories first (their names with a trailing "/"), each group by
// name; empty with `error` set when the directory cannot be read.
std::vector<std::string> ListDirectory(const std::filesystem::path& dir, std::error_code& error);

class FilesApp {
  public:
    FilesApp(Zavlin::Application& application, const std::filesystem::path& start);

    // Shows the browser; returns when Escape has closed it.
    void Run() { window.Show(); }

    // The directory listed, as it was given and walked (lexically normal: "root/docs", "..").
    const std::filesystem::path& Directory() const { return directory; }

  private:
    // Lists `dir` and selects the entry `select` (the first when there is none of that name);
    // a directory that cannot be read leaves the listing as it was and says why in the preview.
    void Open(const std::filesystem::path& dir, const std::string& select = {});
    // The selected entry's name ("docs/" for a directory), empty in an empty directory (no
    // selection reads past the end).
    std::string Selected() const {
        return files.GetItemUtf8(static_cast<size_t>(files.GetSelectedIndex()));
    }

    std::filesystem::path directory;
    Zavlin::Window window;
    Zavlin::Controls::TreeView folders;
    Zavlin::Controls::ListBox files;
    Zavlin::Controls::TextView preview;
    Zavlin::Controls::Panel foldersPanel{u"Folders", &folders}, filesPanel{u"", &files},
        previewPanel{u"", &preview};
    Zavlin::Controls::Label status{u" Enter open   Backspace up   Tab other pane   Escape quit"};
    // After the controls they lay out (and so gone first). The preview takes twice the tree's
    // share and the list's; at least a title's width each.
    Zavlin::Row panes{{&foldersPanel, Zavlin::Size::Flex(1).Min(16)},
                      {&filesPanel, Zavlin::Size::Flex(1).Min(16)},
                      {&previewPanel, Zavlin::Size::Flex(2).Min(16)}};
    Zavlin::Column screen{{&panes, Zavlin::Size::Flex()}, {&status}};
};

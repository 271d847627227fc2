// A two-pane file browser: a directory's entries in a list (directories first, marked with a
// trailing "/"), the selected file's first lines beside it, and the keys in a status line at the
// bottom. Enter opens a directory, Backspace goes up, Escape quits; the panes share the screen's
// width by weight, so they reflow when it is resized. What cannot be read, and what is no text,
// says so in the preview.
#pragma once

#include <zavlin/zavlin.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// One entry of a directory: its name and whether it is a directory (a link to one counts).
struct FileEntry {
    std::string name;
    bool directory = false;
};

// The entries of `dir`, directories first, each group by name; empty with `error` set when the
// directory cannot be read.
std::vector<FileEntry> ListDirectory(const std::filesystem::path& dir, std::error_code& error);

// What the preview shows of `path`: a text file's first lines, or one line in parentheses saying
// why there are none (a directory, a binary file, a file that cannot be read).
std::vector<std::string> PreviewLines(const std::filesystem::path& path);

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
    // The selected entry, or null in an empty directory.
    const FileEntry* Selected() const;
    // The selected entry's lines in the preview, its name in the title.
    void ShowPreview();
    void ShowLines(const std::vector<std::string>& shown);

    std::filesystem::path directory;
    std::vector<FileEntry> entries;
    // Before the window and its controls, so that they are laid out by it to the end.
    Zavlin::Column screen;
    Zavlin::Row panes;

    Zavlin::Window window;
    Zavlin::Controls::Panel filesPanel, previewPanel;
    Zavlin::Controls::ListBox files, preview;
    Zavlin::Controls::Label status{u" Enter open   Backspace up   Tab other pane   Escape quit"};
};

#include "files.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <utility>

using namespace Zavlin;
using namespace Zavlin::Colors;
namespace fs = std::filesystem;

// "root/docs/.." and "root/docs/" as "root" and "root/docs" (lexically_normal leaves a trailing
// "/"), so that their names can be selected.
static fs::path Normal(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    return normal.has_relative_path() && !normal.has_filename() ? normal.parent_path() : normal;
}

// What the preview shows of `path`: a text file's first lines, or one line in parentheses saying
// why there are none (a directory, a binary file, a file that cannot be read).
static std::string PreviewText(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return "(cannot be read: " + error.message() + ")";
    if (fs::is_directory(status)) return "(a directory: Enter opens it)";
    // Never opened: a pipe or a device could block the window or never end.
    if (!fs::is_regular_file(status)) return "(not a regular file)";
    std::ifstream in(path, std::ios::binary);
    std::string head(64 * 1024, '\0');  // the first lines, however long the file
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (!in.is_open() || in.bad()) return "(cannot be read)";
    head.resize(static_cast<size_t>(in.gcount()));
    // Text has no control characters but tabs, line ends and form feeds.
    const auto binary = [](unsigned char c) { return c < 0x20 && !std::memchr("\t\n\r\f", c, 4); };
    if (std::ranges::any_of(head, binary)) return "(a binary file: not shown)";
    return head.empty() ? "(empty)" : head;
}

std::vector<std::string> ListDirectory(const fs::path& dir, std::error_code& error) {
    std::vector<std::string> names;  // the reader's order: directories first
    for (const Dialogs::FolderEntry& entry : Dialogs::FolderReader().Read(dir, error))
        names.push_back(ToUtf8(entry.name) + (entry.folder ? "/" : ""));
    return names;
}

FilesApp::FilesApp(Application& application, const fs::path& start)
    : directory(Normal(start)), window(application) {
    window.SetFullScreen(true);  // and without a frame, as a window starts
    window.SetColor(Attribute(kWhite, kBlue));
    for (Controls::Panel* panel : {&foldersPanel, &filesPanel, &previewPanel})
        panel->SetFocusColor(Attribute(kBrightYellow, kBlue));
    folders.SetFocusColor(Attribute(kBlack, kBrightCyan));
    files.SetFocusColor(folders.GetFocusColor());
    folders.SetSelectionColor(Attribute(kBlack, kCyan));
    files.SetSelectionColor(folders.GetSelectionColor());
    preview.SetSelectionColor(folders.GetSelectionColor());
    status.SetColor(Attribute(kBlack, kCyan));

    // The preview follows the selection: the entry's text, its name in the title.
    files.onChange.AddHandler([this] {
        const std::string name = Selected();
        previewPanel.SetTitle(name);
        preview.SetText(name.empty() ? "(an empty directory)" : PreviewText(directory / name));
    });
    files.onClick.AddHandler([this] {
        if (Selected().ends_with('/')) Open(directory / Selected());
    });
    // Backspace goes up from either pane, selecting the directory it came from.
    window.onKey.On(Console::kVkBack, [this] {
        const std::u16string name = Dialogs::FolderReader::PathText(directory.filename());
        Open(directory / "..", name == u".." ? "" : ToUtf8(name) + "/");
    });
    window.onKey.On(Console::kVkEscape, [this] { window.Close(); });
    // The folders under the start, each folder's folders below it; one selected is listed.
    folders.SetChildSource(Dialogs::FolderReader::FolderTree(directory));
    folders.onSelect.AddHandler([this, start = directory] {
        Open(Dialogs::FolderReader::TreeFolder(start, folders.GetSelectedPath()));
    });
    window.AddControl(&files);  // the list first in the Tab order, the tree after it
    window.SetLayout(&screen);
    Open(directory);
}

void FilesApp::Open(const fs::path& dir, const std::string& select) {
    std::error_code error;
    const std::vector<std::string> names = ListDirectory(dir, error);
    if (error)
        return preview.SetText("(cannot open " + Normal(dir).string() + ": " + error.message() +
                               ")");
    directory = Normal(dir);
    filesPanel.SetTitle(directory.string());
    files.Clear();
    for (const std::string& name : names) files.AddItem(name);
    // The first entry stays selected when there is none of that name (an index past the end).
    files.SetSelectedIndex(std::ranges::find(names, select) - names.begin());
    files.onChange.Raise();
}

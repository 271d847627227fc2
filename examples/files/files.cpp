#include "files.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

using namespace Zavlin;
using namespace Zavlin::Colors;
namespace fs = std::filesystem;

namespace {

// The preview reads no more of a file than this, and shows no more lines.
constexpr size_t kPreviewBytes = 64 * 1024;
constexpr size_t kPreviewLines = 500;

std::string Utf8Name(const fs::path& path) {
    const std::u8string name = path.filename().u8string();
    return {name.begin(), name.end()};
}

// "root/docs/.." as "root" (lexically_normal leaves "root/"), so that its name can be selected.
fs::path Normal(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    return normal.has_relative_path() && !normal.has_filename() ? normal.parent_path() : normal;
}

}  // namespace

std::vector<FileEntry> ListDirectory(const fs::path& dir, std::error_code& error) {
    std::vector<FileEntry> entries;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;  // an entry that cannot be looked at is listed as a file
        entries.push_back({Utf8Name(it->path()), it->is_directory(ignored)});
    }
    if (error) return {};
    std::ranges::sort(entries, {},
                      [](const FileEntry& e) { return std::pair(!e.directory, e.name); });
    return entries;
}

std::vector<std::string> PreviewLines(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) return {"(cannot be read: " + error.message() + ")"};
    if (fs::is_directory(status)) return {"(a directory: Enter opens it)"};
    // Never opened: a pipe or a device could block the window or never end.
    if (!fs::is_regular_file(status)) return {"(not a regular file)"};
    std::ifstream in(path, std::ios::binary);
    std::string head(kPreviewBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    if (!in.is_open() || in.bad()) return {"(cannot be read)"};
    head.resize(static_cast<size_t>(in.gcount()));
    // Text has no control characters but tabs, line ends and form feeds.
    const auto binary = [](char c) {
        return static_cast<unsigned char>(c) < 0x20 &&
               std::string_view("\t\n\r\f").find(c) == std::string_view::npos;
    };
    if (std::ranges::any_of(head, binary)) return {"(a binary file: not shown)"};
    std::vector<std::string> lines;
    std::istringstream text(head);
    for (std::string line; lines.size() < kPreviewLines && std::getline(text, line);) {
        std::erase(line, '\r');
        std::ranges::replace(line, '\t', ' ');  // a tab drawn as is would be no blank
        lines.push_back(std::move(line));
    }
    if (lines.empty()) lines.push_back("(empty)");
    return lines;
}

FilesApp::FilesApp(Application& application, const fs::path& start)
    : directory(Normal(start)), window(&application) {
    window.SetFullScreen(true);
    window.SetBorderStyle(0);
    window.SetColor(Attribute(kWhite, kBlue));
    for (Controls::Panel* panel : {&filesPanel, &previewPanel}) {
        panel->SetColor(window.GetColor());
        panel->SetFocusColor(Attribute(kBrightYellow, kBlue));
    }
    for (Controls::ListBox* list : {&files, &preview}) {
        list->SetColor(window.GetColor());
        list->SetFocusColor(Attribute(kBlack, kBrightCyan));
        list->SetSelectionColor(Attribute(kBlack, kCyan));
    }
    status.SetColor(Attribute(kBlack, kCyan));

    files.onChange.AddHandler([this] { ShowPreview(); });
    files.onClick.AddHandler([this] {
        if (const FileEntry* entry = Selected(); entry && entry->directory)
            Open(directory / entry->name);
    });
    // Backspace goes up from either pane; Escape quits.
    window.onKey.AddHandler([this] {
        const InputEvent& key = window.onKey.GetKey();
        if (key.Is(Console::kVkBack)) {
            Open(directory / "..", directory.filename() == ".." ? "" : Utf8Name(directory));
        } else if (key.Is(Console::kVkEscape)) {
            window.Close();
        } else {
            return;
        }
        window.onKey.MarkHandled();
    });

    filesPanel.SetContent(&files);
    previewPanel.SetContent(&preview);
    // The preview takes twice the list's share; at least a title's width each.
    panes.Add(&filesPanel, Size::Flex(1).Min(16)).Add(&previewPanel, Size::Flex(2).Min(16));
    screen.Add(&panes, Size::Flex()).Add(&status);
    window.SetLayout(&screen);
    Open(directory);
    application.AddWindow(&window);
}

void FilesApp::Open(const fs::path& dir, const std::string& select) {
    std::error_code error;
    std::vector<FileEntry> listed = ListDirectory(dir, error);
    if (error) {
        const std::string name = Normal(dir).string();
        return ShowLines({"(cannot open " + name + ": " + error.message() + ")"});
    }
    directory = Normal(dir);
    entries = std::move(listed);
    filesPanel.SetTitle(directory.string());
    files.SetItemSourceUtf8(entries.size(), [this](size_t i) {
        return entries[i].name + (entries[i].directory ? "/" : "");
    });
    const auto named = std::ranges::find(entries, select, &FileEntry::name);
    files.SetSelectedIndex(named == entries.end() ? 0 : named - entries.begin());
    ShowPreview();
}

const FileEntry* FilesApp::Selected() const {
    const int64_t index = files.GetSelectedIndex();
    return index == Controls::ListBox::kNoSelection ? nullptr
                                                    : &entries[static_cast<size_t>(index)];
}

void FilesApp::ShowPreview() {
    const FileEntry* entry = Selected();
    previewPanel.SetTitle(entry ? entry->name : "");
    ShowLines(entry ? PreviewLines(directory / entry->name)
                    : std::vector<std::string>{"(an empty directory)"});
}

void FilesApp::ShowLines(const std::vector<std::string>& shown) {
    preview.Clear();
    for (const std::string& line : shown) preview.AddItem(line);
}

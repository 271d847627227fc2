#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/input_event.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/combo_box.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/controls/panel.h>
#include <zavlin/dialogs/file_dialog.h>
#include <zavlin/dialogs/folder_reader.h>
#include <zavlin/dialogs/message_box.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/colors.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <functional>
#include <system_error>

namespace Zavlin::Dialogs {

namespace fs = std::filesystem;
using namespace Zavlin::Controls;

bool FileFilter::Matches(std::u16string_view fileName) const {
    if (patterns.empty()) return true;
    const auto fold = [](char16_t u) { return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u; };
    // Wildcards by backtracking to the last '*': linear in practice, never recursive.
    const auto match = [&](std::u16string_view pattern) {
        size_t p = 0, n = 0, star = std::u16string_view::npos, resume = 0;
        while (n < fileName.size()) {
            if (p < pattern.size() && pattern[p] == u'*') {
                star = p++;
                resume = n;
            } else if (p < pattern.size() &&
                       (pattern[p] == u'?' || fold(pattern[p]) == fold(fileName[n]))) {
                ++p;
                ++n;
            } else if (star != std::u16string_view::npos) {
                p = star + 1;
                n = ++resume;
            } else {
                return false;
            }
        }
        while (p < pattern.size() && pattern[p] == u'*') ++p;
        return p == pattern.size();
    };
    return std::ranges::any_of(patterns, match);
}

namespace {

constexpr uint32_t kWidth = 70;
constexpr uint32_t kHeight = 22;

// "/a/b/" and "/a/b/.." as "/a/b" and "/a": one spelling per folder, so that it can be compared
// and its name selected; a root keeps its separator.
fs::path Normal(const fs::path& path) {
    std::error_code error;
    fs::path whole = fs::absolute(path, error);
    if (error) whole = path;
    fs::path normal = whole.lexically_normal();
    return normal.has_relative_path() && !normal.has_filename() ? normal.parent_path() : normal;
}

// The end of `text` that fits in `cells` columns, after an ellipsis when the start is cut.
std::u16string Tail(const std::u16string& text, uint32_t cells) {
    if (TextColumns(text) <= cells) return text;
    if (cells == 0) return {};
    size_t start = text.size();
    while (start > 0) {
        const size_t before = PreviousCluster(text, start);
        if (TextColumns(std::u16string_view(text).substr(before)) + 1 > cells) break;
        start = before;
    }
    return u"…" + text.substr(start);
}

// Why a folder cannot be read, in the same words on every system for the common reasons.
std::u16string Reason(const std::error_code& error) {
    if (error == std::errc::permission_denied) return u"permission denied";
    if (error == std::errc::no_such_file_or_directory) return u"it does not exist";
    if (error == std::errc::not_a_directory) return u"it is not a folder";
    return FromUtf8(error.message());
}

// A window that follows the screen's size: its own size set again after every resize.
class FittedWindow : public Window {
  public:
    explicit FittedWindow(Application* application) : Window(application) {}
    bool HandleEvent(const InputEvent& event) override {
        const bool used = Window::HandleEvent(event);
        if (event.kind == InputKind::Resize && onResize) onResize();
        return used;
    }
    std::function<void()> onResize;
};

class FileDialog {
  public:
    FileDialog(Application* application, const FileDialogOptions& options, bool save);
    std::optional<fs::path> Run() {
        window.Show();
        return result;
    }

  private:
    // What a row of the list stands for.
    struct Shown {
        enum class Kind { Up, Folder, File, Drive } kind;
        fs::path path;
    };

    // Lists `target` and selects `select` (the first row when it is not listed). A folder that
    // cannot be read keeps the listing as it was, unless `anyway`, and says why.
    bool Open(const fs::path& target, const fs::path& select = {}, bool anyway = false);
    void OpenDrives(const fs::path& select);
    void Fill(const fs::path& select);
    void Up();
    // The selected row: a folder or a drive opened, a file chosen.
    void Activate();
    // The name field's text, or without one the selected row.
    void Accept();
    // The last checks on a file: it exists (Open), its folder does (Save), replacing it is
    // confirmed (Save); then the dialog ends with it.
    void Choose(const fs::path& file, const std::u16string& shownName);
    void Say(const std::u16string& text) { message.SetText(text); }
    const Shown* Selected() const;
    bool HasParent() const;

    // The window's size for the screen's, and the folder's title cut to it.
    void Fit();
    void ShowTitle();

    Application* app;

    const bool saving;
    const std::u16string title;
    std::vector<FileFilter> filters;
    FolderReader reader;
    fs::path folder;  // empty while the drives are listed
    std::vector<FolderEntry> entries;
    std::vector<Shown> shown;
    std::optional<fs::path> result;
    uint32_t titleCells = 0;

    Row nameRow, typeRow, buttons;
    Column page;
    FittedWindow window;
    Label heading;
    ListBox list;
    Panel listPanel{u"", &list};
    Label nameLabel{u"Name:"};
    EditBox name;
    Label typeLabel{u"Type:"};
    ComboBox types;  // the file types
    Label message;
    Button ok{u"OK"}, cancel{u"Cancel"};
};

FileDialog::FileDialog(Application* application, const FileDialogOptions& options, bool save)
    : app(application),
      saving(save),
      title(!options.title.empty() ? options.title
            : save                 ? std::u16string(u"Save")
                                   : std::u16string(u"Open")),
      filters(options.filters),
      window(application) {
    if (filters.empty()) filters.emplace_back(u"All files", std::vector<std::u16string>{});
    window.SetCentered(true);
    window.SetFullScreen(false);
    Fit();
    window.onResize = [this] {
        Fit();
        ShowTitle();
    };
    window.SetBorderStyle(2);
    window.SetColor(Attribute(Colors::kBlack, Colors::kGray));
    for (Control* c :
         std::initializer_list<Control*>{&heading, &nameLabel, &typeLabel, &message, &listPanel})
        c->SetColor(window.GetColor());
    list.SetColor(Attribute(Colors::kBlack, Colors::kCyan));
    list.SetSelectionColor(Attribute(Colors::kWhite, Colors::kBlue));
    types.SetColor(list.GetColor());
    types.SetListColor(list.GetColor());
    name.SetSize(1, 20);

    for (const FileFilter& filter : filters) types.AddItem(filter.name);
    types.onChange.AddHandler([this] {
        const Shown* at = Selected();
        Fill(at ? at->path : fs::path());
    });
    list.onClick.AddHandler([this] { Activate(); });
    list.onChange.AddHandler([this] {
        const Shown* at = Selected();
        if (!at || name.IsEditing()) return;
        if (at->kind == Shown::Kind::File)
            name.SetText(FolderReader::PathText(at->path.filename()));
        else if (!saving)
            name.SetText(u"");
    });
    list.onKey.On(Console::kVkBack, [this] { Up(); });
    name.onChange.AddHandler([this] { Accept(); });
    ok.onClick.AddHandler([this] { Accept(); });
    cancel.onClick.AddHandler([this] { window.Close(); });
    // Escape closes an open drop-down first, and only then the dialog.
    window.onKey.AddHandler([this] {
        if (!window.onKey.GetKey().Is(Console::kVkEscape) || types.IsOpen()) return;
        window.onKey.MarkHandled();
        window.Close();
    });

    nameRow.Add(&nameLabel).Add(&name, Size::Flex()).SetGap(1);
    typeRow.Add(&typeLabel).Add(&types, Size::Flex()).SetGap(1);
    buttons.Add({Space(), &ok, &cancel, Space()}).SetGap(2);
    heading.SetText(title);
    page.Add(&heading)
        .Add(&listPanel, Size::Flex())
        .Add(&nameRow)
        .Add(&typeRow)
        .Add(&message, Size::Fixed(1))
        .Add(&buttons)
        .SetPadding(1, 1, 0, 1);
    // The first Tab stop has the focus when the dialog opens: the list to open from, the name
    // field to save under.
    window.AddControl(saving ? static_cast<Control*>(&name) : &list);
    window.SetLayout(&page);

    name.SetText(options.name);
    std::error_code error;
    fs::path start = options.folder.empty() ? fs::current_path(error) : options.folder;
    const fs::path first = Normal(start);
    Open(first, options.name.empty() ? fs::path() : first / FolderReader::TextPath(options.name),
         true);
}

void FileDialog::Fit() {
    const ScreenBuffer* screen = app->GetScreenBuffer();
    const uint32_t width = screen ? std::min(kWidth, screen->GetWidth()) : kWidth;
    const uint32_t height = screen ? std::min(kHeight, screen->GetHeight()) : kHeight;
    window.SetSize(height, width);
    // The frame (2), the padding (2) and the title's own margins in the panel's edge (6).
    titleCells = width > 10 ? width - 10 : 0;
}

void FileDialog::ShowTitle() {
    listPanel.SetTitle(folder.empty() ? std::u16string(u"Drives")
                                      : Tail(FolderReader::PathText(folder), titleCells));
}

bool FileDialog::HasParent() const {
    if (folder.empty()) return false;
    return folder != folder.root_path() || !reader.Drives().empty();
}

const FileDialog::Shown* FileDialog::Selected() const {
    const int64_t index = list.GetSelectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= shown.size()) return nullptr;
    return &shown[static_cast<size_t>(index)];
}

bool FileDialog::Open(const fs::path& target, const fs::path& select, bool anyway) {
    std::error_code error;
    std::vector<FolderEntry> read = reader.Read(target, error);
    if (error) {
        const fs::path shownName = target.has_filename() ? target.filename() : target;
        Say(u"Cannot open " + FolderReader::PathText(shownName) + u": " + Reason(error));
        if (!anyway) return false;
    } else {
        Say(u"");
    }
    folder = target;
    entries = std::move(read);
    ShowTitle();
    Fill(select);
    return !error;
}

void FileDialog::OpenDrives(const fs::path& select) {
    folder.clear();
    entries.clear();
    for (const fs::path& drive : reader.Drives()) entries.push_back({drive, {}, true});
    ShowTitle();
    Say(u"");
    Fill(select);
}

void FileDialog::Fill(const fs::path& select) {
    const FileFilter& filter = filters[static_cast<size_t>(std::max(types.GetSelectedIndex(), 0))];
    shown.clear();
    list.Clear();
    if (HasParent()) {
        shown.push_back({Shown::Kind::Up, {}});
        list.AddItem(u"..");
    }
    const std::u16string separator(1, static_cast<char16_t>(fs::path::preferred_separator));
    for (const FolderEntry& entry : entries) {
        if (folder.empty()) {
            shown.push_back({Shown::Kind::Drive, entry.path});
            list.AddItem(FolderReader::PathText(entry.path));
        } else if (entry.folder) {
            shown.push_back({Shown::Kind::Folder, entry.path});
            list.AddItem(entry.name + separator);
        } else if (filter.Matches(entry.name)) {
            shown.push_back({Shown::Kind::File, entry.path});
            list.AddItem(entry.name);
        }
    }
    const auto found = std::ranges::find(shown, select, &Shown::path);
    list.SetSelectedIndex(found != shown.end() && !select.empty() ? found - shown.begin() : 0);
}

void FileDialog::Up() {
    if (!HasParent()) return;
    // The folder left is selected in the new listing: a copy, since opening replaces it.
    const fs::path left = folder;
    if (left == left.root_path())
        OpenDrives(left);
    else
        Open(left.parent_path(), left);
}

void FileDialog::Activate() {
    const Shown* at = Selected();
    if (!at) return Say(saving ? u"Type a name to save under." : u"There is no file to open here.");
    switch (at->kind) {
        case Shown::Kind::Up:
            return Up();
        case Shown::Kind::Folder:
        case Shown::Kind::Drive:
            if (Open(fs::path(at->path))) name.SetText(saving ? name.GetText() : u"");
            return;
        case Shown::Kind::File: {
            const fs::path file = at->path;
            return Choose(file, FolderReader::PathText(file.filename()));
        }
    }
}

void FileDialog::Accept() {
    const std::u16string text = name.GetText();
    if (text.empty()) return Activate();
    const fs::path typed = FolderReader::TextPath(text);
    const fs::path target = Normal(folder / typed);
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (fs::is_directory(status)) {
        if (Open(target)) name.SetText(u"");
        return;
    }
    if (!typed.has_filename()) return Say(u"No such folder: " + FolderReader::PathText(target));
    Choose(target, text);
}

void FileDialog::Choose(const fs::path& file, const std::u16string& shownName) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (!saving) {
        if (!fs::exists(status)) return Say(u"No such file: " + shownName);
        // A pipe or a device could keep the program that reads it waiting for ever.
        if (!fs::is_regular_file(status)) return Say(shownName + u" is not a regular file.");
    } else {
        if (!fs::is_directory(fs::status(file.parent_path(), error)))
            return Say(u"No such folder: " + FolderReader::PathText(file.parent_path()));
        if (fs::is_directory(status)) return Say(shownName + u" is a folder.");
        if (fs::exists(status) && ShowMessageBox(app, title,
                                                 FolderReader::PathText(file.filename()) +
                                                     u" exists already. Replace it?",
                                                 MessageBoxButtons::YesNo) != MessageBoxResult::Yes)
            return;
    }
    result = file;
    window.Close();
}

std::optional<fs::path> Show(Application* app, const FileDialogOptions& options, bool save) {
    if (!app) return std::nullopt;
    FileDialog dialog(app, options, save);
    return dialog.Run();
}

}  // namespace

std::optional<fs::path> ShowOpenFileDialog(Application* app, const FileDialogOptions& options) {
    return Show(app, options, false);
}

std::optional<fs::path> ShowSaveFileDialog(Application* app, const FileDialogOptions& options) {
    return Show(app, options, true);
}

}  // namespace Zavlin::Dialogs

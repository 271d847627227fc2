#include "notes.h"

#include <fstream>
#include <sstream>

using namespace Zavlin;
using namespace Zavlin::Controls;

NotesApp::NotesApp(Application& application, std::filesystem::path path)
    : app(application), window(&application) {
    window.SetFullScreen(true);
    window.SetBorderStyle(1);
    window.SetColor(Attribute(Colors::kWhite, Colors::kBlue));
    editor.SetColor(window.GetColor());
    editor.SetFocusColor(window.GetColor());
    status.SetColor(Attribute(Colors::kBlack, Colors::kCyan));
    status.SetItems({StatusItem('S', kCtrl, u"Save", [this] { Save(); }),
                     StatusItem(Console::kVkF10, u"Menu", [this] { window.FocusControl(&bar); })});

    // The menus; each item's handler runs once they have closed.
    const auto item = [this](Menu& menu, const char16_t* text, std::function<void()> action) {
        MenuItem& entry = items.emplace_back(std::u16string(text));
        entry.onClick.AddHandler([action = std::move(action)] { action(); });
        menu.AddItem(&entry);
    };
    item(fileMenu, u"New", [this] {
        if (!MayDiscard()) return;
        editor.SetText(u"");
        file.clear();
        modified = false;
        ShowStatus();
    });
    item(fileMenu, u"Open", [this] {
        if (!MayDiscard()) return;
        if (const auto chosen = AskForFile(); !chosen.empty()) Load(chosen);
    });
    item(fileMenu, u"Save", [this] { Save(); });
    item(fileMenu, u"Quit", [this] {
        if (MayDiscard()) app.CloseAllWindows();
    });
    item(editMenu, u"Undo", [this] { editor.Undo(); });
    item(editMenu, u"Redo", [this] { editor.Redo(); });
    item(editMenu, u"Cut", [this] { editor.Cut(); });
    item(editMenu, u"Copy", [this] { editor.Copy(); });
    item(editMenu, u"Paste", [this] { editor.Paste(); });
    item(editMenu, u"Select all", [this] { editor.SelectAll(); });
    fileEntry.SetSubMenu(&fileMenu);
    editEntry.SetSubMenu(&editMenu);
    bar.AddItem(&fileEntry);
    bar.AddItem(&editEntry);

    editor.onChange.AddHandler([this] {
        modified = true;
        ShowStatus();
    });
    editor.onCursorMove.AddHandler([this] { ShowStatus(); });
    // Ctrl+S saves wherever the focus is.
    window.onKey.AddHandler([this] {
        if (!window.onKey.GetKey().Is('S', kCtrl)) return;
        Save();
        window.onKey.MarkHandled();
    });

    // The editor first, so that it has the focus when the window opens; the bar on the top edge.
    layout.Add(&editor, Size::Flex()).Add(&status);
    window.SetLayout(&layout);
    window.AddControl(&bar);
    app.AddWindow(&window);
    if (!path.empty() && !Load(path)) file = path;
    ShowStatus();
}

bool NotesApp::Load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    editor.SetText(std::string_view(text.str()));
    file = path;
    modified = false;
    ShowStatus();
    return true;
}

bool NotesApp::Save() {
    if (file.empty()) file = AskForFile();
    if (file.empty()) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << editor.GetTextUtf8();
    if (!out.flush()) {
        ShowMessageBox(&app, u"Notes", u"The file could not be written.", MessageBoxButtons::OK);
        return false;
    }
    modified = false;
    ShowStatus();
    return true;
}

bool NotesApp::MayDiscard() {
    if (!modified) return true;
    switch (ShowMessageBox(&app, u"Notes", u"Save the changes?", MessageBoxButtons::YesNoCancel)) {
        case MessageBoxResult::Yes:
            return Save();
        case MessageBoxResult::No:
            return true;
        default:
            return false;
    }
}

std::filesystem::path NotesApp::AskForFile() {
    Window ask(&app);
    ask.SetCentered(true);
    ask.SetSize(7, 50);
    ask.SetBorderStyle(2);
    ask.SetColor(Attribute(Colors::kBlack, Colors::kGray));
    Column rows;
    Row buttons;
    auto& name = ask.Add<EditBox>(file.u16string());
    auto& ok = ask.Add<Button>(u"OK");
    auto& cancel = ask.Add<Button>(u"Cancel");
    bool chosen = false;
    ok.onClick.AddHandler([&] {
        chosen = true;
        ask.Close();
    });
    cancel.onClick.AddHandler([&] { ask.Close(); });
    buttons.Add(&ok).Add(&cancel);
    buttons.SetGap(2);
    rows.Add(&ask.Add<Label>(u"File name (Enter to edit it):")).Add(&name).Add(&buttons);
    rows.SetPadding(1);
    ask.SetLayout(&rows);
    app.AddWindow(&ask);
    ask.Show();
    app.RemoveWindow(&ask);
    return chosen && !name.GetText().empty() ? std::filesystem::path(name.GetText()) : "";
}

void NotesApp::ShowStatus() {
    const TextPosition at = editor.GetCursor();
    std::u16string name = file.empty() ? u"(new)" : file.filename().u16string();
    if (modified) name += u" *";
    const auto number = [](size_t n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    };
    status.SetText(name + u"   Ln " + number(at.line + 1) + u", Col " + number(CursorColumn() + 1));
}

size_t NotesApp::CursorColumn() const {
    constexpr size_t kTabWidth = 8;  // the editor's
    const TextPosition at = editor.GetCursor();
    const std::u16string& line = editor.GetLine(at.line);
    size_t column = 0;
    for (size_t unit = 0; unit < at.unit && unit < line.size();) {
        const TextCluster c = NextCluster(line, unit);
        column += line[unit] == u'\t' ? kTabWidth - column % kTabWidth : c.columns;
        unit = c.end;
    }
    return column;
}

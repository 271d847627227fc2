// zavlin-screenshot OUTDIR: plays scripted runs of the demonstration and of the examples on the
// in-memory console and writes a picture of the screen at chosen moments, as OUTDIR/<name>.svg.
// The runs are the same code as the programs, on real loop threads and the virtual clock, so the
// pictures come out the same on every machine.
#include <zavlin/components/application.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/check_box.h>
#include <zavlin/controls/combo_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/status_bar.h>
#include <zavlin/platform/virtual_console.h>
#include <zavlin/screen/colors.h>
#include <zavlin/zavlin.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo.h"
#include "files.h"
#include "hello.h"
#include "notes.h"
#include "settings.h"
#include "svg.h"
#include "todo.h"

namespace {

namespace VC = Zavlin::VirtualConsole;
using Zavlin::Tools::Picture;

constexpr int kTab = 9, kEnter = 13, kSpace = 32, kEscape = 27;
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;

struct Shot {
    std::string name;
    std::string title;
    Picture picture;
    bool taken = false;
};

// One scripted run: keys one per tick, and pictures taken between them.
class Run {
  public:
    explicit Run(std::vector<Shot>& into) : shots(into) {}

    Run& Press(int key, int times = 1) {
        for (int i = 0; i < times; ++i) VC::PressKey(key, VC::Tick(++tick));
        return *this;
    }
    // A key with modifiers (kModShift, kModCtrl, kModAlt), at the next tick.
    Run& PressWith(int key, uint8_t modifiers) {
        VC::PressKey(key, modifiers, VC::Tick(++tick));
        return *this;
    }
    // Text and Enter typed into the edit that the last key opened; the polled keys among it are
    // reported once each afterwards, one per tick.
    Run& Type(const std::u16string& text) {
        const std::u16string typed = text + u"\r";
        VC::TypeText(typed);
        tick += static_cast<uint64_t>(VC::MarksLeftBy(typed));
        return *this;
    }
    // A click of the left button at a screen cell, at the next tick.
    Run& Click(int x, int y) {
        VC::Click(x, y, VC::Tick(++tick));
        return *this;
    }
    // The console window resized, at the next tick.
    Run& Resize(int columns, int rows) {
        VC::Resize(columns, rows, VC::Tick(++tick));
        return *this;
    }
    // The screen as it is once the keys so far are handled.
    Run& Take(std::string name, std::string title) {
        shots.push_back({std::move(name), std::move(title), {}, false});
        const size_t index = shots.size() - 1;
        std::vector<Shot>* all = &shots;
        VC::RunAt(VC::Tick(tick + 1), [all, index] {
            Shot& shot = (*all)[index];
            shot.picture.columns = VC::PictureSize().X;
            shot.picture.rows = VC::PictureSize().Y;
            shot.picture.cells = VC::Picture();
            shot.taken = true;
        });
        return *this;
    }

  private:
    std::vector<Shot>& shots;
    uint64_t tick = 0;
};

// The console every picture is taken on.
void Start() { VC::Reset({0, 0, 79, 24}); }

void DemoRuns(std::vector<Shot>& shots) {
    using namespace Zavlin::Demo;
    auto quit = [](Run& run) { run.Press(kEnter, 3); };  // Soubor, Konec, Yes
    {
        Start();
        Zavlin::Application app;
        DemoObjects* demo = BuildDemo(&app);
        Run run(shots);
        run.Take("demo-start",
                 "The demonstration at start: the main window, focus on its menu bar");
        quit(run);
        demo->mainWindow->Show();
        DestroyDemo(demo);
    }
    {
        Start();
        Zavlin::Application app;
        DemoObjects* demo = BuildDemo(&app);
        Run run(shots);
        run.Press(kRight, 2).Press(kEnter).Press(kDown);  // Možnosti, open, Nabídka 2
        run.Take("demo-menu", "The demonstration with the menu Možnosti open");
        run.Press(kEscape).Press(kRight);  // closed, round to Soubor
        quit(run);
        demo->mainWindow->Show();
        DestroyDemo(demo);
    }
    {
        Start();
        Zavlin::Application app;
        DemoObjects* demo = BuildDemo(&app);
        Run run(shots);
        run.Press(kRight).Press(kEnter).Press(kEnter);  // Zobrazit, Okno v okně
        run.Press(kTab).Press(kEnter).Type(u"Ahoj světe");
        run.Take("demo-second-window", "The demonstration's second window over the main window");
        run.Press(kTab).Press(kEnter);  // Zobrazit dialog
        run.Take("demo-dialog", "The demonstration's Yes/No/Cancel message box");
        run.Press(kEnter);                            // Yes
        run.Press(kTab).Press(kEnter).Press(kEnter);  // Možnosti, Zavřít okno
        run.Press(kLeft);                             // Soubor
        quit(run);
        demo->mainWindow->Show();
        DestroyDemo(demo);
    }
    {
        Start();
        Zavlin::Application app;
        DemoObjects* demo = BuildDemo(&app);
        Run run(shots);
        run.Click(20, 0);  // the entry Možnosti: its menu opens
        run.Take("demo-mouse-menu", "The demonstration: a click on Možnosti opened its menu");
        run.Click(60, 20);  // outside the menu: it closes
        run.Resize(100, 30);
        run.Click(4, 3);  // the check box
        run.Take(
            "demo-resized",
            "The demonstration after the console grew to 100 × 30 and a click on the check box");
        run.Click(2, 0);    // Soubor
        run.Click(2, 2);    // Konec
        run.Press(kEnter);  // Ano
        demo->mainWindow->Show();
        DestroyDemo(demo);
    }
}

// The file browser over a small project made in a temporary folder, shown by its relative name
// so that the pictures are the same wherever the folder is.
void FilesRun(std::vector<Shot>& shots) {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / "zavlin-screenshot-files";
    fs::remove_all(base);
    const std::pair<const char*, const char*> files[] = {
        {"project/CMakeLists.txt",
         "cmake_minimum_required(VERSION 3.25)\nproject(Notes LANGUAGES CXX)\n\n"
         "find_package(Zavlin 0.2 REQUIRED)\nadd_executable(notes src/main.cpp src/notes.cpp)\n"
         "target_link_libraries(notes PRIVATE Zavlin::zavlin)\n"},
        {"project/README.md", "# Notes\n\nA notebook for the terminal.\n"},
        {"project/logo.png", "\x89PNG\r\n\x1a\n"},
        {"project/docs/guide.md", "# Guide\n"},
        {"project/src/main.cpp", "int main() {}\n"}};
    for (const auto& [name, text] : files) {
        fs::create_directories((base / name).parent_path());
        std::ofstream(base / name, std::ios::binary) << text;
    }
    const fs::path previous = fs::current_path();
    fs::current_path(base);
    {
        Start();
        Zavlin::Application app;
        FilesApp browser(app, "project");
        Run run(shots);
        run.Press(kDown, 2);  // CMakeLists.txt
        run.Take("files", "examples/files at 80 × 25: a directory and its first file's lines");
        run.Resize(120, 40);
        run.Take("files-wide", "examples/files at 120 × 40: the same panes, reflowed");
        run.Press(kEscape);
        browser.Run();
    }
    fs::current_path(previous);
    fs::remove_all(base);
}

// A tree and a table side by side, as the guide's chapter on them builds them: the tree with two
// levels open, the table sorted by its second column.
void TreeTableRun(std::vector<Shot>& shots) {
    using namespace Zavlin;
    using Controls::TreeView;
    VC::Reset({0, 0, 71, 10});
    Application app;
    Window window(&app);
    window.SetFullScreen(true);
    window.SetColor(Attribute(Colors::kWhite, Colors::kBlue));
    TreeView tree;
    tree.SetChildSource([](const TreeView::Path& path) -> std::vector<TreeView::Item> {
        if (path.empty()) return {{"components", true}, {"controls", true}, {"docs", true}};
        if (path.back() == u"controls") return {{"list_box.cpp"}, {"table.cpp"}, {"tree_view.cpp"}};
        if (path.back() == u"docs") return {{"images", true}, {"GUIDE.md"}};
        return {{"window.cpp"}};
    });
    struct File {
        const char* name;
        const char* lines;
        const char* layer;
    };
    static const File kFiles[] = {{"list_box.cpp", "276", "controls"},
                                  {"table.cpp", "312", "controls"},
                                  {"tree_view.cpp", "354", "controls"},
                                  {"window.cpp", "1012", "components"},
                                  {"text_width.cpp", "188", "text"}};
    std::vector<size_t> order = {0, 1, 2, 3, 4};
    Controls::Table table;
    table.AddColumn("Name");
    table.AddColumn("Lines", Size::Fixed(7));
    table.AddColumn("Layer", Size::Flex());
    table.SetRowSourceUtf8(order.size(), [&](size_t row, size_t column) -> std::string {
        const File& file = kFiles[order[row]];
        return column == 0 ? file.name : column == 1 ? file.lines : file.layer;
    });
    table.onSort.AddHandler([&] {
        std::ranges::sort(order, [&](size_t a, size_t b) {
            const bool less = std::stoi(kFiles[a].lines) < std::stoi(kFiles[b].lines);
            return table.GetSortOrder() == Controls::Table::SortOrder::Ascending
                       ? less
                       : std::stoi(kFiles[b].lines) < std::stoi(kFiles[a].lines);
        });
    });
    for (Control* control : std::initializer_list<Control*>{&tree, &table}) {
        control->SetColor(window.GetColor());
        control->SetFocusColor(Attribute(Colors::kBlack, Colors::kBrightCyan));
    }
    tree.SetSelectionColor(Attribute(Colors::kBlack, Colors::kCyan));
    table.SetSelectionColor(tree.GetSelectionColor());
    table.SetHeaderColor(Attribute(Colors::kBrightYellow, Colors::kBlue));
    Controls::Panel left(u"Sources", &tree), right(u"Files", &table);
    for (Controls::Panel* panel : {&left, &right}) {
        panel->SetColor(window.GetColor());
        panel->SetFocusColor(Attribute(Colors::kBrightYellow, Colors::kBlue));
    }
    Row panes{{&left, Size::Flex(2)}, {&right, Size::Flex(3)}};
    window.SetLayout(&panes);
    Run run(shots);
    run.Press(kDown).Press(kRight).Press(kDown, 2);  // controls open, table.cpp
    run.Press(kDown, 2).Press(kRight);               // docs open
    run.Press(kTab).Click(47, 1).Press(kDown);       // the table by Lines, its second row
    run.Take("tree-table", "A tree with two folders open beside a table sorted by Lines");
    run.Press(kEscape);
    window.onKey.On(Console::kVkEscape, [&] { window.Close(); });
    window.Show();
}

void ExampleRuns(std::vector<Shot>& shots) {
    {
        Start();
        Zavlin::Application app;
        HelloWindow hello(app);
        Run run(shots);
        run.Press(kEnter).Type(u"Ada").Press(kTab);
        run.Take("hello", "examples/hello: a name typed, the focus on Greet");
        run.Press(kEnter);
        run.Take("hello-greeting", "examples/hello: the greeting in a message box");
        run.Press(kEnter).Press(kTab).Press(kEnter);  // OK, Quit
        hello.Run();
    }
    {
        Start();
        Zavlin::Application app;
        TodoApp todo(app);
        Run run(shots);
        run.Press(kTab);
        for (const char16_t* text : {u"Buy milk", u"Write the guide", u"Call Ada"})
            run.Press(kEnter).Type(text);
        run.Press(kTab).Press(kUp, 2).Press(kSpace);  // the list, its first item: done
        run.Take("todo", "examples/todo: three items, the first one done");
        run.Press(kTab).Press(kRight, 2).Press(kEnter, 2);  // round to the bar, Help, About
        run.Take("todo-about", "examples/todo: the About window");
        run.Press(kEnter).Press(kRight).Press(kEnter, 3);  // Close; File, Quit, Yes
        todo.Run();
    }
    FilesRun(shots);
    TreeTableRun(shots);
    {
        Start();
        Zavlin::Application app;
        NotesApp notes(app);
        Run run(shots);
        run.Type(u"Shopping").Type(u"- milk").Type(u"- bread, the dark one");
        run.Press(kUp, 2).PressWith(kDown, Zavlin::Console::kModShift);  // "- milk" selected
        run.Take("notes", "examples/notes: three lines typed, the second one selected");
        run.Press(Zavlin::Console::kVkF10).Press(kEnter).Press(kUp).Press(kEnter);  // File, Quit
        run.Press(kTab).Press(kEnter);  // "Save the changes?" No
        notes.Run();
    }
    {
        Start();
        Zavlin::Application app;
        SettingsApp settings(app);
        Run run(shots);
        run.Press(kEnter).Type(u"Ada").Press(kTab).Press(kEnter).Type(u"0");  // port 80800
        run.Press(kTab).Press(kDown).Press(kTab).Press(kSpace);  // UDP, Connect at start
        run.Take("settings", "examples/settings: the form filled in");
        run.Press(kTab, 2).Press(kEnter);  // OK
        run.Take("settings-fault", "examples/settings: a port out of range");
        run.Press(kEnter).Press(kTab, 5).Press(kEnter);  // the box's OK; round to Cancel
        settings.Run();
    }
}

// A small order form: a drop-down list of towns over a check box and a status bar whose items
// follow the focus.
void ControlRuns(std::vector<Shot>& shots) {
    using namespace Zavlin;
    using namespace Zavlin::Controls;
    Start();
    Application app;
    Window window(&app);
    window.SetCentered(true);
    window.SetSize(12, 44);
    window.SetBorderStyle(2);
    window.SetColor(Attribute(Colors::kBlack, Colors::kGray));
    Label townLabel(u"Town:");
    ComboBox town({u"Praha", u"Brno", u"Ostrava", u"Plzeň", u"České Budějovice", u"Liberec"});
    town.SetSelectedIndex(1);
    Label noteLabel(u"Note:");
    ComboBox note({u"Leave at the door", u"Call first"});
    note.SetEditable(true);
    note.SetText(u"Ring twice");
    CheckBox gift(u"Gift wrap");
    Button order(u"Order");
    StatusBar status;
    status.SetItems({StatusItem(Console::kVkF1, u"Help"),
                     StatusItem('X', kAlt, u"Quit", [&] { window.Close(); })});
    status.SetItemsFor(&town, {StatusItem(static_cast<short>(Console::kVkF1 + 3), u"Towns"),
                               StatusItem('X', kAlt, u"Quit", [&] { window.Close(); })});
    status.SetText(u"2 items");
    Column form;
    form.SetPadding(1).SetGap(1);
    Row first, second;
    first.SetGap(1);
    second.SetGap(1);
    first.Add(&townLabel).Add(&town, Size::Fixed(20));
    second.Add(&noteLabel).Add(&note, Size::Fixed(20));
    form.Add(&first).Add(&second).Add(&gift).Add(&order);
    window.SetLayout(&form);
    window.AddControl(&status);
    app.AddWindow(&window);
    Run run(shots);
    run.Take("status-bar",
             "A status bar: the items of the focused drop-down list, a text at the right");
    run.Press(kEnter).Press(kDown);
    run.Take("combo-box", "A drop-down list open over the controls below it");
    run.Press(kEscape).PressWith('X', Zavlin::Console::kModAlt);
    window.Show();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    std::vector<Shot> shots;
    DemoRuns(shots);
    ExampleRuns(shots);
    ControlRuns(shots);
    int failures = 0;
    for (const Shot& shot : shots) {
        if (!shot.taken) {
            std::fprintf(stderr, "%s: the run ended before the picture was taken\n",
                         shot.name.c_str());
            ++failures;
            continue;
        }
        const std::string path = dir + "/" + shot.name + ".svg";
        std::ofstream out(path, std::ios::binary);
        out << Zavlin::Tools::RenderSvg(shot.picture, shot.title);
        if (!out) {
            std::fprintf(stderr, "%s: cannot write\n", path.c_str());
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

#include "scenes.h"

#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/screen/screen_buffer.h>

#include <vector>

#include "bench_console.h"
#include "demo.h"

namespace Zavlin::Bench {

using Controls::Button;
using Controls::Label;
using Controls::MenuBar;
using Controls::MenuItem;

bool ParseScene(std::string_view name, SceneKind& kind) {
    if (name == "demo")
        kind = SceneKind::kDemo;
    else if (name == "S")
        kind = SceneKind::kFramed;
    else if (name == "text")
        kind = SceneKind::kText;
    else if (name == "wide")
        kind = SceneKind::kWide;
    else if (name == "marks")
        kind = SceneKind::kMarks;
    else
        return false;
    return true;
}

bool ParseWork(std::string_view name, Work& work) {
    if (name == "paint")
        work = Work::kPaint;
    else if (name == "steady")
        work = Work::kSteady;
    else if (name == "full")
        work = Work::kFull;
    else
        return false;
    return true;
}

const char* SceneName(SceneKind kind) {
    switch (kind) {
        case SceneKind::kDemo:
            return "demo";
        case SceneKind::kFramed:
            return "S";
        case SceneKind::kText:
            return "text";
        case SceneKind::kWide:
            return "wide";
        case SceneKind::kMarks:
            return "marks";
    }
    return "?";
}

const char* WorkName(Work work) {
    switch (work) {
        case Work::kPaint:
            return "paint";
        case Work::kSteady:
            return "steady";
        case Work::kFull:
            return "full";
    }
    return "?";
}

// Whatever a scene built, so that it is deleted once.
struct Scene::Objects {
    Window* window = nullptr;
    Demo::DemoObjects* demo = nullptr;
    MenuBar* bar = nullptr;
    std::vector<Component*> owned;
};

namespace {

// The framed window of scene S: double frame, yellow on black, the bar on row 0 with the focus,
// five labels in column 3 and five buttons in column 25 on every other row from row 3.
void BuildFramed(Application* app, Scene::Objects* o);
// The rows of scene text or wide: a label on every row, as wide as the screen.
void BuildRows(Application* app, Scene::Objects* o, SceneKind kind, int columns, int rows);

}  // namespace

Scene::Scene(SceneKind kind, int columns, int rows) : columns_(columns), rows_(rows) {
    BenchConsole::Start(columns, rows);
    app_ = new Application();
    objects_ = new Objects();
    if (kind == SceneKind::kDemo) {
        objects_->demo = Demo::BuildDemo(app_);
        objects_->window = objects_->demo->mainWindow;
        objects_->bar = objects_->demo->mainBar;
    } else if (kind == SceneKind::kFramed) {
        BuildFramed(app_, objects_);
    } else {
        BuildRows(app_, objects_, kind, columns, rows);
    }
    objects_->window->SetVisible(true);
    app_->OnVisibilityChanged(objects_->window);
    if (objects_->bar) objects_->bar->SetFocused(true);
    // The first frame: the terminal shows the picture from now on.
    app_->Repaint();
    BenchConsole::TakeSentBytes();
}

Scene::~Scene() {
    objects_->window->SetVisible(false);
    app_->OnVisibilityChanged(objects_->window);
    if (objects_->demo) {
        Demo::DestroyDemo(objects_->demo);
    } else {
        delete objects_->window;
        for (Component* c : objects_->owned) delete c;
    }
    delete objects_;
    delete app_;
}

size_t Scene::Frame(Work work) {
    ScreenBuffer* screen = app_->GetScreenBuffer();
    switch (work) {
        case Work::kPaint:
            // Application::Repaint without its flush: the grid cleared, the window drawn.
            screen->Clear();
            objects_->window->Draw(screen);
            break;
        case Work::kSteady:
            app_->Repaint();
            break;
        case Work::kFull:
            BenchConsole::ForgetTerminal();
            app_->Repaint();
            break;
    }
    return BenchConsole::TakeSentBytes();
}

namespace {

void BuildFramed(Application* app, Scene::Objects* o) {
    auto* w = new Window(app);
    w->SetFullScreen(true);
    w->SetColor(0, 14);
    w->SetBorderStyle(2);
    auto* bar = new MenuBar();
    w->AddControl(bar);
    o->owned.push_back(bar);
    for (const char16_t* text : {u"Soubor", u"Zobrazit", u"Možnosti"}) {
        auto* item = new MenuItem(text);
        bar->AddItem(item);
        o->owned.push_back(item);
    }
    for (uint32_t i = 0; i < 5; ++i) {
        const char16_t n = static_cast<char16_t>(u'1' + i);
        auto* label = new Label(std::u16string(u"Zadejte text ") + n + u":");
        label->SetPosition(3, 3 + 2 * i);
        label->SetSize(1, 15);
        w->AddControl(label);
        o->owned.push_back(label);
        auto* button = new Button(std::u16string(u"Tlačítko ") + n);
        button->SetPosition(25, 3 + 2 * i);
        button->SetSize(1, 17);
        w->AddControl(button);
        o->owned.push_back(button);
    }
    app->AddWindow(w);
    o->window = w;
    o->bar = bar;
}

void BuildRows(Application* app, Scene::Objects* o, SceneKind kind, int columns, int rows) {
    auto* w = new Window(app);
    w->SetFullScreen(true);
    w->SetColor(0, 14);
    w->SetBorderStyle(0);
    // Characters two columns wide from the blocks a screen of East Asian text or emoji holds;
    // the emoji outside the BMP as surrogate pairs.
    static const std::u16string kWideCharacters =
        u"漢字表示文章東京大阪中国語日本한국어글자모음ひらがなカタカナ全角ＡＢＣ１２３"
        u"😀😃😄😁😆🎉🎊🌏🌸🍣🚀⌚⭐";
    static const std::u16string kLetters =
        u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-";
    std::vector<std::u16string> wideGlyphs;
    for (size_t i = 0; i < kWideCharacters.size(); ++i) {
        const bool pair = kWideCharacters[i] >= 0xD800 && kWideCharacters[i] <= 0xDBFF;
        wideGlyphs.push_back(kWideCharacters.substr(i, pair ? 2 : 1));
        if (pair) ++i;
    }
    for (int y = 0; y < rows; ++y) {
        std::u16string text;
        const auto start = static_cast<size_t>(y) * 7;
        if (kind == SceneKind::kWide) {
            for (int x = 0; x + 1 < columns; x += 2)
                text += wideGlyphs[(start + static_cast<size_t>(x / 2)) % wideGlyphs.size()];
        } else if (kind == SceneKind::kMarks) {
            // A letter of Latin Extended-A and one of 112 combining marks: 14 336 different
            // characters, more than the screen's cluster table holds once the screen has more
            // than 2 048 cells.
            for (int x = 0; x < columns; ++x) {
                const size_t i =
                    static_cast<size_t>(y) * static_cast<size_t>(columns) + static_cast<size_t>(x);
                text += static_cast<char16_t>(0x100 + i % 0x80);
                text += static_cast<char16_t>(0x300 + (i / 0x80) % 0x70);
            }
        } else {
            for (int x = 0; x < columns; ++x)
                text += kLetters[(start + static_cast<size_t>(x)) % kLetters.size()];
        }
        auto* label = new Label(std::move(text));
        label->SetPosition(0, static_cast<uint32_t>(y));
        label->SetSize(1, static_cast<uint32_t>(columns));
        w->AddControl(label);
        o->owned.push_back(label);
    }
    app->AddWindow(w);
    o->window = w;
}

}  // namespace

}  // namespace Zavlin::Bench

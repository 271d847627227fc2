// Scripted sessions on the driven clock: input by name at the present moment, time let run by
// the test, waits that fail with the screen, and the state read back between steps.
#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/edit_box.h>
#include <zavlin/controls/label.h>
#include <zavlin/controls/list_box.h>
#include <zavlin/dialogs/message_box.h>
#include <zavlin/screen/colors.h>
#include <zavlin/testing/keys.h>
#include <zavlin/testing/session.h>
#include <zavlin/testing/snapshot.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Zavlin::Testing {
namespace {

using namespace std::chrono_literals;
using Controls::Button;
using Controls::EditBox;
using Controls::Label;

// A centred 9 x 40 window: a name box, a button that writes a greeting into the label, and a
// Quit button. At 80 x 25 its frame starts at (20, 8).
struct Form {
    explicit Form(Application& application) : app(application), window(&application) {
        window.SetCentered(true);
        window.SetSize(9, 40);
        window.SetBorderStyle(1);
        window.SetColor(Attribute(Colors::kWhite, Colors::kBlue));
        name.SetPosition(2, 2);
        name.SetSize(1, 20);
        greet.SetPosition(2, 4);
        quit.SetPosition(12, 4);
        status.SetPosition(2, 6);
        greet.onClick.AddHandler([this](Component*) {
            ++greetings;
            status.SetText(u"Hello, " + name.GetText() + u"!");
        });
        quit.onClick.AddHandler([this](Component*) { window.Close(); });
        window.AddControl(&name);
        window.AddControl(&greet);
        window.AddControl(&quit);
        window.AddControl(&status);
        app.AddWindow(&window);
    }
    void Run() { window.Show(); }

    Application& app;
    Window window;
    EditBox name;
    Button greet{u"Greet"};
    Button quit{u"Quit"};
    Label status{u"Waiting"};
    int greetings = 0;
};

constexpr int kLeft = 20, kTop = 8;  // the form's frame at 80 x 25

TEST(Session, KeysByNameMoveTheFocusAndPressButtons) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });

    EXPECT_EQ(session.FocusedControl(), &form.name);
    session.Press("Tab");
    EXPECT_EQ(session.FocusedControl(), &form.greet);
    EXPECT_EQ(session.FocusedText(), " Greet  ");
    session.Press("Shift+Tab").Press("Tab Tab");
    EXPECT_EQ(session.FocusedControl(), &form.quit);
    session.Press("Shift+Tab Enter");
    EXPECT_EQ(form.greetings, 1);
    EXPECT_TRUE(session.GetScreen().Shows("Hello, !"));
    EXPECT_EQ(session.Now(), 0u) << "input at the present moment lets no time pass";
    session.Press("Tab Enter");
    EXPECT_FALSE(session.Running());
    session.Finish();
}

TEST(Session, TypedTextAndAPasteGoIntoAnOpenEdit) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });

    session.Press("Enter").Type("Ada").Paste(u" Lovelace").Press("Enter");
    EXPECT_EQ(form.name.GetText(), u"Ada Lovelace");
    session.Press("Tab Enter");
    const Screen screen = session.GetScreen();
    EXPECT_EQ(screen.RowText(kTop + 6, kLeft + 2, 20), "Hello, Ada Lovelace!");
    EXPECT_EQ(screen.ColorAt(kLeft + 2, kTop + 6), "white on dark gray");
    EXPECT_EQ(screen.ColorAt(kLeft + 2, kTop + 4), "bright red on bright yellow")
        << "the focused button";
    EXPECT_EQ(screen.ColorAt(kLeft, kTop), "white on blue") << "the frame";
}

TEST(Session, TheCursorShowsWhileAnEditIsOpen) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });

    EXPECT_FALSE(session.GetScreen().GetCursor().visible);
    session.Press("Enter").Type("Bo");
    const Cursor cursor = session.GetScreen().GetCursor();
    EXPECT_TRUE(cursor.visible);
    EXPECT_EQ(cursor.x, kLeft + 2 + 2);
    EXPECT_EQ(cursor.y, kTop + 2);
    session.Press("Enter");
    EXPECT_FALSE(session.GetScreen().GetCursor().visible);
}

TEST(Session, ClicksAndTheResizeActWhereTheyLand) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });

    session.Click(kLeft + 4, kTop + 4);  // on Greet
    EXPECT_EQ(form.greetings, 1);
    EXPECT_EQ(session.FocusedControl(), &form.greet);

    session.Resize(100, 31);  // the centred window moves to (30, 11)
    const auto windows = session.ShownWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].area, (Area{30, 11, 40, 9}));
    EXPECT_EQ(session.GetScreen().Columns(), 100);
    session.Click(30 + 14, 11 + 4);  // on Quit, where it is now
    EXPECT_FALSE(session.Running());
}

TEST(Session, TheWheelScrollsTheListUnderThePointer) {
    Session session(80, 25);
    Application app;
    Window window(&app);
    window.SetFullScreen(true);
    Controls::ListBox list;
    list.SetPosition(2, 2);
    list.SetSize(5, 20);
    for (int i = 0; i < 30; ++i)
        list.AddItem(u"item " + std::u16string(1, char16_t(u'A' + i % 26)));
    window.AddControl(&list);
    app.AddWindow(&window);
    auto program = session.Start(app, [&] { window.Show(); });

    EXPECT_EQ(session.GetScreen().RowText(2, 2, 6), "item A");
    session.Wheel(4, 3, 1);  // three rows a notch
    EXPECT_EQ(session.GetScreen().RowText(2, 2, 6), "item D");
    session.Wheel(4, 3, -1);
    EXPECT_EQ(session.GetScreen().RowText(2, 2, 6), "item A");
}

TEST(Session, TimersAndPostsRunOnTheVirtualClockAsItIsLetRun) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });

    std::vector<uint64_t> calls;
    session.Run([&] { app.SetTimer(1s, [&] { calls.push_back(session.Now()); }); });
    session.Advance(3500ms);
    EXPECT_EQ(calls, (std::vector<uint64_t>{1000, 2000, 3000}));
    EXPECT_EQ(session.Now(), 3500u);

    // Work posted from the program's own thread runs at once, with no time passing.
    session.Run([&] { app.Post([&] { form.status.SetText(u"posted"); }); });
    EXPECT_TRUE(session.GetScreen().Shows("posted"));
    EXPECT_EQ(session.Now(), 3500u);
}

TEST(Session, AWaitEndsAtTheMomentTheConditionHolds) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });

    session.Run([&] {
        app.SetTimer(
            1234ms, [&] { form.status.SetText(u"ready"); }, false);
    });
    session.WaitUntilShows("ready");
    EXPECT_EQ(session.Now(), 1234u);
    session.Run([&] {
        app.SetTimer(
            500ms, [&] { form.status.SetText(u"       "); }, false);
    });
    session.WaitUntilGone(u"ready");
    EXPECT_EQ(session.Now(), 1734u);
}

TEST(Session, AWaitThatTimesOutFailsWithTheScreenAndTheProgramIsEnded) {
    bool ended = false;
    std::string message;
    {
        Session session(80, 25);
        Application app;
        Form form(app);
        auto program = session.Start(app, [&] {
            form.Run();
            ended = true;
        });
        try {
            session.WaitUntilShows("never", 2s);
        } catch (const Failure& failure) {
            message = failure.what();
        }
        EXPECT_FALSE(session.Running()) << "a failed step ends the program";
    }
    EXPECT_TRUE(ended);
    EXPECT_NE(message.find("(virtual time 2000 ms)"), std::string::npos)
        << "the wait is bounded in virtual time: " << message;
    EXPECT_NE(message.find("waited 2000 ms for the screen to show \"never\""), std::string::npos)
        << message;
    EXPECT_NE(message.find("│ Waiting"), std::string::npos) << "the screen is in the message";
}

TEST(Session, TheSessionEndsAProgramWithAMessageBoxOpen) {
    bool ended = false;
    {
        Session session(80, 25);
        Application app;
        Form form(app);
        form.greet.onClick.AddHandler([&](Component*) {
            ShowMessageBox(&app, u"Hi", u"A modal box", MessageBoxButtons::OK);
        });
        auto program = session.Start(app, [&] {
            form.Run();
            ended = true;
        });
        session.Press("Tab Enter");
        const auto windows = session.ShownWindows();
        ASSERT_EQ(windows.size(), 2u);
        EXPECT_EQ(windows[1].window, &form.window) << "the message box is on top";
        EXPECT_TRUE(session.GetScreen().Shows("A modal box"));
    }
    EXPECT_TRUE(ended);
}

TEST(Session, AnUnknownKeyNameIsAFailureThatNamesIt) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });
    try {
        session.Press("Tab Hyper+Q");
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "no key is named \"Hyper+Q\"");
    }
    EXPECT_EQ(session.FocusedControl(), &form.greet) << "the keys before it were pressed";
}

TEST(Session, FinishFailsWhileTheProgramGoesOn) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });
    try {
        session.Finish(1s);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_NE(std::string(failure.what())
                      .find("the program did not end within 1000 ms (virtual time 1000 ms)"),
                  std::string::npos)
            << failure.what();
    }
}

TEST(Session, WideCharactersAndClustersReadAsTheyShow) {
    Session session(80, 25);
    Application app;
    Form form(app);
    form.status.SetText("漢字 e\u0301 😀 end");
    auto program = session.Start(app, [&] { form.Run(); });
    const Screen screen = session.GetScreen();

    EXPECT_EQ(screen.RowText(kTop + 6, kLeft + 2, 13), "漢字 e\u0301 😀 end");
    const auto found = screen.Find("end");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->x, kLeft + 2 + 10) << "columns, not units: three wide characters, a cluster";
    EXPECT_EQ(screen.CellText(kLeft + 3, kTop + 6), u"") << "the right half of 漢";
    const std::string svg = RenderSvg(screen);
    EXPECT_NE(svg.find("漢字"), std::string::npos);
    EXPECT_NE(svg.find("e\u0301"), std::string::npos);
    EXPECT_NE(svg.find("😀"), std::string::npos);
    session.Press("Tab Tab Enter");
    EXPECT_FALSE(session.Running());
    session.Finish();
}

TEST(Session, ClicksAimAtControlsWhereverTheWindowIs) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] { form.Run(); });

    EXPECT_EQ(session.AreaOf(form.greet), (Area{kLeft + 2, kTop + 4, 8, 1}));
    session.Click(form.greet);
    EXPECT_EQ(form.greetings, 1);
    session.Resize(100, 31);  // the centred window moves; the controls with it
    EXPECT_EQ(session.AreaOf(form.quit), (Area{30 + 12, 11 + 4, 8, 1}));
    session.Click(form.quit);
    EXPECT_FALSE(session.Running());
}

TEST(Session, AClickOnAControlThatIsNotShownIsAFailure) {
    Session session(80, 25);
    Application app;
    Form form(app);
    Button never{u"Never"};  // in no window
    auto program = session.Start(app, [&] { form.Run(); });
    EXPECT_EQ(session.AreaOf(never), Area{});
    EXPECT_THROW(session.Click(never), Failure);
    session.Run([&] { form.greet.SetVisible(false); });
    EXPECT_THROW(session.Click(form.greet), Failure);
    EXPECT_EQ(form.greetings, 0);
    EXPECT_TRUE(session.Running()) << "a click that cannot aim is no failed step of the program";
}

TEST(Session, ADoubleClickOnAListItemRaisesItsClick) {
    Session session(80, 25);
    Application app;
    Window window(&app);
    window.SetFullScreen(true);
    Controls::ListBox list;
    list.SetPosition(2, 2);
    list.SetSize(3, 20);
    for (const char16_t* item : {u"one", u"two", u"three"}) list.AddItem(item);
    int opened = 0;
    list.onClick.AddHandler([&](Component*) { ++opened; });
    window.AddControl(&list);
    app.AddWindow(&window);
    auto program = session.Start(app, [&] { window.Show(); });

    session.Click(list);
    EXPECT_EQ(opened, 0) << "one click selects";
    session.Advance(1s).DoubleClick(list);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(list.GetSelectedIndex(), 1) << "the middle row, the list's centre";
}

TEST(Session, ADragPressesMovesCellByCellAndReleases) {
    // A control that notes the mouse events it gets.
    struct Pad : Label {
        Pad() : Label(u"pad") {}
        bool IsTabStop() const override { return true; }
        bool HandleEvent(const InputEvent& event) override {
            if (event.kind != InputKind::Mouse) return Label::HandleEvent(event);
            seen.push_back({event.action, event.x, event.y});
            return true;
        }
        struct Seen {
            MouseAction action;
            int x, y;
            bool operator==(const Seen&) const = default;
        };
        std::vector<Seen> seen;
    };
    Session session(80, 25);
    Application app;
    Window window(&app);
    window.SetFullScreen(true);
    Pad pad;
    pad.SetPosition(1, 1);
    pad.SetSize(5, 10);
    window.AddControl(&pad);
    app.AddWindow(&window);
    auto program = session.Start(app, [&] { window.Show(); });

    session.Drag(Cell{2, 2}, Cell{5, 3});
    using A = MouseAction;
    EXPECT_EQ(pad.seen, (std::vector<Pad::Seen>{{A::Press, 2, 2},
                                                {A::Move, 3, 2},
                                                {A::Move, 4, 2},
                                                {A::Move, 5, 3},
                                                {A::Release, 5, 3}}));
    pad.seen.clear();
    session.Drag(pad, pad);
    EXPECT_EQ(pad.seen, (std::vector<Pad::Seen>{{A::Press, 5, 3}, {A::Release, 5, 3}}))
        << "from the centre to the centre: no move";
}

TEST(Session, PressTakesEveryKeyOfTheEventConformanceSuite) {
    // The keys the event suite sends, by their kit names and by the names its X driver uses.
    struct KeyCase {
        const char* name;
        int key;
        uint8_t modifiers;
    };
    namespace C = Console;
    const KeyCase cases[] = {
        {"Shift+Tab", C::kVkTab, C::kModShift},
        {"Home", C::kVkHome, 0},
        {"End", C::kVkEnd, 0},
        {"PageUp", C::kVkPrior, 0},
        {"Prior", C::kVkPrior, 0},
        {"PageDown", C::kVkNext, 0},
        {"Next", C::kVkNext, 0},
        {"Insert", C::kVkInsert, 0},
        {"Delete", C::kVkDelete, 0},
        {"F1", C::kVkF1, 0},
        {"F5", C::kVkF1 + 4, 0},
        {"F10", C::kVkF10, 0},
        {"F12", C::kVkF12, 0},
        {"Ctrl+S", 'S', C::kModCtrl},
        {"Alt+F", 'F', C::kModAlt},
        {"Return", C::kVkReturn, 0},
        {"Down", C::kVkDown, 0},
        {"ctrl+alt+shift+Delete", C::kVkDelete, 7},
    };
    Session session(80, 25);
    Application app;
    Form form(app);
    std::vector<Key> seen;
    form.window.onKey.AddHandler([&](Component*) {
        const InputEvent& key = form.window.onKey.GetKey();
        seen.push_back({key.key, key.modifiers});
        form.window.onKey.MarkHandled();
    });
    auto program = session.Start(app, [&] { form.Run(); });
    for (const KeyCase& c : cases) {
        seen.clear();
        session.Press(c.name);
        EXPECT_EQ(seen, (std::vector<Key>{{c.key, c.modifiers}})) << c.name;
    }
}

// A program whose worker posts three pieces of news.
struct Newsroom {
    // The worker starts with the window's Run, or at once (`early`: before the session's Start).
    explicit Newsroom(Application& application, bool early = false)
        : app(application), form(application) {
        if (early) StartWorker();
    }
    void Run() {
        if (!worker.joinable()) StartWorker();
        form.Run();
    }
    void StartWorker() {
        worker = std::jthread([this] {
            for (const char16_t* news : {u"first", u"second", u"third"})
                app.Post([this, news] { form.status.SetText(news); });
        });
    }
    Application& app;
    Form form;
    std::jthread worker;  // last: joined first
};

TEST(Session, WorkersGoOnOnePostAtATime) {
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "a worker started before Start" : "a worker started by the program");
        Session session(80, 25);
        Application app;
        Newsroom newsroom(app, early);
        // An early worker's first post, held before any loop runs.
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (early && session.Arrived() == 0 && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        auto program = session.Start(app, [&] { newsroom.Run(); });

        EXPECT_TRUE(session.WaitForPosts(1).GetScreen().Shows("first"));
        session.Advance(5s).Press("Tab");
        EXPECT_TRUE(session.GetScreen().Shows("first")) << "the worker waits while the test acts";
        EXPECT_TRUE(session.WaitForPosts(2).GetScreen().Shows("third"));
        EXPECT_EQ(session.Now(), 5000u) << "no virtual time for the posts";
        session.Press("Tab Enter");  // Quit
        session.Finish();
    }
}

TEST(Session, WaitForPostsFailsWithTheScreenWhenTheyDoNotCome) {
    Session session(80, 25);
    Application app;
    Newsroom newsroom(app);
    auto program = session.Start(app, [&] { newsroom.Run(); });
    try {
        session.WaitForPosts(4, 100ms);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("waited 100 ms of real time for 4 posts of workers (3 came)"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("│ third"), std::string::npos) << message;
    }
    EXPECT_FALSE(session.Running()) << "a failed step ends the program";
}

TEST(Session, AnExceptionOutOfTheProgramFailsTheStepOrFinish) {
    struct Case {
        const char* name;
        bool byTimer;  // thrown by a timer's action while Finish lets time run, else by a handler
        const char* expected;
    };
    const Case cases[] = {
        {"a handler", false,
         "the program ended with an exception during Press(\"Enter\"): "
         "disk full"},
        {"a timer", true, "the program ended with an exception during Finish: disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session session(80, 25);
        Application app;
        Form form(app);
        form.greet.onClick.AddHandler([](Component*) { throw std::runtime_error("disk full"); });
        auto program = session.Start(app, [&] { form.Run(); });
        std::string message;
        try {
            if (c.byTimer) {
                session.Run([&] {
                    app.SetTimer(
                        1s, [] { throw std::runtime_error("disk full"); }, false);
                });
                session.Finish();
            } else {
                session.Press("Tab Enter");
            }
        } catch (const Failure& failure) {
            message = failure.what();
        }
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_FALSE(session.Running());
    }
}

// Never fulfilled, never destroyed: a program that waits for it is blocked for good.
std::promise<void>& Never() {
    static auto* never = new std::promise<void>();
    return *never;
}

TEST(Session, AProgramBlockedOutsideEveryLoopFailsItsStepAndIsLeftBehind) {
    Session session(80, 25);
    Application app;
    Form form(app);
    auto program = session.Start(app, [&] {
        form.Run();
        Never().get_future().wait();
    });
    session.SetHangTimeout(300ms);
    try {
        session.Press("Tab Tab Enter");  // Quit: the window closes, the program blocks
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("the step Press(\"Enter\") did not come to rest within 300 ms of "
                               "real time: the program is blocked outside every loop"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("the screen:"), std::string::npos) << message;
    }
    EXPECT_THROW(session.Press("Enter"), Failure) << "at once: nothing takes input any more";
}

TEST(Session, AHandlerWaitingForAHeldWorkerIsReportedAndLetGo) {
    Session session(80, 25);
    Application app;
    Form form(app);
    form.greet.onClick.AddHandler([&](Component*) {
        std::thread([&] { app.Post([&] { form.status.SetText(u"done"); }); }).join();
    });
    auto program = session.Start(app, [&] { form.Run(); });
    session.SetHangTimeout(300ms);
    std::string message;
    try {
        session.Press("Tab Enter");
    } catch (const Failure& failure) {
        message = failure.what();
    }
    EXPECT_NE(message.find("the program is blocked in the loop of the top window (at 20, 8, 40 x "
                           "9)"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find("1 worker(s) held after a post, let go now"), std::string::npos)
        << message;
    EXPECT_FALSE(session.Running()) << "let go, the handler returned and the windows closed";
}

TEST(Session, AHandlerWaitingForItsWorkerRunsWhenWorkersRunFree) {
    Session session(80, 25);
    Application app;
    Form form(app);
    form.greet.onClick.AddHandler([&](Component*) {
        std::thread([&] { app.Post([&] { form.status.SetText(u"done"); }); }).join();
    });
    auto program = session.Start(app, [&] { form.Run(); });
    session.HoldWorkers(false);
    session.Press("Tab Enter").WaitForPosts(1);
    EXPECT_TRUE(session.GetScreen().Shows("done"));
}

}  // namespace
}  // namespace Zavlin::Testing

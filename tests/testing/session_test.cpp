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
#include <zavlin/testing/session.h>
#include <zavlin/testing/snapshot.h>

#include <chrono>
#include <string>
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

}  // namespace
}  // namespace Zavlin::Testing

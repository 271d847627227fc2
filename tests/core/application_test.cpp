#include <gtest/gtest.h>
#include <zavlin/components/application.h>
#include <zavlin/components/window.h>

#include "support/console_fixture.h"
#include "support/probe_control.h"

namespace Zavlin::Testing {
namespace {

using ApplicationTest = ConsoleTest;
using Windows = std::list<Window*>;

TEST_F(ApplicationTest, RegisteredWindowsGoToTheFrontOfTheHiddenList) {
    Window a(app.get()), b(app.get());
    app->AddWindow(&a);
    app->AddWindow(&b);
    app->AddWindow(nullptr);
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{&b, &a}));
    EXPECT_TRUE(app->GetShownWindows().empty());
    EXPECT_FALSE(a.IsFocused() || b.IsFocused());
}

TEST_F(ApplicationTest, VisibilityChangesMoveWindowsAndHandOverTheActiveFlag) {
    Window a(app.get()), b(app.get()), c(app.get());
    for (auto* w : {&a, &b, &c}) app->AddWindow(w);
    for (auto* w : {&a, &b, &c}) {
        w->SetVisible(true);
        // The window's own flag is changed first; this call then moves it to the front of the list
        // that fits, so a, b, c opened in turn stand as c, b, a.
        app->OnVisibilityChanged(w);
    }
    EXPECT_EQ(app->GetShownWindows(), (Windows{&c, &b, &a}));
    EXPECT_TRUE(c.IsFocused());
    EXPECT_FALSE(a.IsFocused() || b.IsFocused());

    // Closing a window below the top takes it out; the top stays active.
    b.SetVisible(false);
    app->OnVisibilityChanged(&b);
    EXPECT_EQ(app->GetShownWindows(), (Windows{&c, &a}));
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{&b}));
    EXPECT_TRUE(c.IsFocused());
    EXPECT_FALSE(b.IsFocused());

    c.SetVisible(false);
    // Closing the top window is the case in which the active flag moves: a, next in the shown
    // list, takes it over.
    app->OnVisibilityChanged(&c);
    EXPECT_EQ(app->GetShownWindows(), (Windows{&a}));
    EXPECT_TRUE(a.IsFocused());
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{&c, &b}));
}

TEST_F(ApplicationTest, RepaintDrawsBottomToTopAndFlushesOnce) {
    Window a(app.get()), b(app.get());
    ProbeControl pa(u'A'), pb(u'B');
    a.AddControl(&pa);
    b.AddControl(&pb);
    // Both windows cover the same cells, so the letter at (1, 1) tells which was drawn last. b,
    // opened second, is at the front of the shown list, which is thus drawn from its back.
    for (auto* w : {&a, &b}) {
        w->SetPosition(1, 1);
        w->SetSize(3, 3);
        w->SetVisible(true);
        app->OnVisibilityChanged(w);
    }
    app->Repaint();
    EXPECT_EQ(VC::WriteCount(), 1);
    EXPECT_EQ(VC::CharAt(1, 1), u'B') << "the top window is drawn last";
    EXPECT_FALSE(screen()->IsDirty());
}

TEST_F(ApplicationTest, RepaintWithNothingShownWritesNothing) {
    screen()->WriteCell(0, 0, 7, u'x');
    screen()->Flush();
    app->Repaint();
    // The one write is the Flush above; had the repaint cleared and flushed the screen, the count
    // and the x would have changed.
    EXPECT_EQ(VC::WriteCount(), 1);
    EXPECT_EQ(VC::CharAt(0, 0), u'x');
}

TEST_F(ApplicationTest, WriteCellRepaintsEverything) {
    Window a(app.get());
    a.SetPosition(0, 0);
    a.SetSize(2, 2);
    a.SetColor(0x20);
    a.SetVisible(true);
    app->OnVisibilityChanged(&a);
    app->WriteCell(10, 10, 0x4F, u'#');
    EXPECT_EQ(VC::WriteCount(), 1);
    EXPECT_EQ(VC::CharAt(10, 10), u' ') << "the repaint clears the written cell again";
    EXPECT_EQ(VC::AttributeAt(0, 0), 0x20);
}

TEST_F(ApplicationTest, RemoveWindowTakesItOffBothListsAndIgnoresStrangers) {
    Window a(app.get()), b(app.get()), stranger(app.get());
    app->AddWindow(&a);
    app->AddWindow(&b);
    app->RemoveWindow(&stranger);
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{&b, &a}));
    app->RemoveWindow(&a);
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{&b}));
}

TEST_F(ApplicationTest, DestroyedWindowsLeaveNoPointerBehind) {
    auto* hidden = new Window(app.get());
    auto* shown = new Window(app.get());
    app->AddWindow(hidden);
    app->AddWindow(hidden);  // registered twice by mistake
    shown->SetVisible(true);
    app->AddWindow(shown);
    // One delete has to take out both entries, since a single one left behind would be a dangling
    // pointer.
    delete hidden;
    delete shown;
    EXPECT_TRUE(app->GetHiddenWindows().empty());
    EXPECT_TRUE(app->GetShownWindows().empty());
    app->Repaint();  // would draw a destroyed window otherwise
}

// A program prints after its windows close: the console's own output is active again as soon
// as the Application goes, not only when the program ends.
TEST_F(ApplicationTest, DestroyedApplicationGivesTheConsoleBack) {
    ASSERT_TRUE(VC::ScreenBufferActive());
    app.reset();
    EXPECT_FALSE(VC::ScreenBufferActive());
}

// Without a console the program is told why, by an exception it may catch, and nothing was
// shown; it may fall back, or try again.
TEST_F(ApplicationTest, WithoutAConsoleTheConstructorThrowsWhyAndTouchesNothing) {
    app.reset();
    VC::Reset();
    VC::RefuseScreenBuffer("no terminal to draw on");
    try {
        Application refused;
        ADD_FAILURE() << "no ConsoleError";
    } catch (const std::runtime_error& error) {
        // Catching by std::runtime_error shows that a caller need not know ConsoleError; the cast
        // then checks that it is one all the same.
        EXPECT_NE(dynamic_cast<const ConsoleError*>(&error), nullptr);
        EXPECT_STREQ(error.what(), "no terminal to draw on");
    }
    EXPECT_FALSE(VC::ScreenBufferActive());
    EXPECT_EQ(VC::WriteCount(), 0);
    VC::RefuseScreenBuffer("");
    app = std::make_unique<Application>();
    EXPECT_TRUE(VC::ScreenBufferActive());
}

// A console that can no longer take the picture ends the loop: Show throws ConsoleError with the
// console's sentence, the console already given back and the window closed; nothing ends the
// process from inside the toolkit.
TEST_F(ApplicationTest, AConsoleThatRefusesTheGridReachesTheProgramFromShow) {
    Window window(app.get());
    window.SetSize(3, 6);
    ProbeControl probe(u'P');
    window.AddControl(&probe);
    app->AddWindow(&window);
    probe.onKey = [](short key) {
        if (key == kEnter)
            VC::RefuseWrites("the console call WriteConsoleOutputW failed (error 6)");
    };
    VC::PressKey(kEnter, VC::Tick(1));
    try {
        window.Show();
        ADD_FAILURE() << "Show returned";
    } catch (const ConsoleError& error) {
        EXPECT_STREQ(error.what(), "the console call WriteConsoleOutputW failed (error 6)");
    }
    EXPECT_FALSE(VC::ScreenBufferActive()) << "given back before the program hears of it";
    EXPECT_FALSE(window.IsVisible());
    EXPECT_TRUE(app->GetShownWindows().empty());
    VC::RefuseWrites("");
}

}  // namespace
}  // namespace Zavlin::Testing

// Windows and controls whose life ends, or whose state changes, at awkward moments: a window
// shown again before its loop has ended, deleted while shown, a control taken out of its window
// or deleted while listed, null arguments, and Suspend, Resume and Close from another thread.
#include <gtest/gtest.h>
#include <zavlin/components/event.h>
#include <zavlin/components/window.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/probe_windows.h"

namespace Zavlin::Testing {
namespace {

using VC::Tick;
using Windows = std::list<Window*>;

// A probe that Tab passes over, as it does labels.
class PassedOver : public ProbeControl {
  public:
    using ProbeControl::ProbeControl;
    bool IsTabStop() const override { return false; }
};

using LifetimeTest = ProbeWindowsTest;

// ---- shown again before the loop has ended ----

TEST_F(LifetimeTest, AWindowClosedAndShownAgainByItsOwnHandlerIsShownAgain) {
    Window* w = MakeWindow(2, 2, u'A');
    uint64_t innerShowReturnedAt = 0;
    On(w, kEnter, [&, w] {
        w->Close();
        w->Show();  // modal again: returns when this window is closed once more
        innerShowReturnedAt = VC::Now();
    });
    On(w, kEscape, [w] { w->Close(); });
    VC::PressKey(kEnter, Tick(1));
    VC::PressKey(kEscape, Tick(3));
    Windows shownMeanwhile;
    bool activeMeanwhile = false;
    std::u16string screenMeanwhile;
    VC::RunAt(Tick(2) + 1, [&, w] {
        shownMeanwhile = app->GetShownWindows();
        activeMeanwhile = w->IsFocused();
        screenMeanwhile = VC::RowSlice(3, 2, 6);
    });
    w->Show();
    EXPECT_EQ(shownMeanwhile, (Windows{w}));
    EXPECT_TRUE(activeMeanwhile);
    EXPECT_EQ(screenMeanwhile, u"│A   │") << "painted again by the second Show";
    EXPECT_EQ(innerShowReturnedAt, Tick(3));
    EXPECT_EQ(Probe(w).keys, (std::vector<short>{kEnter, kEscape}));
    EXPECT_EQ(VC::Now(), Tick(3)) << "the first loop ends in the tick it got control back";
    EXPECT_FALSE(w->IsVisible());
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{w}));
}

TEST_F(LifetimeTest, AWindowClosedAndShownAgainFromTheWindowAboveComesOnTop) {
    Window* a = MakeWindow(0, 0, u'A');
    Window* b = MakeWindow(3, 1, u'B');
    On(a, kEnter, [b] { b->Show(); });
    On(b, kSpace, [a] {
        a->Close();
        a->Show();  // A's first loop still waits in B's Show below this
    });
    On(a, kEscape, [a] { a->Close(); });
    On(b, kEscape, [b] { b->Close(); });
    VC::PressKey(kEnter, Tick(1));
    VC::PressKey(kSpace, Tick(2));
    VC::PressKey(kEscape, Tick(3));  // reaches A, now on top
    VC::PressKey(kEscape, Tick(4));  // reaches B, on top again
    Windows shownWithAOnTop, shownAfterA;
    VC::RunAt(Tick(3), [&] { shownWithAOnTop = app->GetShownWindows(); });
    VC::RunAt(Tick(4), [&] { shownAfterA = app->GetShownWindows(); });
    a->Show();
    EXPECT_EQ(shownWithAOnTop, (Windows{a, b}));
    EXPECT_EQ(shownAfterA, (Windows{b}));
    EXPECT_EQ(Probe(a).keys, (std::vector<short>{kEnter, kEscape}));
    EXPECT_EQ(Probe(b).keys, (std::vector<short>{kSpace, kEscape}));
    EXPECT_EQ(VC::Now(), Tick(4));
    EXPECT_TRUE(app->GetShownWindows().empty());
    EXPECT_FALSE(a->IsFocused() || b->IsFocused());
}

// ---- deleted while shown ----

TEST_F(LifetimeTest, AWindowDeletedByItsOwnHandlerLeavesTheScreenAndTheWindowBelowActive) {
    Window* a = MakeWindow(0, 0, u'A');
    Window* b = MakeWindow(3, 1, u'B', /*released=*/true);
    ProbeControl& probeOfB = Probe(b);
    On(a, kEnter, [b] { b->Show(); });
    On(b, kEnter, [b] { delete b; });
    On(a, kEscape, [a] { a->Close(); });
    VC::PressKey(kEnter, Tick(1));
    VC::PressKey(kEnter, Tick(2));
    VC::PressKey(kEscape, Tick(4));
    Windows shownAfter, hiddenAfter;
    bool aActiveAfter = false;
    std::u16string rowAfter;
    VC::RunAt(Tick(3), [&, a] {
        shownAfter = app->GetShownWindows();
        hiddenAfter = app->GetHiddenWindows();
        aActiveAfter = a->IsFocused();
        rowAfter = VC::RowSlice(1, 0, 9);
    });
    a->Show();
    EXPECT_EQ(shownAfter, (Windows{a}));
    EXPECT_EQ(hiddenAfter, (Windows{})) << "a deleted window is in neither list";
    EXPECT_TRUE(aActiveAfter);
    EXPECT_EQ(rowAfter, u"│A   │   ") << "the tick that deleted B repainted without it";
    EXPECT_EQ(probeOfB.GetWindow(), nullptr) << "its control no longer points at it";
    EXPECT_EQ(Probe(a).keys, (std::vector<short>{kEnter, kEscape}));
    EXPECT_EQ(VC::Now(), Tick(4));
}

TEST_F(LifetimeTest, AWindowDeletedFromTheWindowAboveEndsItsLoopWhenThatOneCloses) {
    Window* a = MakeWindow(0, 0, u'A', /*released=*/true);
    Window* b = MakeWindow(3, 1, u'B');
    Windows shownAfterDelete;
    bool bActiveAfterDelete = false;
    On(a, kEnter, [b] { b->Show(); });
    On(b, kEnter, [&, a, b] {
        delete a;  // its loop waits below, in the Show of B
        shownAfterDelete = app->GetShownWindows();
        bActiveAfterDelete = b->IsFocused();
        b->Close();
    });
    VC::PressKey(kEnter, Tick(1));
    VC::PressKey(kEnter, Tick(2));
    a->Show();  // returns although its window is gone
    EXPECT_EQ(shownAfterDelete, (Windows{b}));
    EXPECT_TRUE(bActiveAfterDelete);
    EXPECT_EQ(VC::Now(), Tick(2)) << "the loop of the deleted window did not tick again";
    EXPECT_TRUE(app->GetShownWindows().empty());
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{b}));
}

// ---- controls taken out or deleted ----

struct RemoveCase {
    const char* name;
    std::vector<bool> tabStops;  // the controls, in AddControl order (after Show: focus on 0)
    int removed;                 // index, or -1 for a control that is not in the window
    std::vector<int> listAfter;  // indices, front first
    int focusedAfter;            // index, or -1 for none
};

TEST_F(LifetimeTest, RemoveControlKeepsTheOrderAndPassesTheFocusOnByTheTabRules) {
    const RemoveCase cases[] = {
        {"a control without the focus", {true, true, true}, 1, {0, 2}, 0},
        {"the focused one: the next takes it", {true, true, true}, 0, {1, 2}, 1},
        {"the focused one: passes over what Tab skips", {true, false, true}, 0, {2, 1}, 2},
        {"only skipped ones left: the next keeps it", {true, false, false}, 0, {1, 2}, 1},
        {"the only one", {true}, 0, {}, -1},
        {"one not in the window", {true, true}, -1, {0, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(app.get());
        std::vector<std::unique_ptr<ProbeControl>> controls;
        for (bool stop : c.tabStops) {
            controls.push_back(stop ? std::make_unique<ProbeControl>()
                                    : std::make_unique<PassedOver>());
            w.AddControl(controls.back().get());
        }
        ProbeControl stranger;
        controls[0]->SetFocused(true);  // as after Show
        w.Draw(screen());

        ProbeControl* removed =
            c.removed < 0 ? &stranger : controls[static_cast<size_t>(c.removed)].get();
        w.RemoveControl(removed);

        std::list<Control*> expected;
        for (int i : c.listAfter) expected.push_back(controls[static_cast<size_t>(i)].get());
        EXPECT_EQ(w.GetControls(), expected);
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ(controls[i]->IsFocused(), static_cast<int>(i) == c.focusedAfter) << i;
        if (c.removed >= 0) {
            EXPECT_EQ(removed->GetWindow(), nullptr);
            const int draws = removed->draws;
            w.Draw(screen());
            EXPECT_EQ(removed->draws, draws) << "a removed control is not drawn";
        }
    }
}

TEST_F(LifetimeTest, AControlDeletedWhileListedLeavesItsWindow) {
    Window w(app.get());
    ProbeControl kept(u'K');
    auto doomed = std::make_unique<ProbeControl>(u'D');
    w.AddControl(doomed.get());
    w.AddControl(&kept);
    w.HandleKey(kTab);
    w.HandleKey(kTab);  // focus back on the doomed one
    ASSERT_TRUE(doomed->IsFocused());
    doomed.reset();
    EXPECT_EQ(w.GetControls(), (std::list<Control*>{&kept}));
    EXPECT_TRUE(kept.IsFocused());
    w.Draw(screen());  // no freed control is drawn
    EXPECT_EQ(Grid().Units(0, 0, 1), u"K");
}

TEST_F(LifetimeTest, AControlOutlivingItsWindowForgetsIt) {
    auto w = std::make_unique<Window>(app.get());
    auto control = std::make_unique<ProbeControl>();
    w->AddControl(control.get());
    w->Draw(screen());
    ASSERT_EQ(control->GetWindow(), w.get());
    w.reset();
    EXPECT_EQ(control->GetWindow(), nullptr);
    control.reset();  // and it does not reach back into the deleted window
}

// ---- events whose owner goes away ----

struct Clicker : ProbeControl {
    Event onClick{this};
};

std::vector<char> clickLog;
Clicker* clickerToDelete = nullptr;
void DeletesItsOwner(Component*) {
    clickLog.push_back('d');
    delete clickerToDelete;
}
void LogsAfter(Component* c) {
    clickLog.push_back('a');
    static_cast<Clicker*>(c)->keys.push_back(0);  // would touch the freed owner
}

TEST_F(LifetimeTest, AHandlerDeletingTheOwnerEndsTheRaise) {
    Window w(app.get());
    clickLog.clear();
    clickerToDelete = new Clicker();
    w.AddControl(clickerToDelete);
    clickerToDelete->onClick.AddHandler(LogsAfter);
    clickerToDelete->onClick.AddHandler(DeletesItsOwner);  // runs first
    clickerToDelete->onClick.Raise();
    EXPECT_EQ(clickLog, (std::vector<char>{'d'}));
    EXPECT_TRUE(w.GetControls().empty());
}

TEST_F(LifetimeTest, AnExceptionLeavingANestedRaiseLeavesTheOuterOneAbleToSeeTheOwnerGo) {
    // The inner raise ends by an exception, caught by the outer walk's handler, which then
    // deletes the owner: the outer walk must stop there as it would without the exception.
    Window w(app.get());
    clickLog.clear();
    clickerToDelete = new Clicker();
    w.AddControl(clickerToDelete);
    bool nested = false, caught = false;
    clickerToDelete->onClick.AddHandler(LogsAfter);
    clickerToDelete->onClick.AddHandler([&](Component*) {
        if (nested) throw std::runtime_error("from the inner raise");
        nested = true;
        try {
            clickerToDelete->onClick.Raise();
        } catch (const std::runtime_error&) {
            caught = true;
        }
        delete clickerToDelete;
    });
    clickerToDelete->onClick.Raise();
    EXPECT_TRUE(caught);
    EXPECT_EQ(clickLog, (std::vector<char>{})) << "no handler ran after the owner was deleted";
    EXPECT_TRUE(w.GetControls().empty());
}

TEST_F(LifetimeTest, AnEventWhoseHandlerThrewRaisesAsBeforeAndCanBeDeleted) {
    Window w(app.get());
    clickLog.clear();
    clickerToDelete = new Clicker();
    w.AddControl(clickerToDelete);
    bool throwNow = true;
    clickerToDelete->onClick.AddHandler(DeletesItsOwner);  // runs last
    clickerToDelete->onClick.AddHandler([&](Component*) {
        clickLog.push_back('t');
        if (throwNow) throw std::runtime_error("once");
    });
    EXPECT_THROW(clickerToDelete->onClick.Raise(), std::runtime_error);
    throwNow = false;
    clickerToDelete->onClick.Raise();
    EXPECT_EQ(clickLog, (std::vector<char>{'t', 't', 'd'}));
    EXPECT_TRUE(w.GetControls().empty());
}

TEST_F(LifetimeTest, AnExceptionFromAHandlerClosesEveryWindowAndLeavesTheOutermostShow) {
    struct Case {
        const char* name;
        bool inPostedWork;  // thrown from posted work, else from a key's handler
    };
    const Case cases[] = {{"a key's handler in the window on top", false},
                          {"posted work on the top window's loop", true}};
    Window* a = MakeWindow(0, 0, u'A');
    Window* b = MakeWindow(3, 1, u'B');
    Window* c = MakeWindow(6, 2, u'C');
    On(a, kEnter, [b] { b->Show(); });
    On(b, kEnter, [c] { c->Show(); });
    On(c, kSpace, [] { throw std::runtime_error("from C"); });
    On(a, kEscape, [a] { a->Close(); });
    uint64_t at = VC::Now();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        VC::PressKey(kEnter, at + Tick(1));
        VC::PressKey(kEnter, at + Tick(2));
        if (k.inPostedWork) {
            VC::RunAt(at + Tick(3),
                      [this] { app->Post([] { throw std::runtime_error("from C"); }); });
        } else {
            VC::PressKey(kSpace, at + Tick(3));
        }
        Windows shownBefore;
        VC::RunAt(at + Tick(3) - 1, [&] { shownBefore = app->GetShownWindows(); });
        try {
            a->Show();
            ADD_FAILURE() << "Show returned";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "from C");
        }
        EXPECT_EQ(shownBefore, (Windows{c, b, a}));
        EXPECT_TRUE(app->GetShownWindows().empty());
        EXPECT_FALSE(a->IsVisible() || b->IsVisible() || c->IsVisible());
        EXPECT_FALSE(a->IsFocused() || b->IsFocused() || c->IsFocused());
        at = VC::Now();
    }
    // Usable afterwards: A is shown again, takes keys and closes as always.
    Probe(a).keys.clear();
    VC::PressKey(kEscape, at + Tick(1));
    std::u16string row;
    VC::RunAt(at + Tick(1), [&] { row = VC::RowSlice(1, 0, 6); });
    a->Show();
    EXPECT_EQ(row, u"│A   │");
    EXPECT_EQ(Probe(a).keys, (std::vector<short>{kEscape}));
    EXPECT_TRUE(app->GetShownWindows().empty());
}

// ---- null arguments ----

TEST_F(LifetimeTest, NullArgumentsAreIgnored) {
    Window w(app.get());
    w.SetSize(3, 6);
    w.SetBorderStyle(2);
    w.AddControl(nullptr);
    w.RemoveControl(nullptr);
    EXPECT_TRUE(w.GetControls().empty());
    w.Draw(nullptr);
    w.ComputeBounds(nullptr);
    app->OnVisibilityChanged(nullptr);
    app->AddWindow(nullptr);
    EXPECT_TRUE(app->GetShownWindows().empty() && app->GetHiddenWindows().empty());

    Clicker clicker;
    clicker.onClick.AddHandler(nullptr);
    EXPECT_EQ(clicker.onClick.HandlerCount(), 0u);
    clicker.onClick.Raise();

    VC::RunAt(Tick(1), [&w] { w.Close(); });
    w.Show();  // no control came from the null
    EXPECT_EQ(VC::CharAt(0, 0), u'╔');
}

// ---- Suspend, Resume and Close from another thread ----

// Waits, yielding, until `done` holds; false when it has not within ten seconds.
bool WaitUntil(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(LifetimeTest, SuspendResumeAndCloseFromAnotherThreadWhileTheLoopRuns) {
    Window* w = MakeWindow(0, 0, u'A');
    // Space held for good: every tick the loop handles a key and repaints, reading its flags
    // and the application's lists while the other thread changes them.
    constexpr uint64_t kForever = uint64_t{1} << 40;
    VC::HoldKey(kSpace, 0, kForever);
    auto spacesAfter = [](uint64_t from, uint64_t to) {
        size_t n = 0;
        for (uint64_t t : VC::QueryTimes(kSpace))
            if (from < t && t < to) ++n;
        return n;
    };
    std::thread other;
    uint64_t suspendedAt = 0, resumedAt = 0;
    bool waitsEnded = true;
    VC::RunAt(Tick(1), [&, w] {
        other = std::thread([&, w] {
            w->Suspend();
            suspendedAt = VC::Now();
            waitsEnded &= WaitUntil([&] { return VC::Now() >= suspendedAt + Tick(6); });
            resumedAt = VC::Now();
            w->Resume();
            waitsEnded &= WaitUntil([&] { return spacesAfter(resumedAt, kForever) >= 3; });
            w->Close();
        });
    });
    w->Show();  // returns once the other thread's Close has ended the loop
    other.join();
    ASSERT_TRUE(waitsEnded) << "the loop did not go on ticking";
    EXPECT_EQ(spacesAfter(suspendedAt, resumedAt), 0u) << "suspended: no key polled";
    EXPECT_GE(spacesAfter(resumedAt, kForever), 3u) << "resumed: polling again";
    EXPECT_FALSE(w->IsVisible());
    EXPECT_FALSE(w->IsFocused());
    EXPECT_TRUE(app->GetShownWindows().empty());
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{w}));
}

// A control whose Draw throws while `failing` is set.
class FailingDraw : public ProbeControl {
  public:
    using ProbeControl::ProbeControl;
    void Draw(ScreenBuffer* screen) override {
        if (failing) throw std::runtime_error("draw failed");
        ProbeControl::Draw(screen);
    }
    bool failing = true;
};

TEST_F(LifetimeTest, ADrawThatThrowsInTheFirstPaintLeavesShowWithTheWindowClosed) {
    Window* w = MakeWindow(2, 2, u'A');
    FailingDraw failing(u'F');
    failing.SetPosition(2, 1);
    w->AddControl(&failing);
    EXPECT_THROW(w->Show(), std::runtime_error);
    EXPECT_FALSE(w->IsVisible());
    EXPECT_TRUE(app->GetShownWindows().empty());
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{w}));
    // Shown again once the control draws: a loop runs and takes keys.
    failing.failing = false;
    On(w, kEscape, [w] { w->Close(); });
    VC::PressKey(kEscape, VC::Now() + Tick(1));
    std::u16string row;
    VC::RunAt(VC::Now() + Tick(1), [&] { row = VC::RowSlice(3, 2, 6); });
    w->Show();
    EXPECT_EQ(row, u"│AF  │");
    EXPECT_EQ(Probe(w).keys, (std::vector<short>{kEscape}));
    w->RemoveControl(&failing);
}

}  // namespace
}  // namespace Zavlin::Testing

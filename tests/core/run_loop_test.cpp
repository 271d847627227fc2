// The modal loop on real threads and virtual time: every window shown here runs its loop on a
// thread of its own, and the scripted keys arrive at ticks of the virtual clock.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>

#include <vector>

#include "support/probe_windows.h"

namespace Zavlin::Testing {
namespace {

using VC::Tick;
using Windows = std::list<Window*>;

class RunLoopTest : public ProbeWindowsTest {
  protected:
    // The keys queried at one virtual time, in order.
    std::vector<int> QueriedAt(uint64_t t) {
        std::vector<int> keys;
        for (const auto& q : VC::KeyQueries())
            if (q.timeMs == t) keys.push_back(q.key);
        return keys;
    }
};

// The order of the queries, written out: Tab and the keys that end or edit text, then the arrows.
const std::vector<int> kAllNineKeys = {kTab, kEnter, kSpace, kBackspace, kEscape,
                                       kUp,  kDown,  kLeft,  kRight};

TEST_F(RunLoopTest, FirstQueryComesOneTickAfterShowPainted) {
    Window* w = MakeWindow(2, 2, u'A');
    On(w, kEnter, [w] { w->Close(); });
    VC::PressKey(kEnter, Tick(2));
    int writesAtFirstTick = -1;
    VC::RunAt(Tick(1), [&] { writesAtFirstTick = VC::WriteCount(); });
    w->Show();
    EXPECT_EQ(writesAtFirstTick, 1) << "Show paints before the loop starts";
    EXPECT_EQ(VC::QueryTimes().front(), Tick(1));
    EXPECT_EQ(QueriedAt(Tick(1)), kAllNineKeys) << "no key: all nine are queried";
    EXPECT_EQ(QueriedAt(Tick(2)), (std::vector<int>{kTab, kEnter})) << "Enter wins, the rest wait";
    EXPECT_EQ(VC::Now(), Tick(2)) << "after Close the loop ends without another sleep";
    EXPECT_FALSE(w->IsVisible());
    EXPECT_EQ(app->GetHiddenWindows().front(), w);
}

TEST_F(RunLoopTest, TabAndEnterTogetherAreHandledOneAfterTheOtherWithoutWaitingForATick) {
    Window* w = MakeWindow(2, 2, u'A');
    ProbeControl second(u'B');
    w->AddControl(&second);
    second.onKey = [w](short k) {
        if (k == kEnter) w->Close();
    };
    VC::PressKey(kTab, Tick(1));
    VC::PressKey(kEnter, Tick(1));
    w->Show();
    // One key per poll: Tab, and the keys after it are not queried; the Enter waiting makes the
    // next sleep return at once, and the next poll finds it.
    EXPECT_EQ(QueriedAt(Tick(1)), (std::vector<int>{kTab, kTab, kEnter}));
    EXPECT_EQ(second.keys, (std::vector<short>{kEnter}));
    EXPECT_TRUE(Probe(w).keys.empty());
    EXPECT_EQ(VC::Now(), Tick(1));
}

TEST_F(RunLoopTest, KeysAreHandledInTheOrderTheyWerePressedWhateverThePollOrder) {
    Window* w = MakeWindow(2, 2, u'A');
    On(w, kEnter, [w] { w->Close(); });
    VC::PressKey(kDown, 40);
    VC::PressKey(kEnter, 40);
    w->Show();
    EXPECT_EQ(Probe(w).keys, (std::vector<short>{kDown, kEnter}));
    EXPECT_EQ(VC::Now(), 40u) << "the presses woke the loop at once";
}

TEST_F(RunLoopTest, AHeldKeyIsHandledOncePerTickAndAgainByTheWindowItOpens) {
    Window* a = MakeWindow(0, 0, u'A');
    Window* b = MakeWindow(10, 5, u'B');
    On(a, kEnter, [b] { b->Show(); });
    On(b, kEnter, [b] { b->Close(); });
    On(a, kEscape, [a] { a->Close(); });
    VC::HoldKey(kEnter, 100, 400);  // down at ticks 1 and 2
    VC::PressKey(kEscape, Tick(4));
    a->Show();
    EXPECT_EQ(Probe(a).keys, (std::vector<short>{kEnter, kEscape}));
    EXPECT_EQ(Probe(b).keys, (std::vector<short>{kEnter})) << "B's first tick still saw it held";
}

TEST_F(RunLoopTest, AKeyHeldWhileAnotherWaitsIsHandledOncePerTickUntilReleased) {
    // Space comes before Escape in the poll order: each poll ends at the held Space and the
    // Escape press waits. The loop goes on ticking (it used to wake at once from every Sleep
    // for the waiting press, in a loop at one virtual moment that never ended).
    Window* w = MakeWindow(0, 0, u'A');
    On(w, kEscape, [w] { w->Close(); });
    VC::HoldKey(kSpace, 100, Tick(4));
    VC::PressKey(kEscape, Tick(2));
    w->Show();
    EXPECT_EQ(Probe(w).keys, (std::vector<short>{kSpace, kSpace, kSpace, kEscape}));
    EXPECT_EQ(VC::Now(), Tick(4)) << "Escape at the first tick after the release";
}

TEST_F(RunLoopTest, NestedWindowBlocksTheOneBelowUntilClosed) {
    Window* a = MakeWindow(0, 0, u'A');
    Window* b = MakeWindow(3, 1, u'B');
    Windows shownWhileB, shownAfterB, hiddenAfterB;
    bool aActiveWhileB = true, bActiveWhileB = false, aActiveAfterB = false;
    std::u16string screenWhileB;
    On(a, kEnter, [&] {
        b->Show();
        shownAfterB = app->GetShownWindows();
        hiddenAfterB = app->GetHiddenWindows();
        aActiveAfterB = a->IsFocused();
    });
    On(b, kEnter, [&] {
        shownWhileB = app->GetShownWindows();
        aActiveWhileB = a->IsFocused();
        bActiveWhileB = b->IsFocused();
        b->Close();
    });
    On(a, kEscape, [a] { a->Close(); });
    VC::PressKey(kEnter, Tick(1));   // A opens B; B paints at once
    VC::PressKey(kEnter, Tick(3));   // B closes; A finishes its tick with a repaint
    VC::PressKey(kEscape, Tick(4));  // A closes
    int writesBeforeBCloses = 0;
    VC::RunAt(Tick(2), [&] { screenWhileB = VC::RowSlice(1, 0, 6); });
    VC::RunAt(Tick(3), [&] { writesBeforeBCloses = VC::WriteCount(); });
    a->Show();

    EXPECT_EQ(shownWhileB, (Windows{b, a}));
    EXPECT_TRUE(bActiveWhileB);
    EXPECT_FALSE(aActiveWhileB);
    EXPECT_EQ(screenWhileB, u"│A ┌──") << "B lies over A";
    EXPECT_EQ(shownAfterB, (Windows{a}));
    EXPECT_EQ(hiddenAfterB.front(), b);
    EXPECT_TRUE(aActiveAfterB);
    // B's last tick repaints (A alone now), then A's interrupted tick repaints once more.
    EXPECT_EQ(VC::WriteCount(), writesBeforeBCloses + 2);
    // While B was shown only one loop polled: one query series per tick.
    EXPECT_EQ(QueriedAt(Tick(2)), kAllNineKeys);
    EXPECT_EQ(QueriedAt(Tick(3)), (std::vector<int>{kTab, kEnter}));
    EXPECT_EQ(QueriedAt(Tick(4)), (std::vector<int>{kTab, kEnter, kSpace, kBackspace, kEscape}))
        << "A resumed its ticks";
}

TEST_F(RunLoopTest, CloseAllWindowsUnwindsEveryLoopToTheFirstShow) {
    Window* w1 = MakeWindow(0, 0, u'1');
    Window* w2 = MakeWindow(2, 2, u'2');
    Window* w3 = MakeWindow(4, 4, u'3');
    On(w1, kEnter, [w2] { w2->Show(); });
    On(w2, kEnter, [w3] { w3->Show(); });
    On(w3, kEnter, [this] { app->CloseAllWindows(); });
    for (uint64_t t = 1; t <= 3; ++t) VC::PressKey(kEnter, Tick(t));
    w1->Show();
    EXPECT_TRUE(app->GetShownWindows().empty());
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{w1, w2, w3}));
    for (Window* w : {w1, w2, w3}) {
        EXPECT_FALSE(w->IsVisible());
        EXPECT_FALSE(w->IsFocused());
    }
    EXPECT_EQ(VC::Now(), Tick(3)) << "every loop ended within the tick that closed them";
}

TEST_F(RunLoopTest, AWindowShownAgainGetsTheFocusBackWhereItWas) {
    Window* w = MakeWindow(0, 0, u'A');
    ProbeControl second(u'B'), third(u'C');
    w->AddControl(&second);
    w->AddControl(&third);
    second.onKey = [w](short k) {
        if (k == kEscape || k == kEnter) w->Close();
    };
    VC::PressKey(kTab, Tick(1));
    VC::PressKey(kEscape, Tick(2));
    w->Show();
    ASSERT_TRUE(second.IsFocused());
    VC::PressKey(kEnter, Tick(4));  // shown again at tick 2: polls from tick 3 on
    w->Show();
    EXPECT_EQ(second.keys, (std::vector<short>{kEscape, kEnter}));
    EXPECT_TRUE(second.IsFocused());
    EXPECT_FALSE(Probe(w).IsFocused() || third.IsFocused());
    EXPECT_EQ(w->GetControls().front(), &second);
}

TEST_F(RunLoopTest, ASuspendedWindowNeitherPollsNorRepaints) {
    Window* w = MakeWindow(0, 0, u'A');
    On(w, kEnter, [w] { w->Close(); });
    VC::RunAt(10, [w] { w->Suspend(); });
    VC::RunAt(Tick(2), [this] { screen()->WriteCell(70, 20, 0x4F, u'!'); });  // dirty, unseen
    VC::PressKey(kEnter, Tick(3));
    int writesWhileSuspended = -1;
    VC::RunAt(Tick(5), [&, w] {
        writesWhileSuspended = VC::WriteCount();
        w->Resume();
    });
    w->Show();
    EXPECT_EQ(writesWhileSuspended, 1) << "only the paint of Show";
    for (uint64_t t = 1; t <= 4; ++t) EXPECT_TRUE(QueriedAt(Tick(t)).empty()) << "tick " << t;
    EXPECT_EQ(QueriedAt(Tick(5)), (std::vector<int>{kTab, kEnter})) << "the press waited";
    EXPECT_EQ(VC::Now(), Tick(5));
}

TEST_F(RunLoopTest, AnInactiveWindowPollsOnlyWhenTheScreenIsDirty) {
    Window* w = MakeWindow(0, 0, u'A');
    On(w, kEscape, [w] { w->Close(); });
    VC::RunAt(10, [w] { w->SetFocused(false); });
    VC::RunAt(Tick(3), [this] { screen()->WriteCell(70, 20, 0x4F, u'!'); });
    VC::PressKey(kEscape, Tick(5));
    VC::RunAt(Tick(5), [this] { screen()->WriteCell(70, 20, 0x4F, u'!'); });
    w->Show();
    EXPECT_TRUE(QueriedAt(Tick(1)).empty());
    EXPECT_TRUE(QueriedAt(Tick(2)).empty());
    EXPECT_EQ(QueriedAt(Tick(3)), kAllNineKeys) << "dirty: it polls, then repaints";
    EXPECT_TRUE(QueriedAt(Tick(4)).empty()) << "the repaint cleaned the screen";
    EXPECT_EQ(QueriedAt(Tick(5)), (std::vector<int>{kTab, kEnter, kSpace, kBackspace, kEscape}));
    EXPECT_EQ(VC::WriteCount(), 3);
}

TEST_F(RunLoopTest, AWindowWithoutControlsShowsAndCloses) {
    Window w(app.get());
    w.SetSize(3, 10);
    w.SetBorderStyle(2);
    VC::RunAt(Tick(2), [&w] { w.Close(); });
    w.Show();
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(VC::CharAt(0, 0), u'╔');
    EXPECT_EQ(VC::Now(), Tick(2));
}

TEST_F(RunLoopTest, ShowOfAShownWindowAndCloseOfAHiddenOneChangeNothing) {
    Window* w = MakeWindow(0, 0, u'A');
    Window* other = MakeWindow(5, 5, u'B');
    Windows shownAfterSecondShow;
    On(w, kEnter, [&, w, other] {
        w->Show();  // returns at once: no second loop
        other->Close();
        shownAfterSecondShow = app->GetShownWindows();
        w->Close();
    });
    VC::PressKey(kEnter, Tick(1));
    w->Show();
    EXPECT_EQ(shownAfterSecondShow, (Windows{w}));
    EXPECT_EQ(app->GetHiddenWindows(), (Windows{w, other}));
    EXPECT_EQ(VC::Now(), Tick(1));
}

TEST_F(RunLoopTest, AWindowWithoutApplicationEndsItsLoopAtTheFirstTick) {
    VC::Reset();
    Window w(nullptr);
    ProbeControl c;
    w.AddControl(&c);
    w.Show();
    EXPECT_FALSE(w.IsVisible());
    EXPECT_TRUE(c.IsFocused());
    EXPECT_EQ(VC::Now(), Tick(1));
    EXPECT_TRUE(VC::KeyQueries().empty());
}

}  // namespace
}  // namespace Zavlin::Testing

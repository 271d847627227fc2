#include <gtest/gtest.h>
#include <zavlin/components/event.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/label.h>

#include <functional>
#include <string>
#include <vector>

#include "support/console_fixture.h"
#include "support/probe_control.h"

namespace Zavlin::Testing {
namespace {

using ComponentTest = ConsoleTest;

// A new control is visible and unfocused, without a window: it paints from the screen's corner
// in white on dark grey, and in red on yellow once it has the focus.
TEST_F(ComponentTest, ANewControlPaintsInTheControlColourAndFocusedInTheFocusColour) {
    Controls::Label label(u"Ahoj");
    label.Draw(screen());
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(0, 0, u"Ahoj", 0x8F)));
    label.SetFocused(true);
    screen()->Clear();
    label.Draw(screen());
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(0, 0, u"Ahoj", 0xEC)));
}

// The geometry getters hand out the fields themselves: writing through them moves and resizes
// what is drawn next.
TEST_F(ComponentTest, GeometrySetByTheSettersOrThroughTheGettersIsWhereTheControlPaints) {
    Controls::Button button(u"OK");
    button.SetPosition(3, 7);
    button.SetSize(1, 20);
    button.Draw(screen());
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(3, 7, Blanks(9) + u"OK" + Blanks(9), 0x8F)));
    button.GetX() = 5;
    button.GetY() = 2;
    button.GetWidth() = 9;
    screen()->Clear();
    button.Draw(screen());
    EXPECT_TRUE(SameScreen(Grid(), Blank().Text(5, 2, u"   OK    ", 0x8F)));
}

struct ColourCase {
    const char* name;
    uint16_t background, foreground;
    bool focused;
    std::vector<TextRun> painted;
};

// SetColor and SetFocusColor with two values add them and keep the low 16 bits.
TEST_F(ComponentTest, TwoPartColoursAreTheSumOfBackgroundAndForeground) {
    const ColourCase cases[] = {
        {"black background", 0, 14, false, {{0, 0, u"Ahoj", 0x0E}}},
        {"144 + 15", 144, 15, false, {{0, 0, u"Ahoj", 0x9F}}},
        {"0xC0 + 0x0F", 0xC0, 0x0F, false, {{0, 0, u"Ahoj", 0xCF}}},
        {"focus colour 0xC0 + 0x0F", 0xC0, 0x0F, true, {{0, 0, u"Ahoj", 0xCF}}},
        {"the sum wraps at 16 bits", 0xFFFF, 2, false, {{0, 0, u"Ahoj", 0x01}}},
        {"focus colour wraps too", 0xFFFF, 2, true, {{0, 0, u"Ahoj", 0x01}}},
    };
    ExpectPaints(screen(), cases, [&](const ColourCase& c) {
        Controls::Label label(u"Ahoj");
        // The other colour stays at its default, so the painted one shows which was set.
        if (c.focused)
            label.SetFocusColor(c.background, c.foreground);
        else
            label.SetColor(c.background, c.foreground);
        label.SetFocused(c.focused);
        label.Draw(screen());
    });
}

// Handlers record into a shared log: which handler ran, with which component.
std::vector<std::pair<char, Component*>> eventLog;
void HandlerA(Component* c) { eventLog.push_back({'a', c}); }
void HandlerB(Component* c) { eventLog.push_back({'b', c}); }

class EventTest : public ::testing::Test {
  protected:
    void SetUp() override { eventLog.clear(); }
    ProbeControl owner;
    Event event{&owner};
};

TEST_F(EventTest, LastAddedRunsFirstWithTheOwner) {
    event.AddHandler(HandlerA);
    event.AddHandler(HandlerB);
    event.Raise();
    ASSERT_EQ(eventLog.size(), 2u);
    EXPECT_EQ(eventLog[0], std::make_pair('b', static_cast<Component*>(&owner)));
    EXPECT_EQ(eventLog[1], std::make_pair('a', static_cast<Component*>(&owner)));
}

TEST_F(EventTest, DuplicatesRunTwiceAndOneRemoveTakesThemAll) {
    event.AddHandler(HandlerA);
    event.AddHandler(HandlerA);
    EXPECT_EQ(event.HandlerCount(), 2u);
    event.Raise();
    EXPECT_EQ(eventLog.size(), 2u);
    event.RemoveHandler(HandlerA);
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST_F(EventTest, RemovingAnUnknownHandlerKeepsOrderAndEmptyRaiseDoesNothing) {
    event.Raise();
    EXPECT_TRUE(eventLog.empty());
    event.AddHandler(HandlerA);
    event.AddHandler(HandlerB);
    event.AddHandler(HandlerA);
    event.RemoveHandler(HandlerB);
    event.RemoveHandler(HandlerB);
    EXPECT_EQ(event.HandlerCount(), 2u);
    event.AddHandler(HandlerB);
    event.RemoveHandler(HandlerA);
    event.Raise();
    ASSERT_EQ(eventLog.size(), 1u);
    EXPECT_EQ(eventLog[0].first, 'b');
}

Event* selfEditing = nullptr;
void RemovesItself(Component* c) {
    eventLog.push_back({'r', c});
    selfEditing->RemoveHandler(RemovesItself);
    selfEditing->AddHandler(HandlerA);
}

TEST_F(EventTest, AHandlerMayChangeTheListItIsRaisedFrom) {
    selfEditing = &event;
    event.AddHandler(HandlerB);
    event.AddHandler(RemovesItself);
    event.Raise();  // runs the handlers as they stood: r, then b
    ASSERT_EQ(eventLog.size(), 2u);
    EXPECT_EQ(eventLog[0].first, 'r');
    EXPECT_EQ(eventLog[1].first, 'b');
    EXPECT_EQ(event.HandlerCount(), 2u);
}

// Handlers that carry state: a capturing lambda keeps its captures, and the very object stored
// is the one called on every raise (a mutable counter goes on counting).
TEST_F(EventTest, CapturingHandlersKeepTheirStateAcrossRaises) {
    std::vector<Component*> seen;
    int calls = 0;
    event.AddHandler([&seen](Component* c) { seen.push_back(c); });
    event.AddHandler([&calls, count = 0](Component*) mutable { calls = ++count; });
    event.Raise();
    event.Raise();
    event.Raise();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(seen, std::vector<Component*>(3, &owner));
    EXPECT_EQ(event.HandlerCount(), 2u);
}

// Plain functions, capturing lambdas and function objects share one order: last added first.
TEST_F(EventTest, PlainAndCapturingHandlersRunLastAddedFirst) {
    struct Recorder {
        char name;
        void operator()(Component* c) const { eventLog.push_back({name, c}); }
    };
    const char x = 'x';
    event.AddHandler(HandlerA);
    event.AddHandler([x](Component* c) { eventLog.push_back({x, c}); });
    event.AddHandler(Recorder{'r'});
    event.AddHandler(HandlerB);
    event.AddHandler([](Component* c) { eventLog.push_back({'n', c}); });  // no captures
    event.Raise();
    std::string order;
    for (const auto& [name, component] : eventLog) {
        order.push_back(name);
        EXPECT_EQ(component, &owner);
    }
    EXPECT_EQ(order, "nbrxa");
}

TEST_F(EventTest, ATokenRemovesExactlyItsOwnSubscription) {
    std::string ran;
    const HandlerToken first = event.AddHandler([&ran](Component*) { ran += '1'; });
    const HandlerToken second = event.AddHandler([&ran](Component*) { ran += '2'; });
    const HandlerToken plain = event.AddHandler(HandlerA);
    EXPECT_TRUE(first && second && plain);
    EXPECT_NE(first, second);
    event.AddHandler(HandlerA);

    event.RemoveHandler(first);
    event.RemoveHandler(first);  // already gone: nothing more happens
    event.RemoveHandler(plain);  // only that one subscription of HandlerA
    EXPECT_EQ(event.HandlerCount(), 2u);
    event.Raise();
    EXPECT_EQ(ran, "2");
    ASSERT_EQ(eventLog.size(), 1u);

    ProbeControl otherOwner;
    Event other{&otherOwner};
    other.RemoveHandler(second);  // a token of another event removes nothing there, nor here
    EXPECT_EQ(event.HandlerCount(), 2u);
    event.RemoveHandler(HandlerToken());
    EXPECT_EQ(event.HandlerCount(), 2u);
}

// A null plain pointer and an empty std::function are not added, so raising never calls them.
TEST_F(EventTest, NullHandlersAreIgnored) {
    EXPECT_FALSE(event.AddHandler(nullptr));
    EXPECT_FALSE(event.AddHandler(static_cast<EventHandler>(nullptr)));
    EXPECT_FALSE(event.AddHandler(std::function<void(Component*)>()));
    EXPECT_EQ(event.HandlerCount(), 0u);
    event.RemoveHandler(static_cast<EventHandler>(nullptr));
    event.Raise();

    Controls::Button button(u"OK");
    button.onClick.AddHandler(nullptr);
    button.HandleKey(kEnter);  // Enter raises onClick
    EXPECT_EQ(button.onClick.HandlerCount(), 0u);
}

// While the event runs, handlers are added and removed by token, a handler removes itself, and
// the walk goes on over the list as it stood: every handler present at the raise runs once,
// and what was added only runs from the next raise on.
TEST_F(EventTest, HandlersChangeTheListWhileItIsRaised) {
    std::string ran;
    HandlerToken self, later, victim;
    victim = event.AddHandler([&ran](Component*) { ran += 'v'; });
    self = event.AddHandler([&](Component*) {
        ran += 's';
        event.RemoveHandler(self);  // the running handler goes; it must still finish safely
        event.RemoveHandler(victim);
        later = event.AddHandler([&ran, text = std::string("later")](Component*) { ran += text; });
    });
    event.Raise();
    EXPECT_EQ(ran, "sv");
    EXPECT_EQ(event.HandlerCount(), 1u);
    ran.clear();
    event.Raise();
    EXPECT_EQ(ran, "later");
    event.RemoveHandler(later);
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST(Ownership, DeletingAWindowKeepsItsControlsAndViceVersa) {
    VC::Reset();
    Application app;
    int deletions = 0;
    auto* control = new ProbeControl(u'*', &deletions);
    auto* window = new Window(&app);
    window->AddControl(control);
    app.AddWindow(window);
    window->Draw(app.GetScreenBuffer());
    EXPECT_EQ(control->GetWindow(), window);
    delete window;
    EXPECT_EQ(deletions, 0);
    EXPECT_TRUE(app.GetHiddenWindows().empty()) << "a destroyed window leaves the lists";
    delete control;
    EXPECT_EQ(deletions, 1);
}

}  // namespace
}  // namespace Zavlin::Testing

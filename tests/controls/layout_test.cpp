// A window laid out by rows, columns and panels: the Tab order follows the layout, the layout
// follows the window's size and its controls' natural sizes, boxes paint behind what they hold,
// and the window's own controls, handlers without arguments and a list's own keys.
#include <gtest/gtest.h>
#include <zavlin/zavlin.h>

#include <memory>
#include <string>
#include <vector>

#include "controls_support.h"

namespace Zavlin::Testing {
namespace {

using namespace Controls;
using VirtualConsole::Tick;
namespace VC = VirtualConsole;

std::string Show(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

// A full-screen window: a title, then a row of two panels (a list on the left, a label on the
// right, 1:2), then a row of buttons.
class LaidOutWindow : public ConsoleTest {
  protected:
    void SetUp() override {
        ConsoleTest::SetUp();
        window = std::make_unique<Window>(app.get());
        window->SetFullScreen(true);
        window->SetBorderStyle(1);
        window->SetColor(0x1F);
        for (const char16_t* item : {u"alpha", u"beta", u"gamma"}) list.AddItem(item);
        left.SetContent(&list);
        right.SetContent(&preview);
        panes.Add(&left, Size::Flex(1)).Add(&right, Size::Flex(2));
        buttons.SetGap(1);
        buttons.Add(&ok).Add(&cancel);
        page.Add(&title).Add(&panes, Size::Flex()).Add(&buttons);
        window->SetLayout(&page);
        app->AddWindow(window.get());
    }
    void Run(uint64_t closeAt) {
        VC::RunAt(closeAt, [this] { window->Close(); });
        window->Show();
    }
    std::vector<std::string> Places() const {
        std::vector<std::string> out;
        for (const Control* c : std::initializer_list<const Control*>{&title, &left, &list, &right,
                                                                      &preview, &ok, &cancel})
            out.push_back(Show(c->GetRect()));
        return out;
    }

    std::unique_ptr<Window> window;
    Label title{u"Files"};
    ListBox list;
    Label preview{u"first line"};
    Panel left{u"Left"};
    Panel right{"Right"};
    Button ok{u"OK"};
    Button cancel{u"Cancel"};
    Zavlin::Row panes, buttons;
    Zavlin::Column page;
};

TEST_F(LaidOutWindow, TheWindowListsTheLayoutsControlsInItsOrderAndTabFollowsIt) {
    std::vector<const Control*> listed(window->GetControls().begin(), window->GetControls().end());
    EXPECT_EQ(listed,
              (std::vector<const Control*>{&title, &left, &list, &right, &preview, &ok, &cancel}));
    std::vector<const Control*> focus;
    for (int i = 1; i <= 4; ++i) {
        VC::PressKey(kTab, Tick(static_cast<uint64_t>(i)));
        VC::RunAt(Tick(static_cast<uint64_t>(i)) + 1,
                  [&] { focus.push_back(window->GetControls().front()); });
    }
    Run(Tick(5));
    EXPECT_EQ(focus, (std::vector<const Control*>{&ok, &cancel, &list, &ok}))
        << "labels and panels are passed over";
}

TEST_F(LaidOutWindow, TheLayoutFollowsTheScreensSizeAndANewText) {
    std::vector<std::string> at80, at40, atLongerTitle;
    VC::RunAt(Tick(1), [&] { at80 = Places(); });
    VC::Resize(40, 12, Tick(2));
    VC::RunAt(Tick(3), [&] {
        at40 = Places();
        title.SetText(u"Files in a longer title");
        ok.SetText(u"Open all");
        window->Repaint();
        atLongerTitle = Places();
    });
    Run(Tick(4));
    // 80 x 25: the interior is 78 x 23 from (1, 1); the panes get 21 rows, split 26:52.
    // A panel's one control takes its whole interior; a button its caption and margins.
    EXPECT_EQ(at80, (std::vector<std::string>{"1,1 78x1", "1,2 26x21", "2,3 24x19", "27,2 52x21",
                                              "28,3 50x19", "1,23 8x1", "10,23 10x1"}));
    // 40 x 12: 38 columns split 13:25 (the cell left over to the first), 8 rows for the panes.
    EXPECT_EQ(at40, (std::vector<std::string>{"1,1 38x1", "1,2 13x8", "2,3 11x6", "14,2 25x8",
                                              "15,3 23x6", "1,10 8x1", "10,10 10x1"}));
    EXPECT_EQ(atLongerTitle[5], "1,10 12x1") << "a button's new caption is laid out again";
    EXPECT_EQ(atLongerTitle[6], "14,10 10x1");
}

TEST_F(LaidOutWindow, APanelIsDrawnBehindWhatItHoldsWhateverHasTheFocus) {
    std::u16string withListFocused, afterTab, frameWhileInside, frameAfterTab;
    VC::RunAt(Tick(1), [&] {
        withListFocused = VC::ShownRow(3, 2, 6);
        frameWhileInside = std::u16string(1, VC::CharAt(1, 2)) + u" " +
                           std::u16string(1, static_cast<char16_t>(VC::AttributeAt(1, 2)));
    });
    VC::PressKey(kTab, Tick(2));
    VC::RunAt(Tick(3), [&] {
        afterTab = VC::ShownRow(3, 2, 6);
        frameAfterTab = std::u16string(1, VC::CharAt(1, 2)) + u" " +
                        std::u16string(1, static_cast<char16_t>(VC::AttributeAt(1, 2)));
    });
    Run(Tick(4));
    EXPECT_EQ(withListFocused, u"alpha ");
    EXPECT_EQ(afterTab, u"alpha ") << "the list is not blanked by its panel's interior";
    EXPECT_EQ(VC::ShownRow(2, 1, 9), u"┌─ Left ─");
    EXPECT_EQ(frameWhileInside, std::u16string(u"┌ ") + char16_t{0xEC}) << "the focus colour";
    EXPECT_EQ(frameAfterTab, std::u16string(u"┌ ") + char16_t{0x1F}) << "the window's colour";
}

TEST_F(LaidOutWindow, AClickLandsOnTheControlWhereTheLayoutPutItAndATinyScreenBreaksNothing) {
    int clicks = 0;
    cancel.onClick.AddHandler([&clicks] { ++clicks; });  // a handler without arguments
    VC::Click(11, 23, Tick(1));                          // Cancel at (10, 23) on 80 x 25
    VC::Resize(1, 1, Tick(2));
    VC::Resize(80, 25, Tick(3));
    std::vector<std::string> restored;
    VC::RunAt(Tick(4), [&] { restored = Places(); });
    Run(Tick(5));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(restored[1], "1,2 26x21") << "growing back restores the layout";
    EXPECT_EQ(VC::ShownRow(2, 1, 9), u"┌─ Left ─");
}

TEST_F(ConsoleTest, ABorderedLayoutBoxAroundAListNoLongerBlanksItWhenTheFocusMoves) {
    Window window(app.get());
    window.SetPosition(0, 0);
    window.SetSize(10, 30);
    window.SetBorderStyle(1);
    ListBox list;
    list.AddItem(u"one");
    list.SetPosition(3, 3);
    list.SetSize(3, 10);
    Layout box;  // placed by hand around the list, added after it
    box.SetPosition(2, 2);
    box.SetSize(5, 12);
    box.SetBorderStyle(1);
    Button ok(u"OK");
    ok.SetPosition(3, 8);
    window.AddControl(&list);
    window.AddControl(&ok);
    window.AddControl(&box);
    app->AddWindow(&window);
    std::u16string before, after;
    VC::RunAt(Tick(1), [&] { before = VC::ShownRow(3, 3, 3); });
    VC::PressKey(kTab, Tick(2));
    VC::RunAt(Tick(3), [&] { after = VC::ShownRow(3, 3, 3); });
    VC::RunAt(Tick(4), [&window] { window.Close(); });
    window.Show();
    EXPECT_EQ(before, u"one");
    EXPECT_EQ(after, u"one") << "the box is drawn first, whatever the focus";
}

TEST_F(ConsoleTest, ALaidOutLabelFillsItsSlotAndOnePlacedByHandOnlyItsText) {
    Window window(*app);  // registered by the constructor
    window.SetFullScreen(true);
    window.SetBorderStyle(0);
    window.SetColor(0x1F);
    Label hand(u"hand"), cut(u"Too long for it"), status(u"status");
    hand.SetColor(0x2E);
    cut.SetColor(0x3E);
    status.SetColor(0x4E);
    hand.SetPosition(0, 0);
    Zavlin::Row line{{&cut, Size::Fixed(5)}, {&status, Size::Flex()}};
    Button ok(u"OK");  // has the focus, so that no label is drawn focused
    Zavlin::Column page{&line, &ok};
    page.SetPadding(1, 0, 0, 0);
    window.AddControl(&hand);
    window.SetLayout(&page);
    std::u16string top, laidOut;
    std::vector<uint16_t> colors;
    VC::RunAt(Tick(1), [&] {
        top = VC::ShownRow(0, 0, 6);
        laidOut = VC::ShownRow(1, 0, 12);
        for (const auto& [x, y] : {std::pair{3, 0}, {4, 0}, {4, 1}, {5, 1}, {79, 1}})
            colors.push_back(VC::AttributeAt(x, y));
        window.Close();
    });
    window.Show();
    EXPECT_EQ(top, u"hand  ");
    EXPECT_EQ(laidOut, u"Too lstatus ") << "cut at its five columns";
    EXPECT_EQ(colors, (std::vector<uint16_t>{0x2E, 0x1F, 0x3E, 0x4E, 0x4E}))
        << "by hand: its text only; laid out: its whole slot";
}

TEST_F(ConsoleTest, AWindowSizedByItsLayoutFitsAFormAndFollowsIt) {
    Window window(*app);
    window.SetCentered(true);
    window.SetSizeFromLayout(true);
    window.SetBorderStyle(1);
    int clicks = 0;
    Button ok(u"OK", [&clicks] { ++clicks; }), cancel(u"Cancel");
    Form form{{u"Name:", &ok}, {u"Protocol:", &cancel}};
    form.SetPadding(1);
    window.SetColor(0x1E);
    window.SetLayout(&form);
    std::vector<std::string> places;
    const auto note = [&] {
        places.push_back(Show(window.GetBounds()));
        places.push_back(Show(ok.GetRect()));
    };
    VC::PressKey(kEnter, Tick(1));  // the labels take no focus: OK has it
    uint16_t labelColor = 0;
    VC::RunAt(Tick(2), [&] {
        labelColor = VC::AttributeAt(29, 11);  // "Name:"
        note();
        cancel.SetText(u"Cancel all");
        window.Repaint();
        note();
    });
    VC::Resize(20, 5, Tick(3));
    VC::RunAt(Tick(4), [&] {
        note();
        window.Close();
    });
    window.Show();
    EXPECT_EQ(clicks, 1);
    // The labels' column is "Protocol:" and a gap of 2 wide; the fields start after it. On a
    // screen too small the window is cut to it, and so is OK at the interior's edge.
    EXPECT_EQ(places, (std::vector<std::string>{"27,9 25x6", "13,2 8x1", "25,9 29x6", "13,2 8x1",
                                                "0,0 20x5", "13,2 5x1"}));
    EXPECT_EQ(form.GetLabelWidth(), 9u);
    EXPECT_EQ(labelColor, 0x1E) << "the labels lie on the window's colour";
}

TEST_F(ConsoleTest, AWindowsOwnControlsGoWithIt) {
    struct Counted : Label {
        explicit Counted(int& n) : Label(u"x"), count(n) {}
        ~Counted() override { ++count; }
        int& count;
    };
    int destroyed = 0;
    {
        Window window(app.get());
        Counted& a = window.Add<Counted>(destroyed);
        window.Add<Counted>(destroyed);
        EXPECT_EQ(window.GetControls().front(), &a);
        EXPECT_EQ(window.GetControls().size(), 2u);
    }
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ConsoleTest, AListsOwnKeysComeFirstAndAShorterListKeepsItsSelectionInView) {
    Window window(app.get());
    window.SetFullScreen(true);
    ListBox& list = window.Add<ListBox>();
    for (int i = 0; i < 20; ++i) list.AddItem(u"item " + Utf16(std::to_string(i)));
    list.SetPosition(1, 1);
    list.SetSize(10, 12);
    std::vector<int> ticked;
    list.onKey.AddHandler([&] {
        if (list.onKey.GetKey().Is(kSpace)) {
            ticked.push_back(static_cast<int>(list.GetSelectedIndex()));
            list.onKey.MarkHandled();
        }
    });
    app->AddWindow(&window);
    for (int i = 0; i < 8; ++i) VC::PressKey(kDown, Tick(1) + static_cast<uint64_t>(i));
    VC::PressKey(kSpace, Tick(2));
    std::u16string lastRow;
    VC::RunAt(Tick(3), [&] {
        list.SetSize(4, 12);
        window.Repaint();
    });
    VC::RunAt(Tick(4), [&] { lastRow = VC::ShownRow(4, 1, 6); });
    VC::RunAt(Tick(5), [&window] { window.Close(); });
    window.Show();
    EXPECT_EQ(ticked, (std::vector<int>{8}));
    EXPECT_EQ(lastRow, u"item 8") << "four rows high, the selection on the last of them";
}

TEST_F(ConsoleTest, LaidOutLabelsBarsPanelsAndListsTakeTheWindowsColourUntilTheirOwnIsSet) {
    Window window(*app);
    window.SetFullScreen(true);
    window.SetBorderStyle(0);
    window.SetColor(0x1F);
    Label plain(u"plain"), own(u"own"), hand(u"hand");
    own.SetColor(0x4E);
    hand.SetPosition(0, 20);
    ProgressBar bar;
    ListBox list;
    list.AddItem(u"first");  // selected
    list.AddItem(u"second");
    Panel panel(u"Panel", &list);
    Button ok(u"OK");  // the focus, so that no label is drawn focused
    Zavlin::Column page{&plain, &own, &bar, &panel, &ok};
    window.AddControl(&ok);
    window.AddControl(&hand);
    window.SetLayout(&page);
    std::vector<uint16_t> colors;
    const auto note = [&] {
        // plain, own, the bar's empty part, the panel's frame, the list's second row, by hand
        for (const auto& [x, y] : {std::pair{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 5}, {0, 20}})
            colors.push_back(VC::AttributeAt(x, y));
    };
    VC::RunAt(Tick(1), [&] {
        note();
        window.SetColor(0x2F);
        window.Repaint();
    });
    VC::RunAt(Tick(2), [&] {
        note();
        window.Close();
    });
    window.Show();
    EXPECT_EQ(colors, (std::vector<uint16_t>{0x1F, 0x4E, 0x1F, 0x1F, 0x1F, 0x8F, 0x2F, 0x4E, 0x2F,
                                             0x2F, 0x2F, 0x8F}))
        << "laid out: the window's colour, as it changes; its own once set; by hand: as before";
}

TEST_F(ConsoleTest, ADialogIsCentredFitsItsLayoutAndEscapeClosesItOnceNoMenuIsOpen) {
    Window dialog(*app, WindowKind::Dialog);
    MenuBar bar;
    bar.AddMenu(u"File", {{u"Quit", [] {}}});
    Button ok(u"OK");
    Zavlin::Column page{&ok};
    dialog.AddControl(&bar);
    dialog.SetLayout(&page);
    VC::PressKey(kEnter, Tick(1));   // the bar has the focus: opens File
    VC::PressKey(kEscape, Tick(2));  // closes the menu, not the dialog
    std::string bounds;
    bool shownAfterMenu = false;
    VC::RunAt(Tick(3), [&] {
        shownAfterMenu = dialog.IsVisible();
        bounds = Show(dialog.GetBounds());
    });
    VC::PressKey(kEscape, Tick(4));
    VC::RunAt(Tick(6), [&] { dialog.Close(); });  // only when Escape did not close it
    const uint64_t shownAt = VC::Now();
    dialog.Show();
    EXPECT_TRUE(shownAfterMenu);
    EXPECT_EQ(bounds, "35,11 10x3") << "centred on 80x25: its layout and a double frame";
    EXPECT_LT(VC::Now() - shownAt, Tick(6)) << "the second Escape closed it";
    EXPECT_EQ(dialog.GetColor(), Attribute(Colors::kBlack, Colors::kGray));

    Window main(*app, WindowKind::Main);
    VC::RunAt(VC::Now() + Tick(1), [&] {
        bounds = Show(main.GetBounds());
        main.Close();
    });
    main.Show();
    EXPECT_EQ(bounds, "0,0 80x25");
    EXPECT_EQ(main.GetColor(), Attribute(Colors::kWhite, Colors::kBlue));
}

TEST_F(ConsoleTest, AListsItemKeysGetTheSelectedIndexAndAnEmptyListRunsNothing) {
    Window window(*app);
    window.SetFullScreen(true);
    ListBox list, empty;
    for (const char16_t* item : {u"a", u"b", u"c"}) list.AddItem(item);
    list.SetPosition(1, 1);
    list.SetSize(3, 10);
    empty.SetPosition(1, 5);
    empty.SetSize(3, 10);
    std::vector<std::string> ran;
    list.OnItemKey(Console::kVkDelete,
                   [&](size_t i) { ran.push_back("list " + std::to_string(i)); });
    list.OnItemKey(kSpace, [&](size_t i) { ran.push_back("space " + std::to_string(i)); });
    empty.OnItemKey(Console::kVkDelete,
                    [&](size_t i) { ran.push_back("empty " + std::to_string(i)); });
    window.AddControl(&list);
    window.AddControl(&empty);
    VC::PressKey(kDown, Tick(1));
    VC::PressKey(Console::kVkDelete, Tick(2));
    VC::PressKey(kSpace, Tick(3));
    VC::PressKey(kTab, Tick(4));
    VC::PressKey(Console::kVkDelete, Tick(5));
    int64_t selected = -2;
    VC::RunAt(Tick(6), [&] {
        selected = list.GetSelectedIndex();
        window.Close();
    });
    window.Show();
    EXPECT_EQ(ran, (std::vector<std::string>{"list 1", "space 1"}));
    EXPECT_EQ(selected, 1) << "Space did not move the selection";
}

TEST_F(ConsoleTest, AMenuMadeFromChoicesRunsTheChosenOneOnceTheMenusHaveClosed) {
    Window window(*app);
    window.SetFullScreen(true);
    MenuBar bar;
    std::vector<std::string> ran;
    bool menuOpen = true;
    bar.AddMenu(u"Edit", {{u"Undo", [&] { ran.push_back("undo"); }},
                          {u"Redo", [&] {
                               ran.push_back("redo");
                               menuOpen = VC::ShownRow(2, 1, 4) == u"Redo";
                           }}});
    window.AddControl(&bar);
    VC::PressKey(kEnter, Tick(1));  // the bar has the focus: opens Edit
    VC::PressKey(kDown, Tick(2));
    VC::PressKey(kEnter, Tick(3));
    VC::RunAt(Tick(4), [&] { window.Close(); });
    window.Show();
    EXPECT_EQ(ran, (std::vector<std::string>{"redo"}));
    EXPECT_FALSE(menuOpen);
}

}  // namespace
}  // namespace Zavlin::Testing

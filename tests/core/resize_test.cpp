// A new console size while windows are shown: the grid takes it and the screen is repainted at
// once, full-screen windows filling it, centred ones (the message box too) centred again,
// positioned ones left where they are; sizes down to nothing, back again, and far too large.
#include <gtest/gtest.h>
#include <zavlin/components/window.h>
#include <zavlin/controls/button.h>
#include <zavlin/controls/menu.h>
#include <zavlin/controls/menu_bar.h>
#include <zavlin/controls/menu_item.h>
#include <zavlin/dialogs/message_box.h>
#include <zavlin/screen/screen_buffer.h>

#include <string>
#include <vector>

#include "support/console_fixture.h"

namespace Zavlin::Testing {
namespace {

using VC::Tick;

// What the console showed right after the resize at tick n was handled.
struct After {
    int columns = 0, rows = 0;
    int gridColumns = 0, gridRows = 0;
    ScreenImage picture;
};

class ResizeTest : public ConsoleTest {
  protected:
    // Resizes at ticks 1, 2, ... and notes the picture between them; the window closes after.
    std::vector<After> Run(Window& window, const std::vector<std::pair<int, int>>& sizes) {
        std::vector<After> seen(sizes.size());
        for (size_t i = 0; i < sizes.size(); ++i) {
            VC::Resize(sizes[i].first, sizes[i].second, Tick(i + 1));
            VC::RunAt(Tick(i + 1) + 1, [this, &seen, i] {
                const auto size = VC::PictureSize();
                seen[i] = {size.X, size.Y, screen()->GetGridWidth(), screen()->GetGridHeight(),
                           ConsolePicture()};
            });
        }
        VC::RunAt(Tick(sizes.size() + 1), [&] { window.Close(); });
        window.Show();
        return seen;
    }
};

// A window framed with single lines in colour 0x1F.
void Frame(Window& w) {
    w.SetBorderStyle(1);
    w.SetColor(0x1F);
}

TEST_F(ResizeTest, AFullScreenWindowFillsEveryNewSizeAtOnce) {
    Window window(app.get());
    Frame(window);
    window.SetFullScreen(true);
    const auto seen = Run(window, {{100, 30}, {40, 10}, {3, 2}});
    const std::pair<int, int> sizes[] = {{100, 30}, {40, 10}, {3, 2}};
    for (size_t i = 0; i < seen.size(); ++i) {
        const auto [columns, rows] = sizes[i];
        SCOPED_TRACE(columns);
        EXPECT_EQ(seen[i].columns, columns);
        EXPECT_EQ(seen[i].rows, rows);
        ScreenImage expected(columns, rows);
        expected.Fill(0, 0, columns, rows, u' ', 0x1F);
        expected.Fill(1, 0, columns - 2, 1, u'─', 0x1F)
            .Fill(1, rows - 1, columns - 2, 1, u'─', 0x1F);
        expected.Fill(0, 1, 1, rows - 2, u'│', 0x1F).Fill(columns - 1, 1, 1, rows - 2, u'│', 0x1F);
        expected.Put(0, 0, u'┌', 0x1F).Put(columns - 1, 0, u'┐', 0x1F);
        expected.Put(0, rows - 1, u'└', 0x1F).Put(columns - 1, rows - 1, u'┘', 0x1F);
        EXPECT_TRUE(SameScreen(seen[i].picture, expected));
    }
}

TEST_F(ResizeTest, ACentredWindowIsCentredAgainAndAPositionedOneStaysWhereItIs) {
    Window positioned(app.get());
    Frame(positioned);
    positioned.SetPosition(50, 15);
    positioned.SetSize(5, 20);
    Window centred(app.get());
    Frame(centred);
    centred.SetColor(0x2E);
    centred.SetCentered(true);
    centred.SetSize(6, 10);
    centred.SetPosition(3, 3);  // ignored while centred
    app->AddWindow(&positioned);
    app->AddWindow(&centred);
    std::vector<After> seen;
    // The positioned window is shown first and shows the centred one from its loop.
    VC::RunAt(Tick(1), [&] { centred.Show(); });
    VC::Resize(60, 20, Tick(2));
    VC::RunAt(Tick(2) + 1, [&] { seen.push_back({0, 0, 0, 0, ConsolePicture()}); });
    VC::Resize(30, 8, Tick(3));
    VC::RunAt(Tick(3) + 1, [&] { seen.push_back({0, 0, 0, 0, ConsolePicture()}); });
    VC::RunAt(Tick(4), [&] { centred.Close(); });
    VC::RunAt(Tick(5), [&] { positioned.Close(); });
    positioned.Show();
    ASSERT_EQ(seen.size(), 2u);
    // 60 x 20: the centred window at (25, 7); the positioned one at (50, 15), cut at column 59.
    EXPECT_EQ(seen[0].picture.Columns(), 60);
    EXPECT_EQ(seen[0].picture.At(25, 7).Char, u'┌');
    EXPECT_EQ(seen[0].picture.At(25, 7).Attributes, 0x2E);
    EXPECT_EQ(seen[0].picture.At(34, 12).Char, u'┘');
    EXPECT_EQ(seen[0].picture.At(50, 15).Char, u'┌');
    EXPECT_EQ(seen[0].picture.Units(15, 50, 10), u"┌" + std::u16string(9, u'─'));
    EXPECT_EQ(seen[0].picture.At(50, 19).Char, u'└');
    // 30 x 8: the centred window at (10, 1); the positioned one out of sight.
    EXPECT_EQ(seen[1].picture.Columns(), 30);
    EXPECT_EQ(seen[1].picture.Rows(), 8);
    EXPECT_EQ(seen[1].picture.At(10, 1).Char, u'┌');
    EXPECT_EQ(seen[1].picture.At(19, 6).Char, u'┘');
}

TEST_F(ResizeTest, AnOpenMenuStaysUnderItsBar) {
    Window window(app.get());
    Frame(window);
    window.SetCentered(true);
    window.SetSize(10, 30);
    Controls::MenuBar bar;
    Controls::MenuItem soubor(u"Soubor");
    Controls::Menu menu;
    Controls::MenuItem konec(u"Konec");
    bar.AddItem(&soubor);
    menu.AddItem(&konec);
    soubor.SetSubMenu(&menu);
    window.AddControl(&bar);
    VC::PressKey(kEnter, Tick(1));  // opens Soubor
    VC::Resize(50, 16, Tick(2));    // the window at (10, 3)
    ScreenImage after;
    VC::RunAt(Tick(2) + 1, [&] { after = ConsolePicture(); });
    VC::RunAt(Tick(3), [&] { window.Close(); });
    window.Show();
    EXPECT_TRUE(menu.IsVisible());
    EXPECT_EQ(after.Units(3, 10, 8), u" Soubor ");
    EXPECT_EQ(after.At(10, 4).Char, u'╔');
    EXPECT_EQ(after.Units(5, 11, 6), u" Konec");
}

TEST_F(ResizeTest, SizesDownToNothingDoNotCrashAndGrowingBackRestoresTheScreen) {
    Window window(app.get());
    Frame(window);
    window.SetFullScreen(true);
    Controls::Button button(u"OK");
    button.SetPosition(2, 2);
    window.AddControl(&button);
    ScreenImage before;
    VC::RunAt(Tick(1), [&] { before = ConsolePicture(); });
    const auto seen = Run(window, {{1, 1}, {80, 0}, {0, 25}, {0, 0}, {2, 1}, {80, 25}});
    EXPECT_EQ(seen[0].columns, 1);
    EXPECT_EQ(seen[0].rows, 1);
    EXPECT_EQ(seen[1].rows, 0);
    EXPECT_EQ(seen[2].columns, 0);
    EXPECT_EQ(seen[3].columns * seen[3].rows, 0);
    EXPECT_EQ(seen[4].columns, 2);
    EXPECT_EQ(seen[5].columns, 80);
    EXPECT_EQ(seen[5].rows, 25);
    EXPECT_TRUE(SameScreen(seen[5].picture, before));
}

TEST_F(ResizeTest, AHugeSizeIsCappedAndTheGridNeverShrinksBelowItsSize) {
    Window window(app.get());
    Frame(window);
    window.SetFullScreen(true);
    const auto seen = Run(window, {{30000, 30000}, {120, 40}});
    EXPECT_EQ(seen[0].columns, static_cast<int>(ScreenBuffer::kMaxColumns));
    EXPECT_EQ(seen[0].rows, static_cast<int>(ScreenBuffer::kMaxRows));
    EXPECT_EQ(seen[0].picture.At(ScreenBuffer::kMaxColumns - 1, ScreenBuffer::kMaxRows - 1).Char,
              u'┘');
    // The grid keeps the size the resize gave it, whatever region the console reports written.
    EXPECT_EQ(seen[1].gridColumns, 120);
    EXPECT_EQ(seen[1].gridRows, 40);
    EXPECT_EQ(screen()->GetWidth(), 120u);
    EXPECT_EQ(screen()->GetHeight(), 40u);
}

TEST_F(ResizeTest, AMessageBoxIsCentredAgainAndItsButtonsFollow) {
    // 50 x 10, centred: on 100 x 30 at (25, 10), its one button at columns 45..54 of row 18.
    VC::Resize(100, 30, Tick(1));
    ScreenImage after;
    VC::RunAt(Tick(1) + 1, [&] { after = ConsolePicture(); });
    VC::Click(46, 18, Tick(2));
    EXPECT_EQ(ShowMessageBox(app.get(), u"Titulek", u"Zpráva", MessageBoxButtons::OK),
              MessageBoxResult::OK);
    EXPECT_EQ(VC::Now(), Tick(2));
    EXPECT_EQ(after.At(25, 10).Char, u'╔');
    EXPECT_EQ(after.At(74, 19).Char, u'╝');
    EXPECT_EQ(after.Units(18, 45, 10), u"    OK    ");
}

}  // namespace
}  // namespace Zavlin::Testing

// Rows and columns: where each child lands for fixed, fitted and flexible sizes, gaps, padding,
// limits, hidden children, nesting, spaces, alignment, and a room too small for them all.
#include <gtest/gtest.h>
#include <zavlin/components/arrangement.h>
#include <zavlin/components/control.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace Zavlin {
namespace {

// A control with a natural size of its own, and whether it stretches across.
class Sized : public Control {
  public:
    Sized(uint32_t w, uint32_t h, bool fillWidth = true, bool fillHeight = false)
        : natural{w, h}, wide(fillWidth), tall(fillHeight) {}
    void Draw(ScreenBuffer*) override {}
    void HandleKey(short) override {}
    Extent GetNaturalSize() const override { return natural; }
    bool FillsWidth() const override { return wide; }
    bool FillsHeight() const override { return tall; }
    Extent natural;
    bool wide, tall;
};

std::string Show(const Rect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

struct RowCase {
    const char* name;
    std::vector<Size> sizes;  // each child natural 4 x 1, filling the height
    uint32_t gap, padding, width;
    std::vector<std::string> placed;  // x,y wxh of each child; the row at (10, 5), 3 rows high
};

TEST(Arrangement, ARowSharesItsWidthBySize) {
    const RowCase cases[] = {
        {"fitted children take their natural width",
         {Size::Fit(), Size::Fit()},
         0,
         0,
         30,
         {"10,5 4x3", "14,5 4x3"}},
        {"fixed children take their cells",
         {Size::Fixed(7), Size::Fixed(2)},
         0,
         0,
         30,
         {"10,5 7x3", "17,5 2x3"}},
        {"flex 1 and 2 split what is left 1:2",
         {Size::Fixed(3), Size::Flex(1), Size::Flex(2)},
         0,
         0,
         33,
         {"10,5 3x3", "13,5 10x3", "23,5 20x3"}},
        {"a remainder goes to the first flexible ones",
         {Size::Flex(), Size::Flex(), Size::Flex()},
         0,
         0,
         11,
         {"10,5 4x3", "14,5 4x3", "18,5 3x3"}},
        {"gaps between, padding inside",
         {Size::Fit(), Size::Flex()},
         2,
         1,
         20,
         {"11,6 4x1", "17,6 12x1"}},
        {"a maximum leaves the rest to the others",
         {Size::Flex().Max(3), Size::Flex()},
         0,
         0,
         20,
         {"10,5 3x3", "13,5 17x3"}},
        {"a minimum holds while there is room",
         {Size::Flex().Min(8), Size::Fixed(10)},
         0,
         0,
         20,
         {"10,5 10x3", "20,5 10x3"}},
        {"too narrow: the flexible child gives way first",
         {Size::Fixed(6), Size::Flex().Min(5)},
         0,
         0,
         8,
         {"10,5 6x3", "16,5 2x3"}},
        {"then the rest is cut at the edge",
         {Size::Fixed(6), Size::Fixed(6), Size::Flex()},
         0,
         0,
         8,
         {"10,5 6x3", "16,5 2x3", "18,5 0x3"}},
        {"no room at all", {Size::Fit(), Size::Flex()}, 1, 0, 0, {"10,5 0x3", "10,5 0x3"}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        row.SetGap(c.gap);
        row.SetPadding(c.padding);
        std::vector<std::unique_ptr<Sized>> children;
        for (const Size& size : c.sizes) {
            children.push_back(std::make_unique<Sized>(4, 1, true, true));
            row.Add(children.back().get(), size);
        }
        row.Place({10, 5, c.width, 3});
        std::vector<std::string> placed;
        for (const auto& child : children) placed.push_back(Show(child->GetRect()));
        EXPECT_EQ(placed, c.placed);
    }
}

TEST(Arrangement, AcrossAChildStretchesOrKeepsItsNaturalSize) {
    Column column;
    Sized edit(10, 1);          // fills the width
    Sized button(6, 1, false);  // keeps its width
    Sized wide(50, 1, false);   // wider than the column: cut
    column.Add(&edit).Add(&button).Add(&wide);
    column.Place({0, 0, 20, 10});
    EXPECT_EQ(Show(edit.GetRect()), "0,0 20x1");
    EXPECT_EQ(Show(button.GetRect()), "0,1 6x1");
    EXPECT_EQ(Show(wide.GetRect()), "0,2 20x1");

    Row row;
    Sized label(5, 1);
    Sized list(8, 3, true, true);
    row.Add(&label).Add(&list, Size::Flex());
    row.Place({0, 0, 30, 12});
    EXPECT_EQ(Show(label.GetRect()), "0,0 5x1") << "a one-row control keeps its row";
    EXPECT_EQ(Show(list.GetRect()), "5,0 25x12") << "a list takes the whole height";
}

TEST(Arrangement, HiddenChildrenTakeNoRoomAndNestedOnesAreLaidOutInside) {
    Column outer;
    Row buttons;
    Sized title(10, 1), hidden(10, 1), body(10, 1, true, true), ok(4, 1, false),
        cancel(8, 1, false);
    hidden.SetVisible(false);
    buttons.SetGap(2);
    buttons.Add(&ok).Add(&cancel);
    outer.Add(&title).Add(&hidden).Add(&body, Size::Flex()).Add(&buttons);
    EXPECT_EQ(outer.GetNaturalSize(), (Extent{14, 3})) << "widest child by rows, one each";
    outer.Place({1, 1, 30, 10});
    EXPECT_EQ(Show(title.GetRect()), "1,1 30x1");
    EXPECT_EQ(Show(body.GetRect()), "1,2 30x8");
    EXPECT_EQ(Show(ok.GetRect()), "1,10 4x1");
    EXPECT_EQ(Show(cancel.GetRect()), "7,10 8x1");
    std::vector<Control*> order;
    outer.ForEachControl([&order](Control* c) { order.push_back(c); });
    EXPECT_EQ(order, (std::vector<Control*>{&title, &hidden, &body, &ok, &cancel}));
}

// A 4 x 1 child that does not stretch, of `size`, or a space of `size`.
struct Piece {
    Piece(Size s, bool isSpace = false) : size(s), space(isSpace) {}
    Size size;
    bool space;
};

struct AlignCase {
    const char* name;
    std::vector<Piece> items;
    std::array<uint32_t, 4> padding;  // top, right, bottom, left
    Align along, across;
    Extent natural;
    std::vector<std::string> placed;  // each child's x,y wxh; the row at (10, 5), 20 x 5
};

TEST(Arrangement, PaddingPerSideSpacesAndAlignmentPlaceWhatIsLeftOver) {
    const Size fit = Size::Fit(), flex = Size::Flex();
    const AlignCase cases[] = {
        {"each side's padding on its own",
         {fit, flex},
         {1, 2, 1, 3},
         Align::Start,
         Align::Start,
         {13, 3},
         {"13,6 4x1", "17,6 11x1"}},
        {"centred along: the room over split before and after",
         {fit, fit},
         {0, 0, 0, 0},
         Align::Center,
         Align::Start,
         {8, 1},
         {"16,5 4x1", "20,5 4x1"}},
        {"at the end along",
         {fit, fit},
         {0, 0, 0, 0},
         Align::End,
         Align::Start,
         {8, 1},
         {"22,5 4x1", "26,5 4x1"}},
        {"a flexible child takes the room, so there is none to align",
         {fit, flex},
         {0, 0, 0, 0},
         Align::End,
         Align::Start,
         {8, 1},
         {"10,5 4x1", "14,5 16x1"}},
        {"centred across, in the padded thickness",
         {fit},
         {1, 0, 0, 0},
         Align::Start,
         Align::Center,
         {4, 2},
         {"10,7 4x1"}},
        {"at the end across", {fit}, {0, 0, 0, 0}, Align::Start, Align::End, {4, 1}, {"10,9 4x1"}},
        {"spaces take room as children would, the odd cell to the first",
         {{flex, true}, {fit}, {Size::Fixed(3), true}, {fit}, {flex, true}},
         {0, 0, 0, 0},
         Align::Start,
         Align::Start,
         {11, 1},
         {"15,5 4x1", "22,5 4x1"}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        Row row;
        row.SetPadding(c.padding[0], c.padding[1], c.padding[2], c.padding[3]);
        row.SetAlign(c.along);
        row.SetCrossAlign(c.across);
        std::vector<std::unique_ptr<Sized>> children;
        for (const Piece& item : c.items) {
            if (item.space) {
                row.AddSpace(item.size);
                continue;
            }
            children.push_back(std::make_unique<Sized>(4, 1, false, false));
            row.Add(children.back().get(), item.size);
        }
        EXPECT_EQ(row.GetNaturalSize(), c.natural);
        row.Place({10, 5, 20, 5});
        std::vector<std::string> placed;
        for (const auto& each : children) placed.push_back(Show(each->GetRect()));
        EXPECT_EQ(placed, c.placed);
    }
}

TEST(Arrangement, AnInitializerListAndOwnedChildrenLayOutAsAddDoes) {
    Sized a(4, 1), b(6, 1, true, true), c(3, 1, false);
    Row inner{Space(Size::Fixed(1)), &c};
    Column listed{{&a}, {&b, Size::Flex()}, {&inner}};
    listed.SetPadding(1, 2);
    Sized& made = listed.AddNew<Sized>(Size::Fixed(2), 5, 1);
    Row& owned = listed.AddNew<Row>();
    Sized& deep = owned.AddNew<Sized>(Size::Fit(), 2, 1, false);
    listed.Place({0, 0, 20, 12});
    std::vector<std::string> placed;
    for (const Control* each : std::initializer_list<const Control*>{&a, &b, &c, &made, &deep})
        placed.push_back(Show(each->GetRect()));
    EXPECT_EQ(placed, (std::vector<std::string>{"2,1 16x1", "2,2 16x5", "3,7 3x1", "2,8 16x2",
                                                "2,10 2x1"}));
    std::vector<Control*> order;
    listed.ForEachControl([&order](Control* each) { order.push_back(each); });
    EXPECT_EQ(order, (std::vector<Control*>{&a, &b, &c, &made, &deep}));
}

TEST(Arrangement, AControlDestroyedLeavesIt) {
    Row row;
    Sized kept(3, 1);
    auto gone = std::make_unique<Sized>(5, 1);
    row.Add(gone.get()).Add(&kept);
    gone.reset();
    row.Place({0, 0, 20, 1});
    EXPECT_EQ(Show(kept.GetRect()), "0,0 3x1");
    EXPECT_FALSE(row.Holds(nullptr));
}

}  // namespace
}  // namespace Zavlin

/// @file
/// Rows and columns: a window's interior (or a panel's) laid out by the sizes its children ask
/// for, again whenever the window's size or a child's natural size changes.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/rect.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace Zavlin {

/// How much of its arrangement's length (along a row: columns; along a column: rows) a child
/// takes. The child's other dimension is the arrangement's, or its natural one for controls that
/// do not stretch that way (Control::StretchesAcross).
class Size {
  public:
    /// `cells` cells.
    static constexpr Size Fixed(uint32_t count) { return Size(Kind::Fixed, count, 0); }
    /// The child's natural size (Control::GetNaturalSize, or its arrangement's); the default.
    static constexpr Size Fit() { return Size(Kind::Fit, 0, 0); }
    /// A share of what is left after the fixed and fitted children, by `weight` among the flexible
    /// ones: Flex(1) beside Flex(2) gets a third (to within a cell). The first to give way when
    /// there is not enough room.
    static constexpr Size Flex(uint32_t weight = 1) {
        return Size(Kind::Flex, 0, weight == 0 ? 1 : weight);
    }
    /// The same, never less than `cells` while there is room for it.
    constexpr Size Min(uint32_t least) const {
        Size s = *this;
        s.minimum = least;
        return s;
    }
    /// The same, never more than `cells`.
    constexpr Size Max(uint32_t most) const {
        Size s = *this;
        s.maximum = most;
        return s;
    }

    /// What kind of size it is.
    enum class Kind : uint8_t { Fixed, Fit, Flex };
    /// Fixed, Fit or Flex.
    constexpr Kind GetKind() const { return kind; }
    /// Fixed: the cells.
    constexpr uint32_t GetCells() const { return cells; }
    /// Flex: the weight.
    constexpr uint32_t GetWeight() const { return weight; }
    /// The least it is given while there is room.
    constexpr uint32_t GetMin() const { return minimum; }
    /// The most it is given.
    constexpr uint32_t GetMax() const { return maximum; }

  private:
    constexpr Size(Kind k, uint32_t c, uint32_t w) : kind(k), cells(c), weight(w) {}
    Kind kind;
    uint32_t cells;
    uint32_t weight;
    uint32_t minimum = 0;
    uint32_t maximum = UINT32_MAX;
};

/// Where children go along or across an arrangement when they leave room over.
enum class Align : uint8_t { Start, Center, End };

/// Children laid out one after the other, along a row or down a column; a child is a control or
/// another arrangement. The arrangement owns none of them; a control destroyed while listed
/// leaves it by itself, and an arrangement must outlive the windows and panels laid out by it (or
/// be taken from them first). Hidden controls take no room.
class Arrangement : public ControlHolder {
  public:
    virtual ~Arrangement();
    Arrangement(const Arrangement&) = delete;
    Arrangement& operator=(const Arrangement&) = delete;

    /// One child of an initializer list: a control or an arrangement, with its size.
    struct Item {
        /// A control.
        Item(Control* c, Size s = Size::Fit()) : control(c), size(s) {}
        /// An arrangement.
        Item(Arrangement* a, Size s = Size::Fit()) : arrangement(a), size(s) {}
        /// A space of `s` (AddSpace): `Row{Space(), &ok, Space()}`.
        static Item Space(Size s = Size::Flex()) { return Item(static_cast<Control*>(nullptr), s); }
        /// The control, or null.
        Control* control = nullptr;
        /// The arrangement, or null.
        Arrangement* arrangement = nullptr;
        /// Its size.
        Size size;
    };

    /// Appends a control (null is ignored).
    Arrangement& Add(Control* control, Size size = Size::Fit());
    /// Appends an arrangement laid out inside this one (null, or this one, is ignored).
    Arrangement& Add(Arrangement* inner, Size size = Size::Fit());
    /// Appends each of `items` in turn (a space for an item of neither): `buttons.Add({&ok,
    /// &cancel})`.
    Arrangement& Add(std::initializer_list<Item> items);
    /// Appends an empty child that takes room as a child of `size` would (Fixed: so many cells;
    /// Flex: a share of what is left; Fit: none), as a blank between or around the others.
    Arrangement& AddSpace(Size size = Size::Flex());
    /// Appends a control made and owned by the arrangement (destroyed with it), of `size`, and
    /// returns it: `form.AddNew<Controls::Label>(Size::Fit(), u"Name:")`.
    template <class T, class... Args>
    requires std::is_base_of_v<Control, T> T& AddNew(Size size, Args&&... args) {
        auto made = std::make_unique<T>(std::forward<Args>(args)...);
        T& control = *made;
        ownedControls.push_back(std::move(made));
        Add(&control, size);
        return control;
    }
    /// Appends an arrangement made and owned by this one (a Row or a Column), of `size`, and
    /// returns it, to fill: `page.AddNew<Row>(Size::Fit()).Add({&ok, &cancel})`.
    template <class T>
    requires std::is_base_of_v<Arrangement, T> T& AddNew(Size size = Size::Fit()) {
        auto made = std::make_unique<T>();
        T& inner = *made;
        ownedArrangements.push_back(std::move(made));
        Add(&inner, size);
        return inner;
    }
    /// Cells left free between two children. The setters return the arrangement, so that they
    /// chain: `form.SetGap(1).SetPadding(1)`.
    Arrangement& SetGap(uint32_t cells) {
        gap = cells;
        return *this;
    }
    /// Cells left free inside the edges, all four.
    Arrangement& SetPadding(uint32_t cells) { return SetPadding(cells, cells, cells, cells); }
    /// Cells left free above and below (`rows`), and left and right (`columns`).
    Arrangement& SetPadding(uint32_t rows, uint32_t columns) {
        return SetPadding(rows, columns, rows, columns);
    }
    /// Cells left free inside each edge, clockwise from the top.
    Arrangement& SetPadding(uint32_t top, uint32_t right, uint32_t bottom, uint32_t left) {
        padTop = top;
        padRight = right;
        padBottom = bottom;
        padLeft = left;
        return *this;
    }
    /// Where the children go along the arrangement when they leave room over (no flexible child
    /// takes it): at the start (the default), in the middle, or at the end.
    Arrangement& SetAlign(Align value) {
        align = value;
        return *this;
    }
    /// Where a control that does not stretch across (Control::FillsWidth in a column,
    /// FillsHeight in a row) goes in the arrangement's thickness: at the start (the default), in
    /// the middle, or at the end.
    Arrangement& SetCrossAlign(Align value) {
        crossAlign = value;
        return *this;
    }
    /// The size it would like: its children's natural sizes, gaps and padding.
    Extent GetNaturalSize() const;
    /// Lays the children out in `area` (window coordinates): sets each control's position and
    /// size, and lays out the arrangements inside it.
    void Place(const Rect& area);
    /// The area of the last Place.
    const Rect& GetArea() const { return area; }
    /// Every control of it and of the arrangements inside it, in order.
    void ForEachControl(const std::function<void(Control*)>& visit) const;
    /// Whether the control is one of its own or of an arrangement inside it.
    bool Holds(const Control* control) const;
    /// A control being destroyed leaves it.
    void ForgetControl(Control* control) override;

  protected:
    /// An empty arrangement, along a row (`horizontalChildren`) or down a column.
    explicit Arrangement(bool horizontalChildren);
    /// The children of `items`, in order.
    Arrangement(bool horizontalChildren, std::initializer_list<Item> items);

  private:
    struct Child {
        Control* control = nullptr;
        Arrangement* arrangement = nullptr;
        Size size = Size::Fit();
    };
    bool Takes(const Child& child) const;
    Extent Natural(const Child& child) const;
    uint32_t Along(Extent e) const { return horizontal ? e.width : e.height; }
    uint32_t Across(Extent e) const { return horizontal ? e.height : e.width; }

    bool horizontal;
    std::vector<Child> children;
    uint32_t gap = 0;
    uint32_t padTop = 0, padRight = 0, padBottom = 0, padLeft = 0;
    Align align = Align::Start;
    Align crossAlign = Align::Start;
    Rect area;
    std::vector<std::unique_ptr<Control>> ownedControls;
    std::vector<std::unique_ptr<Arrangement>> ownedArrangements;
};

/// A space in an initializer list, as AddSpace adds one.
inline Arrangement::Item Space(Size size = Size::Flex()) { return Arrangement::Item::Space(size); }

/// Children left to right.
class Row : public Arrangement {
  public:
    Row() : Arrangement(true) {}
    /// A row of `items`: `Row buttons{&ok, &cancel};`, `Row{{&label}, {&box, Size::Flex()}}`.
    Row(std::initializer_list<Item> items) : Arrangement(true, items) {}
};

/// Children top to bottom.
class Column : public Arrangement {
  public:
    Column() : Arrangement(false) {}
    /// A column of `items`: `Column page{{&fields}, {&list, Size::Flex()}, {&status}}`.
    Column(std::initializer_list<Item> items) : Arrangement(false, items) {}
};

}  // namespace Zavlin

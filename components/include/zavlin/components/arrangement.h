/// @file
/// Rows and columns: a window's interior (or a panel's) laid out by the sizes its children ask
/// for, again whenever the window's size or a child's natural size changes.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/rect.h>

#include <cstdint>
#include <functional>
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

/// Children laid out one after the other, along a row or down a column; a child is a control or
/// another arrangement. The arrangement owns none of them; a control destroyed while listed
/// leaves it by itself, and an arrangement must outlive the windows and panels laid out by it (or
/// be taken from them first). Hidden controls take no room.
class Arrangement : public ControlHolder {
  public:
    virtual ~Arrangement();
    Arrangement(const Arrangement&) = delete;
    Arrangement& operator=(const Arrangement&) = delete;

    /// Appends a control (null is ignored).
    Arrangement& Add(Control* control, Size size = Size::Fit());
    /// Appends an arrangement laid out inside this one (null, or this one, is ignored).
    Arrangement& Add(Arrangement* inner, Size size = Size::Fit());
    /// Cells left free between two children.
    void SetGap(uint32_t cells) { gap = cells; }
    /// Cells left free inside the edges, all four.
    void SetPadding(uint32_t cells) { padding = cells; }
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
    explicit Arrangement(bool horizontal);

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
    uint32_t padding = 0;
    Rect area;
};

/// Children left to right.
class Row : public Arrangement {
  public:
    Row() : Arrangement(true) {}
};

/// Children top to bottom.
class Column : public Arrangement {
  public:
    Column() : Arrangement(false) {}
};

}  // namespace Zavlin

#include <zavlin/components/arrangement.h>
#include <zavlin/components/control.h>
#include <zavlin/components/share_lengths.h>

#include <algorithm>

namespace Zavlin {

namespace {
uint32_t Clamp(uint64_t value, const Size& size) {
    return static_cast<uint32_t>(std::clamp<uint64_t>(value, size.GetMin(), size.GetMax()));
}
uint32_t Sat(uint64_t value) {
    return static_cast<uint32_t>(std::min<uint64_t>(value, UINT32_MAX));
}
}  // namespace

Arrangement::Arrangement(bool horizontalChildren) : horizontal(horizontalChildren) {}

Arrangement::Arrangement(bool horizontalChildren, std::initializer_list<Item> items)
    : horizontal(horizontalChildren) {
    Add(items);
}

Arrangement::~Arrangement() {
    for (const Child& child : children)
        if (child.control) Release(child.control);
}

Arrangement& Arrangement::Add(Control* control, Size size) {
    if (!control) return *this;
    children.push_back({control, nullptr, size});
    Hold(control);
    return *this;
}

Arrangement& Arrangement::Add(Arrangement* inner, Size size) {
    if (inner && inner != this) children.push_back({nullptr, inner, size});
    return *this;
}

Arrangement& Arrangement::Add(std::initializer_list<Item> items) {
    for (const Item& item : items) {
        if (item.control) {
            Add(item.control, item.size);
        } else if (item.arrangement) {
            Add(item.arrangement, item.size);
        } else {
            AddSpace(item.size);
        }
    }
    return *this;
}

Arrangement& Arrangement::AddSpace(Size size) {
    children.push_back({nullptr, nullptr, size});
    return *this;
}

bool Arrangement::Takes(const Child& child) const {
    return !child.control || child.control->IsVisible();
}

Extent Arrangement::Natural(const Child& child) const {
    if (child.arrangement) return child.arrangement->GetNaturalSize();
    return child.control ? child.control->GetNaturalSize() : Extent{};
}

Extent Arrangement::GetNaturalSize() const {
    uint64_t along = 0, across = 0;
    size_t taken = 0;
    for (const Child& child : children) {
        if (!Takes(child)) continue;
        const Extent natural = Natural(child);
        uint64_t length = Along(natural);
        if (child.size.GetKind() == Size::Kind::Fixed) length = child.size.GetCells();
        along += Clamp(length, child.size);
        across = std::max<uint64_t>(across, Across(natural));
        ++taken;
    }
    if (taken > 1) along += uint64_t{gap} * (taken - 1);
    along += horizontal ? uint64_t{padLeft} + padRight : uint64_t{padTop} + padBottom;
    across += horizontal ? uint64_t{padTop} + padBottom : uint64_t{padLeft} + padRight;
    return horizontal ? Extent{Sat(along), Sat(across)} : Extent{Sat(across), Sat(along)};
}

void Arrangement::Place(const Rect& given) {
    area = given;
    // The inside, the padding taken off (none left when the area is smaller than it).
    const uint64_t padWidth = uint64_t{padLeft} + padRight;
    const uint64_t padHeight = uint64_t{padTop} + padBottom;
    const uint32_t innerWidth = given.width > padWidth ? Sat(given.width - padWidth) : 0;
    const uint32_t innerHeight = given.height > padHeight ? Sat(given.height - padHeight) : 0;
    const uint32_t length = horizontal ? innerWidth : innerHeight;
    const uint32_t thickness = horizontal ? innerHeight : innerWidth;

    // The children that take room, sized along the line; the others get nothing.
    std::vector<Size> sizes;
    std::vector<uint32_t> naturals;
    std::vector<size_t> taken;
    for (size_t i = 0; i < children.size(); ++i) {
        if (!Takes(children[i])) continue;
        taken.push_back(i);
        sizes.push_back(children[i].size);
        naturals.push_back(
            children[i].size.GetKind() == Size::Kind::Fit ? Along(Natural(children[i])) : 0);
    }
    const std::vector<uint32_t> shared = ShareLengths(sizes, naturals, length, gap);
    std::vector<uint32_t> lengths(children.size(), 0);
    uint64_t total = 0;
    for (size_t k = 0; k < taken.size(); ++k) {
        lengths[taken[k]] = shared[k];
        total += shared[k];
    }
    if (taken.size() > 1) total += uint64_t{gap} * (taken.size() - 1);

    uint64_t at = horizontal ? uint64_t{given.x} + padLeft : uint64_t{given.y} + padTop;
    const uint64_t end = at + length;
    // Room the children leave over goes before them by the alignment.
    const uint64_t over = total < length ? length - total : 0;
    at += align == Align::Center ? over / 2 : align == Align::End ? over : 0;
    bool first = true;
    for (size_t i = 0; i < children.size(); ++i) {
        const Child& child = children[i];
        if (!Takes(child)) continue;
        if (!first) at += gap;
        first = false;
        // Nothing is placed past the edge: what does not fit is cut there, or has no room.
        const uint64_t start = std::min(at, end);
        const uint32_t along = static_cast<uint32_t>(std::min<uint64_t>(lengths[i], end - start));
        uint32_t across = thickness;
        if (child.control) {
            const Extent natural = child.control->GetNaturalSize();
            const bool stretch =
                horizontal ? child.control->FillsHeight() : child.control->FillsWidth();
            if (!stretch) across = std::min(across, Across(natural));
        }
        const uint32_t spare = thickness - across;
        const uint32_t crossStart = (horizontal ? given.y + padTop : given.x + padLeft) +
                                    (crossAlign == Align::Center ? spare / 2
                                     : crossAlign == Align::End  ? spare
                                                                 : 0);
        Rect r = horizontal ? Rect{Sat(start), crossStart, along, across}
                            : Rect{crossStart, Sat(start), across, along};
        if (child.arrangement) {
            child.arrangement->Place(r);
        } else if (child.control) {
            Control::PlaceLaidOut(*child.control, r);
        }
        at += lengths[i];
    }
}

void Arrangement::ForEachControl(const std::function<void(Control*)>& visit) const {
    for (const Child& child : children) {
        if (child.arrangement) {
            child.arrangement->ForEachControl(visit);
        } else if (child.control) {
            visit(child.control);
        }
    }
}

bool Arrangement::Holds(const Control* control) const {
    for (const Child& child : children) {
        if (child.control == control) return true;
        if (child.arrangement && child.arrangement->Holds(control)) return true;
    }
    return false;
}

void Arrangement::ForgetControl(Control* control) {
    std::erase_if(children, [control](const Child& c) { return c.control == control; });
    Release(control);
}

}  // namespace Zavlin

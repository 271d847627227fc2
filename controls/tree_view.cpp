#include <zavlin/controls/tree_view.h>
#include <zavlin/platform/console.h>
#include <zavlin/screen/screen_buffer.h>
#include <zavlin/text/text_width.h>

#include <algorithm>
#include <map>

#include "letter_fold.h"
#include "row_view.h"
#include "scroll_bar.h"

namespace Zavlin::Controls {

namespace {
// The most nodes a counted source may make before the tree lets go of those out of use, beside
// those of the rows in view.
constexpr size_t kSpareNodes = 64;
}  // namespace

// A node the tree keeps: the root, a top-level node, or a child of an expanded node.
struct TreeView::Node {
    std::u16string text;
    bool hasChildren = false;
    bool expanded = false;
    Node* parent = nullptr;
    size_t index = 0;  // among its parent's children
    // Made when the node is expanded, never resized while it stays expanded (so the pointers
    // to them hold), dropped when it is collapsed. Empty for a counted source.
    std::vector<Node> children;
    // A counted source's children that are made, by index: the expanded ones, and those lately
    // shown until the tree lets go of them.
    std::map<size_t, std::unique_ptr<Node>> made;
    // The number of children while the node is expanded.
    size_t count = 0;
    // The indexes of the expanded children, ascending: a row is found by walking these alone.
    std::vector<size_t> open;
    // The rows under the node while it is expanded.
    size_t shown = 0;
    // A counted source gave it no children: kept, so that it is not counted again.
    bool empty = false;

    bool HasNextSibling() const { return parent && index + 1 < parent->count; }
    // Expanded child `k`, which is always kept.
    const Node& Open(size_t k) const { return children.empty() ? *made.at(k) : children[k]; }
    size_t Depth() const {
        size_t depth = 0;
        for (const Node* n = parent; n && n->parent; n = n->parent) ++depth;
        return depth;
    }
};

TreeView::TreeView() : root(std::make_unique<Node>()) {
    height = 8;
    width = 30;
    root->expanded = true;
}

TreeView::~TreeView() = default;

void TreeView::SetChildSource(ChildSource source) {
    CheckToolkitThread("TreeView::SetChildSource");
    childSource = std::move(source);
    countSource = nullptr;
    itemSource = nullptr;
    root = std::make_unique<Node>();
    root->expanded = true;
    selected = kNoSelection;
    top = 0;
    lastClickRow = kNoSelection;
    if (!childSource) return;
    std::vector<Item> items = childSource({});
    root->children.reserve(items.size());
    for (Item& item : items)
        root->children.push_back(Node{std::move(item.text),
                                      item.hasChildren,
                                      false,
                                      root.get(),
                                      root->children.size(),
                                      {},
                                      {},
                                      0,
                                      {},
                                      0,
                                      false});
    root->count = root->shown = root->children.size();
    if (root->shown > 0) selected = 0;
}

void TreeView::SetChildSource(CountSource count, ItemSource item) {
    CheckToolkitThread("TreeView::SetChildSource");
    SetChildSource(nullptr);
    if (!count || !item) return;
    countSource = std::move(count);
    itemSource = std::move(item);
    root->count = root->shown = countSource({});
    if (root->shown > 0) selected = 0;
}

void TreeView::Reload() {
    if (itemSource)
        SetChildSource(std::move(countSource), std::move(itemSource));
    else
        SetChildSource(std::move(childSource));
}

TreeView::Node* TreeView::Child(Node* parent, size_t index) const {
    if (!itemSource) return &parent->children[index];
    auto [at, fresh] = parent->made.try_emplace(index);
    if (fresh) {
        Item item = itemSource(PathOf(parent), index);
        at->second = std::make_unique<Node>();
        Node& child = *at->second;
        child.text = std::move(item.text);
        child.hasChildren = item.hasChildren;
        child.parent = parent;
        child.index = index;
        ++made;
    }
    return at->second.get();
}

namespace {
// Drops the made children of `node` and its expanded descendants, but the expanded ones, those
// known empty and `keep`.
template <typename Node>
void DropMade(Node* node, const Node* keep) {
    for (auto at = node->made.begin(); at != node->made.end();) {
        Node* child = at->second.get();
        if (child->expanded) DropMade(child, keep);
        if (child->expanded || child->empty || child == keep)
            ++at;
        else
            at = node->made.erase(at);
    }
}

template <typename Node>
size_t CountKept(const Node* node) {
    size_t kept = node->children.size() + node->made.size();
    for (const size_t k : node->open) kept += CountKept(&node->Open(k));
    return kept;
}
}  // namespace

void TreeView::Trim(const Node* keep) const {
    if (made <= 2 * size_t{height} + kSpareNodes) return;
    DropMade(root.get(), keep);
    made = 0;
}

size_t TreeView::GetKeptNodeCount() const { return CountKept(root.get()); }

size_t TreeView::GetRowCount() const { return root->shown; }

TreeView::Node* TreeView::NodeAt(size_t row) const {
    if (row >= root->shown) return nullptr;
    Trim();
    Node* node = root.get();
    for (;;) {
        // Rows before child k: k itself plus the rows under the expanded children before it.
        size_t before = 0;
        Node* inside = nullptr;
        for (const size_t k : node->open) {
            Node* child = Child(node, k);
            const size_t at = k + before;
            if (row <= at) {
                if (row == at) return child;
                break;
            }
            if (row <= at + child->shown) {
                row -= at + 1;
                inside = child;
                break;
            }
            before += child->shown;
        }
        if (!inside) return Child(node, row - before);
        node = inside;
    }
}

size_t TreeView::RowOf(const Node* node) const {
    size_t row = 0;
    for (const Node* n = node; n && n->parent; n = n->parent) {
        const Node* parent = n->parent;
        row += n->index;
        for (const size_t k : parent->open) {
            if (k >= n->index) break;
            row += parent->Open(k).shown;
        }
        if (parent->parent) ++row;  // the parent's own row
    }
    return row;
}

TreeView::Node* TreeView::Next(Node* node) const {
    if (node->expanded && node->count > 0) return Child(node, 0);
    for (const Node* n = node; n->parent; n = n->parent)
        if (n->HasNextSibling()) return Child(n->parent, n->index + 1);
    return nullptr;
}

TreeView::Path TreeView::PathOf(const Node* node) const {
    Path path;
    for (const Node* n = node; n && n->parent; n = n->parent) path.push_back(n->text);
    std::reverse(path.begin(), path.end());
    return path;
}

std::u16string TreeView::GetText(size_t row) const {
    const Node* node = NodeAt(row);
    return node ? node->text : std::u16string();
}

TreeView::Path TreeView::GetPath(size_t row) const { return PathOf(NodeAt(row)); }

size_t TreeView::GetDepth(size_t row) const {
    const Node* node = NodeAt(row);
    return node ? node->Depth() : 0;
}

bool TreeView::IsExpanded(size_t row) const {
    const Node* node = NodeAt(row);
    return node && node->expanded;
}

void TreeView::Expand(size_t row) {
    CheckToolkitThread("TreeView::Expand");
    if (Node* node = NodeAt(row)) ExpandNode(node);
}

void TreeView::Collapse(size_t row) {
    CheckToolkitThread("TreeView::Collapse");
    if (Node* node = NodeAt(row)) CollapseNode(node);
}

void TreeView::ExpandNode(Node* node) {
    if (node->expanded || !node->hasChildren || (!childSource && !countSource)) return;
    const size_t row = RowOf(node);
    if (countSource) {
        const size_t count = countSource(PathOf(node));
        if (count == 0) {
            node->hasChildren = false;  // nothing under it after all: no marker
            node->empty = true;
            return;
        }
        node->count = count;
    } else {
        std::vector<Item> items = childSource(PathOf(node));
        if (items.empty()) {
            node->hasChildren = false;  // nothing under it after all: no marker
            return;
        }
        node->children.reserve(items.size());
        for (Item& item : items)
            node->children.push_back(Node{std::move(item.text),
                                          item.hasChildren,
                                          false,
                                          node,
                                          node->children.size(),
                                          {},
                                          {},
                                          0,
                                          {},
                                          0,
                                          false});
        node->count = node->children.size();
    }
    node->expanded = true;
    node->shown = node->count;
    Node* parent = node->parent;
    parent->open.insert(std::ranges::upper_bound(parent->open, node->index), node->index);
    for (Node* n = parent; n; n = n->parent) n->shown += node->shown;
    if (selected != kNoSelection && static_cast<size_t>(selected) > row)
        selected += static_cast<int64_t>(node->shown);
}

void TreeView::CollapseNode(Node* node) {
    if (!node->expanded) return;
    const size_t row = RowOf(node);
    const size_t gone = node->shown;
    node->children.clear();
    node->children.shrink_to_fit();
    node->made.clear();
    node->count = 0;
    node->open.clear();
    node->open.shrink_to_fit();
    node->shown = 0;
    node->expanded = false;
    Node* parent = node->parent;
    parent->open.erase(std::ranges::find(parent->open, node->index));
    for (Node* n = parent; n; n = n->parent) n->shown -= gone;
    if (selected != kNoSelection && static_cast<size_t>(selected) > row) {
        const auto index = static_cast<size_t>(selected);
        selected = static_cast<int64_t>(index <= row + gone ? row : index - gone);
    }
    top = std::min(top, LastTop());
    lastClickRow = kNoSelection;
}

void TreeView::SetSelectedRow(int64_t row) {
    CheckToolkitThread("TreeView::SetSelectedRow");
    if (row < 0 || static_cast<uint64_t>(row) >= GetRowCount()) return;
    selected = row;
    ScrollIntoView();
}

size_t TreeView::LastTop() const { return Rows::LastTop(GetRowCount(), height); }

void TreeView::ScrollIntoView() { Rows::ScrollIntoView(selected, top, GetRowCount(), height); }

void TreeView::MoveTo(int64_t row) {
    if (Rows::MoveTo(row, selected, top, GetRowCount(), height)) onSelect.Raise();
}

void TreeView::Draw(ScreenBuffer* screen) {
    if (!screen || !visible || height == 0 || width == 0) return;
    uint32_t left = 0, originTop = 0;
    GetOrigin(left, originTop);
    const size_t count = GetRowCount();
    if (height < drawnHeight) ScrollIntoView();
    drawnHeight = height;
    top = std::min(top, LastTop());
    const bool bar = count > height;
    const uint32_t textCells = bar ? width - 1 : width;
    const uint16_t normal = enabled ? RestingColor() : disabledColor;
    const uint16_t highlight = !enabled ? disabledColor : focused ? focusColor : selectionColor;
    const uint64_t column = uint64_t{left} + x;
    const ScrollThumb thumb(height, count, top, LastTop());

    std::u16string lines;
    Node* node = NodeAt(top);
    for (uint32_t r = 0; r < height; ++r, node = node ? Next(node) : nullptr) {
        const uint64_t row = uint64_t{originTop} + y + r;
        const CellRun cells = VisibleRun(screen, column, row, width);
        if (cells.first >= cells.end) continue;
        lines.clear();
        std::u16string_view text;
        if (node) {
            // The lines of the ancestors below the top level, nearest first and each pair written
            // backwards, so that turning the whole round puts them in order.
            const size_t depth = node->Depth();
            for (const Node* a = node->parent; a && a->parent && a->parent->parent; a = a->parent)
                lines.append(a->HasNextSibling() ? u" │" : u"  ");
            std::reverse(lines.begin(), lines.end());
            if (depth > 0) lines.append(node->HasNextSibling() ? u"├─" : u"└─");
            lines.push_back(node->expanded      ? u'-'
                            : node->hasChildren ? u'+'
                            : depth > 0         ? u'─'
                                                : u' ');
            lines.push_back(u' ');
            text = node->text;
        }
        const uint32_t indent = std::min<uint32_t>(static_cast<uint32_t>(lines.size()), textCells);
        DrawTextRun(screen, column, row, indent, 0, lines, normal, cells);
        const bool chosen = node && static_cast<int64_t>(top + r) == selected;
        DrawTextRun(screen, column + indent, row, textCells - indent, 0, text,
                    chosen ? highlight : normal,
                    VisibleRun(screen, column + indent, row, textCells - indent));
        if (bar && cells.Contains(width - 1))
            screen->WriteCell(static_cast<int>(column + width - 1), static_cast<int>(row), normal,
                              thumb.Glyph(r));
    }
}

void TreeView::HandleKey(short key) {
    if (!enabled || selected == kNoSelection) return;
    Node* node = NodeAt(static_cast<size_t>(selected));
    switch (key) {
        case Console::kVkUp:
            MoveTo(selected - 1);
            break;
        case Console::kVkDown:
            MoveTo(selected + 1);
            break;
        case Console::kVkRight:
            if (!node->expanded)
                ExpandNode(node);
            else
                MoveTo(selected + 1);
            break;
        case Console::kVkLeft:
            if (node->expanded)
                CollapseNode(node);
            else if (node->parent->parent)
                MoveTo(static_cast<int64_t>(RowOf(node->parent)));
            break;
        case Console::kVkReturn:
            if (node->expanded)
                CollapseNode(node);
            else
                ExpandNode(node);
            ScrollIntoView();
            onActivate.Raise();
            break;
        default:
            break;
    }
}

bool TreeView::SelectByLetter(char16_t letter) {
    const size_t count = GetRowCount();
    if (count == 0) return false;
    const char16_t wanted = FoldLetter(letter);
    // From the row after the selected one, round to the selected one itself, following the
    // nodes in row order rather than finding each row anew.
    auto row = static_cast<size_t>(selected);
    Node* node = NodeAt(row);
    for (size_t step = 1; step <= std::min(count, kLetterReach); ++step) {
        node = Next(node);
        row = node ? row + 1 : 0;
        if (!node) node = Child(root.get(), 0);
        if (!node->text.empty() && FoldLetter(node->text.front()) == wanted) {
            MoveTo(static_cast<int64_t>(row));
            return true;
        }
        Trim(node);
    }
    return false;
}

bool TreeView::RowAt(int column, int row, size_t& index, uint32_t& cell) const {
    uint32_t left = 0, originTop = 0;
    GetOrigin(left, originTop);
    const int64_t x0 = int64_t{left} + x;
    const int64_t y0 = int64_t{originTop} + y;
    const bool bar = GetRowCount() > height;
    const int64_t textCells = bar ? int64_t{width} - 1 : int64_t{width};
    if (column < x0 || column >= x0 + textCells || row < y0 || row >= y0 + height) return false;
    index = top + static_cast<size_t>(row - y0);
    cell = static_cast<uint32_t>(column - x0);
    return index < GetRowCount();
}

bool TreeView::HandleEvent(const InputEvent& event) {
    if (!enabled) return false;
    if (event.kind == InputKind::Mouse) {
        if (Rows::Wheel(event, top, GetRowCount(), height, kWheelRows)) return true;
        if (event.action != MouseAction::Release || event.button != MouseButton::Left) return false;
        size_t row = 0;
        uint32_t cell = 0;
        if (!RowAt(event.x, event.y, row, cell)) return true;  // off the rows: the end of a drag
        Node* node = NodeAt(row);
        if (node->hasChildren && cell + 2 == IndentCells(node->Depth())) {
            MoveTo(static_cast<int64_t>(row));
            node = NodeAt(row);  // onSelect's handlers may have made the tree let go of it
            if (node->expanded)
                CollapseNode(node);
            else
                ExpandNode(node);
            return true;
        }
        const uint64_t now = Console::GetTickCount64();
        const auto index = static_cast<int64_t>(row);
        const bool twice = index == lastClickRow && now - lastClickTime <= kDoubleClickMs;
        MoveTo(index);
        if (twice) {
            lastClickRow = kNoSelection;
            HandleKey(Console::kVkReturn);
        } else {
            lastClickRow = index;
            lastClickTime = now;
        }
        return true;
    }
    if (event.kind == InputKind::Key && onKey.Raise(event)) return true;
    if (Control::HandleEvent(event)) return true;
    if (event.kind != InputKind::Key || selected == kNoSelection) return false;
    if (event.modifiers & (kCtrl | kAlt)) return false;
    if (const auto target = Rows::PageKeyTarget(event.key, selected, GetRowCount(), height)) {
        MoveTo(*target);
        return true;
    }
    if (event.text.size() != 1 || event.text[0] < u' ') return false;
    if (event.text[0] == u'+' || event.text[0] == u'-') {
        Node* node = NodeAt(static_cast<size_t>(selected));
        if (event.text[0] == u'+')
            ExpandNode(node);
        else
            CollapseNode(node);
        ScrollIntoView();
        return true;
    }
    return SelectByLetter(event.text[0]);
}

Extent TreeView::GetNaturalSize() const {
    constexpr size_t kMeasured = 1000;
    constexpr uint32_t kMostRows = 50;
    const size_t count = GetRowCount();
    Extent natural{width, height};
    if (natural.height == 0)
        natural.height = static_cast<uint32_t>(std::min<size_t>(count, kMostRows));
    if (natural.width == 0) {
        uint32_t widest = 0;
        Node* node = NodeAt(0);
        for (size_t i = 0; node && i < kMeasured; ++i, node = Next(node)) {
            widest = std::max(widest, IndentCells(node->Depth()) + TextColumns(node->text));
            Trim(node);
        }
        natural.width = widest + (count > natural.height ? 1 : 0);
    }
    return natural;
}

}  // namespace Zavlin::Controls

namespace Zavlin::Controls {

CaretCell TreeView::GetCaret() const {
    if (selected < 0 || static_cast<uint64_t>(selected) < top ||
        static_cast<uint64_t>(selected) - top >= height)
        return {x, y};
    const auto row = static_cast<size_t>(selected);
    return {x + std::min(IndentCells(GetDepth(row)), width > 0 ? width - 1 : 0),
            y + static_cast<uint32_t>(row - top)};
}

std::u16string TreeView::Describe() const {
    const size_t count = GetRowCount();
    if (selected < 0 || static_cast<uint64_t>(selected) >= count)
        return Compose(u"tree", Word(u"empty"));
    const auto row = static_cast<size_t>(selected);
    std::u16string state = Position(row, count, GetText(row));
    if (IsExpanded(row)) state += u", " + Word(u"expanded");
    return Compose(u"tree", state);
}

}  // namespace Zavlin::Controls

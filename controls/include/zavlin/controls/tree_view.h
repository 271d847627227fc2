/// @file
/// A tree of one-line nodes, shown a row a node with the lines that join them, one node selected.
/// The nodes come from a program's callbacks, asked for a node's children when the node is
/// expanded (all at once, or by count and then one by one as rows are shown), so a tree of millions
/// of nodes or a whole file system costs what is expanded, or what is shown.
#pragma once

#include <zavlin/components/control.h>
#include <zavlin/components/event.h>
#include <zavlin/components/utf8.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Controls {

/// A scrolling tree of one-line nodes with one selected node.
///
/// Each row shows a node below its parent, indented by the lines that join them ('│', '├─',
/// '└─'; the terminal draws them in ASCII where it lacks them), its marker ('+' a collapsed node
/// with children, '-' an expanded one) and its text. Keys: Up, Down, Page Up, Page Down, Home and
/// End move the selection over the rows; Right expands a collapsed node (on an expanded one it
/// selects the first child), Left collapses an expanded one (on any other it selects the parent),
/// '+' expands, '-' collapses, Enter expands or collapses a node with children and raises
/// onActivate; a typed letter selects the next row whose text starts with it (upper or lower case
/// alike). A click selects the node under the pointer, a click on its marker expands or collapses
/// it, a double click is Enter; the wheel scrolls the view by three rows. When the rows do not
/// fit, the rightmost column holds a scroll bar as a list box does.
///
/// Only the nodes of expanded nodes are kept: collapsing a node drops its descendants, and
/// expanding it again asks the source afresh (a file system read again). A counted source
/// (SetChildSource with a CountSource and an ItemSource) keeps less: the expanded nodes and the
/// rows lately shown or passed over, so a node of a million children costs what is in view.
class TreeView : public Control {
  public:
    /// A node as the source gives it: its text and whether it may have children (a marker is
    /// shown and it can be expanded; a node whose source then gives none loses its marker).
    struct Item {
        /// The text of the node's row.
        std::u16string text;
        /// Whether the node can be expanded.
        bool hasChildren = false;
        /// A node with a UTF-16 text.
        Item(std::u16string t, bool children = false) : text(std::move(t)), hasChildren(children) {}
        /// A node with a UTF-8 text.
        Item(std::string_view utf8, bool children = false)
            : text(FromUtf8(utf8)), hasChildren(children) {}
        /// The same, from a string literal.
        Item(const char* utf8, bool children = false) : Item(std::string_view(utf8), children) {}
    };
    /// The texts of a node and its ancestors, from the top level down; empty for the top level
    /// itself.
    using Path = std::vector<std::u16string>;
    /// Gives the children of the node at `path` (the top-level nodes for an empty path). Asked
    /// once each time a node is expanded, never for a collapsed node.
    using ChildSource = std::function<std::vector<Item>(const Path& path)>;
    /// Gives the number of children of the node at `path` (the top-level nodes for an empty
    /// path). Asked once each time a node is expanded, never for a collapsed node.
    using CountSource = std::function<size_t(const Path& path)>;
    /// Gives child `index` (from 0, below the count) of the node at `path`. Asked only for the
    /// rows drawn or passed over by a key, a click or a typed letter, and asked again for a row
    /// the tree has since let go.
    using ItemSource = std::function<Item(const Path& path, size_t index)>;
    /// The selected row of an empty tree.
    static constexpr int64_t kNoSelection = -1;
    /// The longest time between the two releases of a double click, in milliseconds of
    /// Console::GetTickCount64.
    static constexpr uint64_t kDoubleClickMs = 500;
    /// The rows one notch of the wheel scrolls.
    static constexpr uint32_t kWheelRows = 3;
    /// The most rows a typed letter looks at, after the selected one: a key costs no more than
    /// this however many rows are expanded.
    static constexpr size_t kLetterReach = 65536;

    /// An empty tree of 8 rows by 30 columns; the selection shows white on blue (0x1F) while the
    /// tree does not have the focus.
    TreeView();
    ~TreeView() override;

    /// Shows the nodes `source` gives, all collapsed: the top-level ones are asked for at once,
    /// and the first is selected. A null source empties the tree.
    void SetChildSource(ChildSource source);
    /// Shows the nodes `count` and `item` give, all collapsed: the top-level nodes are counted at
    /// once, and the first is selected. A node is made from `item` only when its row is drawn or
    /// visited, and let go again once it is out of view and not expanded. Either source null
    /// empties the tree.
    void SetChildSource(CountSource count, ItemSource item);
    /// Asks the source (or sources) again for the top-level nodes: every node is collapsed, the
    /// first row selected.
    void Reload();

    /// The number of rows: the top-level nodes and the nodes under expanded ones.
    size_t GetRowCount() const;
    /// The text of row `row`, empty past the end.
    std::u16string GetText(size_t row) const;
    /// The text of row `row` in UTF-8, empty past the end.
    std::string GetTextUtf8(size_t row) const { return ToUtf8(GetText(row)); }
    /// The texts of row `row`'s node and its ancestors, from the top level down; empty past the
    /// end.
    Path GetPath(size_t row) const;
    /// How deep row `row`'s node lies: 0 for a top-level node (and past the end).
    size_t GetDepth(size_t row) const;
    /// Whether row `row`'s node is expanded.
    bool IsExpanded(size_t row) const;
    /// Expands row `row`'s node, asking the source for its children (a node without any, or
    /// expanded already, changes nothing). Raises no event.
    void Expand(size_t row);
    /// Collapses row `row`'s node, dropping its descendants; a selection among them moves to the
    /// node. Raises no event.
    void Collapse(size_t row);

    /// The nodes the tree holds: for a ChildSource every child of the expanded nodes, for a
    /// counted source the expanded nodes and those of the rows lately shown or visited.
    size_t GetKeptNodeCount() const;

    /// The selected row, kNoSelection for an empty tree.
    int64_t GetSelectedRow() const { return selected; }
    /// Selects a row and scrolls it into view; a row outside the tree changes nothing. Raises no
    /// event.
    void SetSelectedRow(int64_t row);
    /// The texts of the selected node and its ancestors, empty without a selection.
    Path GetSelectedPath() const {
        return selected == kNoSelection ? Path{} : GetPath(static_cast<size_t>(selected));
    }
    /// The row on top of the view.
    size_t GetTopRow() const { return top; }
    /// Sets the attribute of the selected row while the tree does not have the focus.
    void SetSelectionColor(uint16_t attribute) { selectionColor = attribute; }
    /// The attribute of the selected row while the tree does not have the focus.
    uint16_t GetSelectionColor() const { return selectionColor; }

    /// Paints the rows in view, the selected one highlighted, and the scroll bar when needed.
    void Draw(ScreenBuffer* screen) override;
    /// The selected row's first text cell while it is in view; the top-left cell otherwise.
    CaretCell GetCaret() const override;
    /// "tree, 3 of 10: text, expanded": the selected row among all of them.
    std::u16string Describe() const override;
    /// Its set size, or, where none is set, its widest row (of the first thousand) with the
    /// scroll bar and a row a node (up to a screenful).
    Extent GetNaturalSize() const override;
    /// A tree takes the whole height of a row.
    bool FillsHeight() const override { return true; }
    /// Up and Down move the selection, Enter expands or collapses and raises onActivate.
    void HandleKey(short key) override;
    /// The other keys, typed letters, clicks, double clicks and the wheel.
    bool HandleEvent(const InputEvent& event) override;

  private:
    struct Node;
    // The node of a row, null past the end. It may first let go of the nodes a counted source
    // made: a node pointer from before does not hold.
    Node* NodeAt(size_t row) const;
    // Child `index` of an expanded node, made from the item source when it is not kept.
    Node* Child(Node* parent, size_t index) const;
    // Lets go of the nodes a counted source made, but the expanded ones and `keep`, once more
    // than a few screenfuls were made.
    void Trim(const Node* keep = nullptr) const;
    // The row of a node.
    size_t RowOf(const Node* node) const;
    // The node after `node` in row order, null after the last.
    Node* Next(Node* node) const;
    Path PathOf(const Node* node) const;
    void ExpandNode(Node* node);
    void CollapseNode(Node* node);
    void MoveTo(int64_t row);
    size_t LastTop() const;
    void ScrollIntoView();
    bool SelectByLetter(char16_t letter);
    // The row and the cell of the row under the screen cell, or false.
    bool RowAt(int column, int row, size_t& index, uint32_t& cell) const;
    // The cells before a row's text: the lines, the marker and a blank.
    static uint32_t IndentCells(size_t depth) { return static_cast<uint32_t>(2 * depth + 2); }

    ChildSource childSource;
    CountSource countSource;
    ItemSource itemSource;
    mutable size_t made = 0;     // nodes the item source made since the last trim
    std::unique_ptr<Node> root;  // not shown; its children are the top level
    int64_t selected = kNoSelection;
    size_t top = 0;
    uint32_t drawnHeight = 0;
    uint16_t selectionColor = 0x1F;
    int64_t lastClickRow = kNoSelection;
    uint64_t lastClickTime = 0;

  public:
    /// Raised when a key or a click moves the selection; the handlers see the new row.
    Event onSelect{this};
    /// Raised by Enter or a double click on a node; GetSelectedRow names it.
    Event onActivate{this};
    /// Raised for every key the tree gets, before it acts on it: a handler reads the key with
    /// onKey.GetKey() and calls onKey.MarkHandled() to keep it.
    KeyEvent onKey{this};
};

}  // namespace Zavlin::Controls

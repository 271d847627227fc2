/// @file
/// A control alone, for unit tests of a control of one's own: drawn into a Screen without an
/// Application, a window or a console, and handed input directly.
///
/// ```
/// Zavlin::Controls::Button ok(u"OK");  // eight columns, white on dark grey
/// using namespace Zavlin::Testing;
/// EXPECT_SCREENS_EQ(Render(ok, 8, 2), Screen::FromLines({"   OK   ", ""}, 0x8F));
/// Feed(ok, Zavlin::InputEvent::Key(Zavlin::Console::kVkReturn));  // raises onClick
/// ```
///
/// The host is the smallest a control draws on: a grid of cells with no console behind it (a
/// ScreenBuffer of its own, kept from one call to the next, so that a control that remembers
/// where it drew, as an edit box does for its cursor, never points at a grid that is gone). The
/// control counts as in no window: its coordinates are the screen's, nothing clips it but the
/// screen's edges, and one it was drawn in before is forgotten. For controls outside a running
/// program, on one thread (the toolkit's thread rule holds: not while a window's loop runs).
#pragma once

#include <zavlin/components/input_event.h>
#include <zavlin/testing/screen.h>

#include <string_view>

namespace Zavlin {
class Arrangement;
class Control;
}  // namespace Zavlin

namespace Zavlin::Testing {

/// Draws `control` into a screen of `columns` × `rows` and returns it, the cursor as the control
/// left it. The control stays where its rectangle says; one without a size (never placed) takes
/// its natural size at its position first. A control that holds others (a Panel) lays them out
/// in its rectangle and draws them over itself. Failure for a size that is no screen (below 1,
/// or above ScreenBuffer::kMaxColumns × kMaxRows).
Screen Render(Control& control, int columns, int rows);
/// Lays `layout` out on the whole screen of `columns` × `rows` and draws its controls (what
/// panels hold included), the boxes behind what they hold; Failure as above.
Screen Render(Arrangement& layout, int columns, int rows);
/// Hands `event` to the control as a window hands it the focused control's input (mouse events
/// in screen cells, as Render drew it); true when the control used it. A window repaints after
/// every event: a control that changes how it takes input when drawn (an edit box opened with
/// Enter takes text once drawn open, and only while focused) is rendered between feeds.
bool Feed(Control& control, const InputEvent& event);
/// Keys by name (keys.h), several separated by blanks, each with the text it types as a console
/// delivers it ("a" types a, "Shift+A" types A); true when the control used every one. Failure
/// for a name that names no key.
bool Feed(Control& control, std::string_view keys);

}  // namespace Zavlin::Testing

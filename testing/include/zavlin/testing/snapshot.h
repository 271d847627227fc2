/// @file
/// Golden screens in files: text and colours in a readable, diff-friendly text form.
///
///     zavlin snapshot 1: 30 x 3
///     text:
///     |╔════════════════════════════╗|
///     |║  Your name:                ║|
///     |╚════════════════════════════╝|
///     colors:
///     |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
///     |bbbggggggggggbbbbbbbbbbbbbbbbb|
///     |bbbbbbbbbbbbbbbbbbbbbbbbbbbbbb|
///     legend:
///     b 1F white on blue
///     g 8F white on dark gray
///     cursor: hidden
///
/// One line a row and one letter a cell, so a change shows as the rows it touches. Letters keep
/// their colour when a file is rewritten. A cell whose character cannot be written as itself
/// (a control character, half of a surrogate pair, U+FFFD) shows as U+FFFD in its row and is
/// listed under `units:` as `x,y U+XXXX`. The `cursor:` line is optional; without it the cursor
/// is not compared.
///
/// `MatchSnapshot(screen, "name")` compares with the file `name.snap` (relative to the snapshot
/// directory): a file that does not exist yet is written and the check passes; with
/// ZAVLIN_UPDATE_SNAPSHOTS=1 in the environment every file compared is rewritten. On a
/// difference the message lists the differing cells and shows both screens, and the screen seen
/// is saved beside the report as .snap and .svg (in ZAVLIN_SNAPSHOT_REPORT_DIR, or
/// zavlin-snapshot-report/ in the working directory).
#pragma once

#include <zavlin/testing/result.h>
#include <zavlin/testing/screen.h>

#include <optional>
#include <string>
#include <string_view>

namespace Zavlin::Testing {

/// The screen in the snapshot form. `keep` (an earlier file's text) lends its letters to the
/// colours it already named, so a rewrite changes only the cells that changed.
std::string WriteSnapshot(const Screen& screen, std::string_view keep = {});
/// A screen read from the snapshot form; nullopt and `error` set when the text is not one.
std::optional<Screen> ReadSnapshot(std::string_view text, std::string* error = nullptr);
/// A snapshot file read; Failure when it is missing or malformed.
Screen LoadSnapshot(const std::string& path);

/// Where relative snapshot names are looked up: the folder set here, else the environment's
/// ZAVLIN_SNAPSHOT_DIR, else the working directory.
void SetSnapshotDirectory(std::string directory);
/// The file a snapshot name stands for (".snap" added, the directory above put before it).
std::string SnapshotPath(std::string_view name);

/// Every differing cell (up to a limit), then both screens; a pass when they are the same.
Result CompareScreens(const Screen& actual, const Screen& expected);
/// The screen compared with the snapshot `name` (see above).
Result MatchSnapshot(const Screen& screen, std::string_view name);

/// The screen as SVG: every cell's character in its colours, frames drawn as lines.
std::string RenderSvg(const Screen& screen, const std::string& title = {});
/// Writes RenderSvg to `path`; Failure when the file cannot be written.
void SaveSvg(const Screen& screen, const std::string& path, const std::string& title = {});

}  // namespace Zavlin::Testing

/// @file
/// The kit's scripts (tests/scripts/README.md), read: a session's input by lines, with the
/// pictures to compare at its stops. A recording (ZAVLIN_RECORD=path) is such a script; a
/// script is played on the in-memory console by Session::Replay.
///
///     program NAME                 the program (for the runners that start one; Replay ignores it)
///     console COLUMNS ROWS         the console's size
///     pictures FOLDER              the stops' pictures are in FOLDER (beside the script, unless
///                                  absolute), not in the folder named as the script
///     wait MS                      that many milliseconds pass
///     press KEYS                   keys by name (keys.h), several separated by blanks
///     type TEXT                    the rest of the line typed
///     masked N                     N characters typed into a masked edit box, their text unknown
///     paste TEXT                   text pasted, with \n, \r, \t and \\ for what a line cannot hold
///     mouse ACTION BUTTON X Y [MODS]
///                                  press, release, move, wheel-up or wheel-down; none, left,
///                                  middle or right; the cell; modifiers as "Ctrl+Shift"
///     resize COLUMNS ROWS          the console resized
///     stop WHAT                    the picture the console must show now (<script>/<nn>.snap)
///
/// A line starting with `#` and an empty line are nothing.
#pragma once

#include <zavlin/platform/console.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Zavlin::Testing {

/// One line of a script that says something.
struct ScriptLine {
    int number = 0;             ///< its line number in the file, from 1
    std::string word;           ///< what it is: "press", "type", "stop", ...
    std::string rest;           ///< what follows the word and one blank
    Console::InputEvent event;  ///< "mouse", "resize", "paste": the event it stands for
    uint64_t count = 0;         ///< "wait": the milliseconds; "masked": the characters
};

/// A script, read.
struct Script {
    std::string path;      ///< the file it was read from
    std::string program;   ///< the program line's name, empty when it has none
    std::string pictures;  ///< the folder of the stops' pictures (PicturesOf, or its own line)
    int columns = 0;       ///< the console's size; 0 when it has no console line
    int rows = 0;          ///< the console's rows
    std::vector<ScriptLine> lines;  ///< every line that says something, console and program aside
};

/// The script in `text`, `path` naming it in reports; Failure naming the line ("path:7: ...")
/// at the first line that is none of the above or says it wrongly.
Script ParseScript(std::string_view text, const std::string& path = "script");
/// The script in the file at `path`; Failure when it cannot be read or is malformed.
Script LoadScript(const std::string& path);
/// The folder of the stop pictures of the script at `path` that names none: its path without
/// the ".script" ending.
std::string PicturesOf(const std::string& path);

}  // namespace Zavlin::Testing

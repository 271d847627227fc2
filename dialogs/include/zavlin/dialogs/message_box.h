/// @file
/// A ready-made modal dialog: a centred window with a title, a message and one of six button
/// sets; returns the code of the button pressed.
#pragma once

#include <zavlin/components/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace Zavlin {

class Application;

/// The button sets of a message box, left to right.
enum class MessageBoxButtons : int32_t {
    /// "OK"
    OK = 0,
    /// "Yes", "No"
    YesNo = 1,
    /// "Retry", "Cancel"
    RetryCancel = 2,
    /// "OK", "Cancel"
    OKCancel = 3,
    /// "Abort", "Retry", "Ignore"
    AbortRetryIgnore = 4,
    /// "Yes", "No", "Cancel"
    YesNoCancel = 5,
};

/// The button that closed a message box.
enum class MessageBoxResult : int32_t {
    /// "OK" was pressed.
    OK = 0,
    /// "Yes" was pressed.
    Yes = 1,
    /// "No" was pressed.
    No = 2,
    /// "Cancel" was pressed.
    Cancel = 3,
    /// "Abort" was pressed.
    Abort = 4,
    /// "Retry" was pressed.
    Retry = 5,
    /// "Ignore" was pressed.
    Ignore = 6,
    /// Nothing was shown.
    None = 7,
};

/// The box is 50 columns wide and 10 rows high for a message of one line. A longer message
/// wraps at blanks onto more lines (a word longer than a line is cut into pieces; a line feed
/// breaks a line too) and the box grows downwards, never taller than the screen; lines that find
/// no room are left out. A title longer than a line is cut. Nothing is drawn over the frame.
/// Blocks until a button is pressed. Without an application, or with a button-set code outside
/// the six sets, nothing is shown and the result is None.
MessageBoxResult ShowMessageBox(Application* app, std::u16string title, const std::u16string& text,
                                MessageBoxButtons buttons = MessageBoxButtons::OK);
/// The same, with the title and the message in UTF-8.
inline MessageBoxResult ShowMessageBox(Application* app, std::string_view title,
                                       std::string_view text,
                                       MessageBoxButtons buttons = MessageBoxButtons::OK) {
    return ShowMessageBox(app, FromUtf8(title), FromUtf8(text), buttons);
}

}  // namespace Zavlin

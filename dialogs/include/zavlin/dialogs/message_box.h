// A ready-made modal dialog: a centred window with a title, a message and one of six button
// sets; returns the code of the button pressed.
#pragma once

#include <cstdint>
#include <string>

namespace Zavlin {

class Application;

enum class MessageBoxButtons : int32_t {
    OK = 0,
    YesNo = 1,
    RetryCancel = 2,
    OKCancel = 3,
    AbortRetryIgnore = 4,
    YesNoCancel = 5,
};

enum class MessageBoxResult : int32_t {
    OK = 0,
    Yes = 1,
    No = 2,
    Cancel = 3,
    Abort = 4,
    Retry = 5,
    Ignore = 6,
    None = 7,
};

// Blocks until a button is pressed. Without an application, or with a button-set code outside
// the six sets, nothing is shown and the result is None.
MessageBoxResult ShowMessageBox(Application* app, std::u16string title, std::u16string text,
                                MessageBoxButtons buttons);

}  // namespace Zavlin

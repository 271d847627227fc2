// A tmux pane read back for the read-back checks: its rows and its cursor, looked at again each
// time the pane has had output, within the session's bounded wait.
#pragma once

#include <functional>

#include "read_back.h"
#include "tmux_session.h"

namespace Zavlin::Testing {

inline bool TmuxReadBack(TmuxSession& tmux, const std::function<bool(const ReadBack&)>& done) {
    return tmux.WaitFor([&](const std::vector<std::string>& rows) {
        const TmuxSession::Cursor cursor = tmux.CursorNow();
        return done(ReadBack{rows, cursor.x, cursor.y, cursor.visible});
    });
}

}  // namespace Zavlin::Testing

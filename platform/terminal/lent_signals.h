// While the terminal is lent to another program (Application::LendConsole), Ctrl+C and
// Ctrl+Backslash are that program's. In cooked mode the terminal sends SIGINT and SIGQUIT to the
// whole foreground group, this program included; it lets them pass as system() does, but with a
// handler that does nothing rather than ignoring them, since exec resets a caught signal for the
// child it starts and keeps an ignored one ignored.
#pragma once

namespace Zavlin::Terminal::LentSignals {

// The terminal is given to another program: the actions in place are kept and replaced.
void Begin();
// The terminal is back: the kept actions return. Nothing without a Begin.
void End();

}  // namespace Zavlin::Terminal::LentSignals

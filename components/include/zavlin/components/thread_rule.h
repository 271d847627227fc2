/// @file
/// The rule of the toolkit's threads, checked in debug builds: while a window's loop runs,
/// toolkit calls come from the loop thread (a handler, posted work, a timer's action) or from a
/// thread between Window::Suspend and Resume. Release builds (NDEBUG) check nothing.
#pragma once

namespace Zavlin {

#ifdef NDEBUG
inline void CheckToolkitThread(const char*) {}
#else
/// Ends the program with one line on standard error, naming `call` and the rule, when the
/// calling thread breaks the rule.
void CheckToolkitThread(const char* call);
#endif

}  // namespace Zavlin

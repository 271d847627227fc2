/// @file
/// The rule of the toolkit's threads, checked in debug builds: while a window's loop runs,
/// toolkit calls come from the loop thread (a handler, posted work, a timer's action) or from a
/// thread between Window::Suspend and Resume. Release builds (NDEBUG) check nothing.
#pragma once

namespace Zavlin {

/// Ends the program with one line on standard error, naming `call` and the rule, when the
/// calling thread breaks the rule. In the library whatever its own build, so that a debug build
/// of a program links against a release build of the toolkit.
void CheckToolkitThreadNow(const char* call);

#ifdef NDEBUG
inline void CheckToolkitThread(const char*) {}
#else
/// CheckToolkitThreadNow, in debug builds only.
inline void CheckToolkitThread(const char* call) { CheckToolkitThreadNow(call); }
#endif

}  // namespace Zavlin

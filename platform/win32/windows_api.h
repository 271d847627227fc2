// The Windows API for the backend, included in one place with the macros that keep <windows.h>
// from defining min and max and from pulling in the rarely used parts of the API.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix thread model, for std::thread)
# and runs the programs it builds under wine.
#   cmake --preset mingw        or   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZAVLIN_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZAVLIN_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZAVLIN_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZAVLIN_MINGW_TRIPLE}-windres)

# Headers and libraries come from the cross root only; programs (wine, code generators) from the
# host.
set(CMAKE_FIND_ROOT_PATH /usr/${ZAVLIN_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Link the C and C++ run-times and winpthreads statically, so that each .exe runs on its own
# (no libstdc++-6.dll, libgcc_s_seh-1.dll or libwinpthread-1.dll beside it).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The test programs run under wine, during test discovery and when ctest runs them.
find_program(ZAVLIN_WINE NAMES wine wine64 wine-stable)
if(ZAVLIN_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZAVLIN_WINE})
endif()

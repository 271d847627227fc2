# Fails when a source under the given folders makes a console input call: input reaches the
# controls and the dialogs only through the window's loop, as events.
# Usage: cmake -DFOLDERS="dir;dir" -P no_console_input.cmake
set(calls GetAsyncKeyState GetWch KbHit FlushConsoleInputBuffer ReadInputEvent TakeReportedPress
          GetStdHandle)
list(JOIN calls "|" alternatives)
set(found "")
foreach(folder IN LISTS FOLDERS)
  file(GLOB_RECURSE sources "${folder}/*.cpp" "${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "Console::(${alternatives})[ \t]*\\(")
    foreach(line IN LISTS lines)
      string(STRIP "${line}" line)
      string(APPEND found "\n  ${source}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "console input calls outside the window's loop:${found}")
endif()

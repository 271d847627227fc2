# Runs the failure probe and reads its summary: the blocked and the throwing program each fail
# their own test with the kit's message, the binary is not ended by a signal, and the test after
# them runs and passes.  cmake -DPROBE=<binary> [-DEMULATOR=<wine>] -P check_failure_probe.cmake
execute_process(COMMAND ${EMULATOR} ${PROBE} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE err TIMEOUT 100)
set(all "${out}${err}")
set(expected
    "the step Press\\(\"Enter\"\\) did not come to rest within 300 ms of real time: the program is blocked outside every loop"
    "the program ended with an exception during Press\\(\"Enter\"\\): out of paper"
    "\\[  FAILED  \\] Probe.ABlockedProgram"
    "\\[  FAILED  \\] Probe.AThrowingProgram"
    "\\[       OK \\] Probe.TheTestAfterThemPasses"
    "\\[  PASSED  \\] 1 test"
    "\\[  FAILED  \\] 2 tests")
foreach(line IN LISTS expected)
  if(NOT all MATCHES "${line}")
    message(FATAL_ERROR "the probe's output lacks \"${line}\" (exit ${status}):\n${all}")
  endif()
endforeach()
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "the probe should end with 1 for its failed tests, not \"${status}\":\n${all}")
endif()

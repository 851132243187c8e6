# Runs a checker on a planted break and expects it to fail, naming every
# violation listed in the fixture's expected.txt.
# Run as: cmake -DCHECK=<checker> -DINPUT=<VAR=value> -DEXPECTED=<expected.txt> -P expect_break.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -D${INPUT} -P ${CHECK}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
message(STATUS "${CHECK} on the planted break:\n${output}")
if(result EQUAL 0)
  message(FATAL_ERROR "The check passed a planted break")
endif()
file(STRINGS "${EXPECTED}" expected_lines)
foreach(expected ${expected_lines})
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The check did not name: ${expected}")
  endif()
endforeach()

cmake_minimum_required(VERSION 3.25)
# Checks that every program-wide variable of the core is registered
# (common/program_state.h): the writable data the core's libraries define,
# as their symbol tables name it, against the names the registry gives.
# Run as: cmake -DNM=<nm> -DNAMES=<program_state_names> -P check_program_state.cmake -- <archive>...
if(NOT NM OR NOT NAMES)
  message(FATAL_ERROR "NM (binutils' nm) and NAMES (program_state_names) must be set")
endif()

set(archives "")
set(past_separator FALSE)
foreach(i RANGE ${CMAKE_ARGC})
  if(past_separator AND DEFINED CMAKE_ARGV${i})
    list(APPEND archives "${CMAKE_ARGV${i}}")
  elseif("${CMAKE_ARGV${i}}" STREQUAL "--")
    set(past_separator TRUE)
  endif()
endforeach()
if(NOT archives)
  message(FATAL_ERROR "no archive given after --")
endif()

execute_process(COMMAND ${NAMES} OUTPUT_VARIABLE registered_text RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NAMES} failed: ${status}")
endif()
string(REPLACE "\n" ";" registered "${registered_text}")
list(REMOVE_ITEM registered "")

# Writable data: objects in .data, .bss and their thread-local kin. Left out:
# constants relocated at load time (.data.rel.ro), a function's one-time
# guard, the exception personality's reference, the address sanitizer's
# one-definition markers (__odr_asan.<name>, one beside each global), and the
# registrations themselves (<id>_state_registration, built before main).
set(defined "")
set(defined_in "")
foreach(archive ${archives})
  execute_process(COMMAND ${NM} -C -f sysv --defined-only ${archive}
                  OUTPUT_VARIABLE table RESULT_VARIABLE status ERROR_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NM} failed on ${archive}")
  endif()
  get_filename_component(archive_name ${archive} NAME)
  string(REPLACE "\n" ";" rows "${table}")
  foreach(row ${rows})
    if(NOT row MATCHES "^([^|]+)\\|[^|]*\\|[^|]*\\| *(OBJECT|TLS) *\\|[^|]*\\|[^|]*\\|(.*)$")
      continue()
    endif()
    string(STRIP "${CMAKE_MATCH_1}" name)
    set(section "${CMAKE_MATCH_3}")
    if(NOT section MATCHES "^\\.(data|bss|tdata|tbss)" OR section MATCHES "^\\.data\\.rel\\.ro")
      continue()
    endif()
    if(name MATCHES "^guard variable for " OR name MATCHES "^DW\\.ref\\." OR name MATCHES "^__odr_asan\\."
       OR name MATCHES "_state_registration$")
      continue()
    endif()
    string(REPLACE "(anonymous namespace)::" "" name "${name}")
    # A global std::string carries the library's ABI tag in its name.
    string(REGEX REPLACE "\\[abi:[^]]*\\]" "" name "${name}")
    list(APPEND defined "${name}")
    list(APPEND defined_in "${name} (${archive_name})")
  endforeach()
endforeach()

# Each defined variable takes one registered name, so that a second variable
# of a registered name is found too.
set(unregistered "")
set(left "${registered}")
list(LENGTH defined count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET defined ${i} name)
    list(FIND left "${name}" at)
    if(at EQUAL -1)
      list(GET defined_in ${i} where)
      string(APPEND unregistered "  ${where}\n")
    else()
      list(REMOVE_AT left ${at})
    endif()
  endforeach()
endif()

set(failure "")
if(unregistered)
  string(APPEND failure "Program-wide variables defined outside the registry (common/program_state.h):\n${unregistered}")
endif()
if(left)
  list(JOIN left "\n  " missing)
  string(APPEND failure "Registered names that no library defines:\n  ${missing}\n")
endif()
if(failure)
  message(FATAL_ERROR "${failure}")
endif()
message(STATUS "Every program-wide variable is registered")

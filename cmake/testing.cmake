# Test registration shared by every test folder.
#
# wc_add_gtest(NAME SOURCES ... LIBS ... [PORTABLE] [TIMEOUT s] [THREADED filter])
#   Builds a GoogleTest executable. Natively every test case becomes its own
#   CTest test. In a cross build only PORTABLE suites are built, and each runs
#   as one CTest test under CMAKE_CROSSCOMPILING_EMULATOR (Wine), because
#   starting Wine per test case would cost seconds each. THREADED names, as a
#   GoogleTest filter ("*" for all), the cases that exercise threads: they
#   carry the label tsan, which the linux-tsan preset runs.
include(GoogleTest)

set(WC_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT WC_FUZZ)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(${WC_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

function(wc_add_gtest name)
  cmake_parse_arguments(T "PORTABLE" "TIMEOUT;THREADED" "SOURCES;LIBS" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND NOT T_PORTABLE)
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 60)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  wc_warnings(${name})
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS wine)
  elseif(T_THREADED STREQUAL "*")
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 30
      PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS tsan)
  elseif(T_THREADED)
    gtest_discover_tests(${name}
      TEST_FILTER "${T_THREADED}"
      DISCOVERY_TIMEOUT 30
      PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS tsan)
    gtest_discover_tests(${name}
      TEST_FILTER "-${T_THREADED}"
      DISCOVERY_TIMEOUT 30
      PROPERTIES TIMEOUT ${T_TIMEOUT})
  else()
    gtest_discover_tests(${name}
      DISCOVERY_TIMEOUT 30
      PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
endfunction()

# The interpreter and the tools the tests start, found once at configure time
# (each a cache variable, to be pointed elsewhere with -D), so that a test
# never takes whichever python3 or openssl comes first in PATH. Scripts get
# them as WC_PYTHON, WC_OPENSSL, ... in their environment (wc_test_tools);
# C++ tests as compile definitions of the same names (wc_test_tool_definitions).
# The system's interpreter first: the test servers' ssl module must be the
# one built against the system's OpenSSL, as the test certificates are.
find_program(WC_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(WC_PYTHON NAMES python3)
find_program(WC_OPENSSL NAMES openssl)
find_program(WC_XVFB NAMES Xvfb)
find_program(WC_XRANDR NAMES xrandr)
find_program(WC_DOVECOT NAMES dovecot PATHS /usr/sbin /sbin)
find_program(WC_DOVEADM NAMES doveadm PATHS /usr/bin /usr/sbin)
if(NOT WC_WINE)
  find_program(WC_WINE NAMES wine64 wine)
endif()
find_program(WC_WINESERVER NAMES wineserver PATHS /usr/lib/wine)
find_program(WC_WINEBOOT NAMES wineboot)
find_program(WC_WMCTRL NAMES wmctrl)

set(wc_test_tool_names WC_PYTHON WC_OPENSSL WC_XVFB WC_XRANDR WC_DOVECOT WC_DOVEADM WC_WINE WC_WINESERVER WC_WINEBOOT WC_WMCTRL)

# Hands the tools to the named tests' environment.
function(wc_test_tools)
  foreach(tool ${wc_test_tool_names})
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT "${tool}=${${tool}}")
  endforeach()
endfunction()

# Hands the tools to a C++ test as string definitions.
function(wc_test_tool_definitions target)
  foreach(tool ${wc_test_tool_names})
    target_compile_definitions(${target} PRIVATE ${tool}="${${tool}}")
  endforeach()
endfunction()

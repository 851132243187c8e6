# Checks every #include of src/, tools/ and bench/ against the tables of
# include_rules.cmake (docs/internals.md, "Layers and what each may include"):
# a project header only from the layer's own files or a folder it may use, a
# header from outside only where its family is allowed, and no Windows name
# outside the Windows code.
# Run as: cmake -DROOT=<repository> -P check_layering.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT ROOT)
  message(FATAL_ERROR "ROOT (the repository's folder) is not set")
endif()

# The rules' own words. Functions, not macros, so that a pattern's backslashes
# reach the tables as written.
set(layers "")
function(layer dir)
  cmake_parse_arguments(PARSE_ARGV 1 L "" "" "MAY_INCLUDE")
  set(layers ${layers} "${dir}" PARENT_SCOPE)
  set("may_include_${dir}" "${L_MAY_INCLUDE}" PARENT_SCOPE)
endfunction()

set(families "")
function(header_family name)
  cmake_parse_arguments(PARSE_ARGV 1 F "" "" "HEADERS;ALLOWED_IN")
  set(families ${families} "${name}" PARENT_SCOPE)
  set("headers_${name}" "${F_HEADERS}" PARENT_SCOPE)
  set("allowed_in_${name}" "${F_ALLOWED_IN}" PARENT_SCOPE)
endfunction()

function(windows_names)
  cmake_parse_arguments(PARSE_ARGV 0 W "" "" "ALLOWED_IN")
  set(windows_names_allowed_in "${W_ALLOWED_IN}" PARENT_SCOPE)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/include_rules.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/patterns.cmake)

# The C library's headers; the C++ library's have no extension and are lower case.
set(c_library_headers assert ctype errno fenv float inttypes limits locale math setjmp signal stdarg
  stdbool stddef stdint stdio stdlib string time uchar wchar wctype)
list(TRANSFORM c_library_headers APPEND ".h")

# The deepest layer folder that holds a path (from the root), or "".
function(layer_of rel out)
  set(best "")
  foreach(dir ${layers})
    string(LENGTH "${dir}" len)
    string(LENGTH "${best}" best_len)
    string(FIND "${rel}" "${dir}/" at)
    if(at EQUAL 0 AND len GREATER best_len)
      set(best "${dir}")
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(violations "")

# A project include: the file it names (beside the includer, under src/, under
# the root or under the layer's folder) must be of the same layer or of a
# folder the layer may include.
function(check_project_include rel layer target)
  get_filename_component(here "${rel}" DIRECTORY)
  set(found "")
  foreach(base "${here}" "src" "." "${layer}")
    if(NOT found AND EXISTS "${ROOT}/${base}/${target}" AND NOT IS_DIRECTORY "${ROOT}/${base}/${target}")
      file(RELATIVE_PATH found "${ROOT}" "${ROOT}/${base}/${target}")
    endif()
  endforeach()
  if(NOT found)
    set(violations "${violations}  ${rel} includes \"${target}\": no such file in the project\n" PARENT_SCOPE)
    return()
  endif()
  layer_of("${found}" target_layer)
  if(target_layer STREQUAL layer)
    return()
  endif()
  foreach(allowed ${may_include_${layer}})
    if(target STREQUAL allowed OR target MATCHES "^${allowed}/")
      return()
    endif()
  endforeach()
  set(violations "${violations}  ${rel} includes \"${target}\": ${layer} may not include ${target_layer}\n"
    PARENT_SCOPE)
endfunction()

# An include from outside: the standard library's, or of a family allowed here.
function(check_system_include rel header)
  if(header MATCHES "^[a-z0-9_]+$" OR header IN_LIST c_library_headers)
    return()
  endif()
  foreach(family ${families})
    matches_any("${header}" is_member ${headers_${family}})
    if(is_member)
      matches_any("${rel}" allowed ${allowed_in_${family}})
      if(allowed)
        return()
      endif()
      string(REPLACE ";" " " places "${allowed_in_${family}}")
      if(NOT places)
        set(places "nowhere here")
      endif()
      set(violations "${violations}  ${rel} includes <${header}>: ${family}, allowed only in ${places}\n"
        PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(violations "${violations}  ${rel} includes <${header}>: of no header family in include_rules.cmake\n"
    PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${ROOT}"
  "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/tools/*.h" "${ROOT}/tools/*.cpp"
  "${ROOT}/bench/*.h" "${ROOT}/bench/*.cpp")
list(SORT files)
foreach(rel ${files})
  layer_of("${rel}" layer)
  if(NOT layer)
    string(APPEND violations "  ${rel}: in no layer of include_rules.cmake\n")
    continue()
  endif()
  file(STRINGS "${ROOT}/${rel}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line ${includes})
    if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(target "${CMAKE_MATCH_1}")
      check_project_include("${rel}" "${layer}" "${target}")
    elseif(line MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      check_system_include("${rel}" "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  # A window message's name stands alone; X11's own names that share the
  # prefix are quoted atoms or part of a longer name (_NET_WM_NAME).
  matches_any("${rel}" windows_code ${windows_names_allowed_in})
  if(NOT windows_code)
    file(STRINGS "${ROOT}/${rel}" hits
      REGEX "Shell_TrayWnd|(^|[^_A-Za-z0-9\"])WM_[A-Z]+|NIM_[A-Z]+|IDOK|IDCANCEL|0x0202")
    foreach(hit ${hits})
      string(STRIP "${hit}" hit)
      string(APPEND violations "  ${rel} names Windows outside its code: ${hit}\n")
    endforeach()
  endif()
endforeach()

if(violations)
  message(FATAL_ERROR "Layering broken:\n${violations}")
endif()
message(STATUS "Layering holds")

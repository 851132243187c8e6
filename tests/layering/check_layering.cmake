# Checks the include rules of the source folders (docs/internals.md, "Layers
# and what each may include"): every #include "folder/..." of a file under
# src/<layer> must name a folder that layer may use. Also: no system number
# or class name of Windows outside the win32 backend.
# Run as: cmake -DSRC=<repo>/src -P check_layering.cmake
if(NOT SRC)
  message(FATAL_ERROR "SRC (the src folder) is not set")
endif()

# layer -> the folders (or single headers) its files may include besides its own.
set(allowed_common "")
set(allowed_downloader "")
set(allowed_math "common")
set(allowed_resources "common;math")
set(allowed_render "common;math;resources;platform/platform.h")
set(allowed_scene "common;math;resources;render;platform/platform.h")
set(allowed_settings "common;platform/platform.h")
set(allowed_feeds "common;settings;platform/platform.h;downloader")
set(allowed_shell "common;math;resources;render;scene;settings;feeds;platform/platform.h")
set(allowed_platform "common;math;render;platform/platform.h;platform/posix")

set(violations "")
foreach(layer common downloader math resources render scene settings feeds shell platform)
  file(GLOB_RECURSE files "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.cpp")
  foreach(file ${files})
    file(RELATIVE_PATH rel "${SRC}" "${file}")
    # A backend's own folder is its own layer.
    set(own "${layer}")
    if(layer STREQUAL "platform" AND rel MATCHES "^platform/([^/]+)/")
      set(own "platform/${CMAKE_MATCH_1}")
    endif()
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
      if(NOT target MATCHES "/")
        continue()  # a header beside the file
      endif()
      set(ok FALSE)
      foreach(prefix ${own} ${allowed_${layer}})
        if(target STREQUAL prefix OR target MATCHES "^${prefix}/")
          set(ok TRUE)
        endif()
      endforeach()
      if(NOT ok)
        string(APPEND violations "  ${rel} includes ${target}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

# Windows' names stay in its backend.
file(GLOB_RECURSE all_files "${SRC}/*.h" "${SRC}/*.cpp")
foreach(file ${all_files})
  file(RELATIVE_PATH rel "${SRC}" "${file}")
  if(rel MATCHES "^platform/win32/")
    continue()
  endif()
  # A window message's name stands alone; X11's own names that share the
  # prefix are quoted atoms or part of a longer name (_NET_WM_NAME).
  file(STRINGS "${file}" hits REGEX "Shell_TrayWnd|#[ \t]*include[ \t]*<windows\\.h>|(^|[^_A-Za-z0-9\"])WM_[A-Z]+|NIM_[A-Z]+|IDOK|IDCANCEL|0x0202")
  foreach(hit ${hits})
    string(STRIP "${hit}" hit)
    string(APPEND violations "  ${rel}: ${hit}\n")
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Layering broken:\n${violations}")
endif()
message(STATUS "Layering holds")

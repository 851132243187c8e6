# What each layer may include: the two tables check_layering.cmake enforces.
#
# A layer is a folder; a file belongs to the deepest layer folder holding it,
# and may always include the files of its own layer.

# Project headers: the folders (or single headers) a layer's files may name in
# #include "...", besides their own layer's. Names are as written in the
# include: src/ and the repository root are on the include path.
layer(src/common          MAY_INCLUDE)
layer(src/downloader      MAY_INCLUDE)
layer(src/math            MAY_INCLUDE common)
layer(src/resources       MAY_INCLUDE common math)
layer(src/render          MAY_INCLUDE common math resources platform/platform.h)
layer(src/scene           MAY_INCLUDE common math resources render platform/platform.h)
layer(src/settings        MAY_INCLUDE common downloader platform/platform.h)
layer(src/feeds           MAY_INCLUDE common settings downloader platform/platform.h)
layer(src/shell           MAY_INCLUDE common math resources render scene settings feeds downloader
                                      platform/platform.h)
layer(src/platform        MAY_INCLUDE)  # platform.h, the contract itself
layer(src/platform/posix  MAY_INCLUDE common platform/platform.h)
layer(src/platform/win32  MAY_INCLUDE common math render platform/platform.h)
layer(src/platform/linux  MAY_INCLUDE common math render platform/platform.h platform/posix)
layer(src/platform/sim    MAY_INCLUDE common math render platform/platform.h platform/posix)
layer(tools/http          MAY_INCLUDE downloader)
layer(tools/pack          MAY_INCLUDE common resources)
layer(tools/sim           MAY_INCLUDE common math resources render scene settings feeds downloader shell
                                      platform/platform.h platform/sim)
layer(bench/render        MAY_INCLUDE common math resources render scene platform/platform.h platform/sim)
layer(bench/wine          MAY_INCLUDE render/pixel_box.h platform/platform.h)
layer(bench/native        MAY_INCLUDE)

# Headers from outside the project, in #include <...>: a family is a pattern
# over the name between the brackets, allowed only in files whose path (from
# the repository root) matches one of its places. A header of no family is the
# C or C++ standard library's or a violation.
header_family("POSIX"
  HEADERS    "^(unistd|fcntl|poll|spawn|strings|dlfcn|pthread|netdb)\\.h$" "^(sys|arpa|netinet)/"
  ALLOWED_IN "^src/platform/(linux|posix)/" "^tools/http/" "^bench/render/" "^bench/native/")
header_family("Windows"
  HEADERS    "^(windows|windowsx|shellapi|mmsystem|wincrypt|wincodec|winternl|tlhelp32|shlobj)\\.h$"
  ALLOWED_IN "^src/platform/win32/" "^tools/http/" "^bench/wine/")
header_family("Windows sockets and TLS"
  HEADERS    "^(winsock2|ws2tcpip|sspi|schannel|subauth|security)\\.h$"
  ALLOWED_IN "^tools/http/win_")
header_family("WinHTTP"
  HEADERS    "^winhttp\\.h$"
  ALLOWED_IN "^tools/http/[^/]*winhttp[^/]*$")
header_family("libcurl and OpenSSL"
  HEADERS    "^(curl|openssl)/"
  ALLOWED_IN "^tools/http/http_fetch\\.cpp$" "^tools/http/[^/]*curl[^/]*$")
header_family("OpenGL"
  HEADERS    "^GL/glu?\\.h$"
  ALLOWED_IN "^src/render/gl\\.h$")
header_family("OSMesa"
  HEADERS    "^GL/osmesa\\.h$"
  ALLOWED_IN "^src/platform/linux/x11_surface" "^src/platform/sim/sim_surface")
header_family("X11"
  HEADERS    "^X11/"
  ALLOWED_IN "^src/platform/linux/x11_" "^bench/native/")
header_family("Qt"
  HEADERS    "^Q[A-Za-z0-9]*$" "^Qt[A-Za-z0-9]*/"
  ALLOWED_IN "^src/platform/linux/(qt|linux)_")
header_family("GLib and GIO"
  HEADERS    "^glib\\.h$" "^(glib|gio|gobject)[-/]"
  ALLOWED_IN "^src/platform/linux/(qt|linux)_")
header_family("libcanberra"
  HEADERS    "^canberra\\.h$"
  ALLOWED_IN "^src/platform/linux/linux_")
header_family("libsodium"
  HEADERS    "^sodium(\\.h$|/)"
  ALLOWED_IN "^src/platform/posix/posix_sealing")
header_family("cairo"
  HEADERS    "^cairo"
  ALLOWED_IN "^tools/(sim|pack)/" "^bench/native/")
header_family("giflib"
  HEADERS    "^gif_lib\\.h$"
  ALLOWED_IN "^tools/sim/")
header_family("libpng and FreeType"
  HEADERS    "^png\\.h$" "^ft2build\\.h$" "^freetype/"
  ALLOWED_IN "^tools/pack/")
header_family("Google Benchmark"
  HEADERS    "^benchmark/"
  ALLOWED_IN "^bench/")
header_family("GoogleTest"
  HEADERS    "^g(test|mock)/"
  ALLOWED_IN)  # tests/ only, which this check does not read

# Windows' own names (window messages, tray calls, dialog answers) stay in the
# Windows code.
windows_names(ALLOWED_IN "^src/platform/win32/" "^tools/http/" "^bench/wine/")

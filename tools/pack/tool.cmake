# The pack tool's targets, shared by the main build and the host-only build
# that cross builds use: wc_pack (everything but main) and windcourier-pack.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WC_PACK_DEPS REQUIRED IMPORTED_TARGET cairo libpng freetype2)

set(WC_PACK_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR})
add_library(wc_pack STATIC
  ${WC_PACK_SOURCE_DIR}/keys.cpp
  ${WC_PACK_SOURCE_DIR}/image.cpp
  ${WC_PACK_SOURCE_DIR}/crop.cpp
  ${WC_PACK_SOURCE_DIR}/pack_io.cpp
  ${WC_PACK_SOURCE_DIR}/check.cpp
  ${WC_PACK_SOURCE_DIR}/build.cpp
  ${WC_PACK_SOURCE_DIR}/transfer.cpp
  ${WC_PACK_SOURCE_DIR}/inspect.cpp
  ${WC_PACK_SOURCE_DIR}/sheet.cpp
  ${WC_PACK_SOURCE_DIR}/art/bird.cpp
  ${WC_PACK_SOURCE_DIR}/art/poses.cpp
  ${WC_PACK_SOURCE_DIR}/art/sprites.cpp
  ${WC_PACK_SOURCE_DIR}/art/cairo_image.cpp
  ${WC_PACK_SOURCE_DIR}/art/font.cpp
  ${WC_PACK_SOURCE_DIR}/art/notify_icons.cpp
  ${WC_PACK_SOURCE_DIR}/art/app_icon.cpp
  ${WC_PACK_SOURCE_DIR}/art/sound.cpp)
target_include_directories(wc_pack PUBLIC ${WC_PACK_SOURCE_DIR})
target_link_libraries(wc_pack PUBLIC wc_resources PkgConfig::WC_PACK_DEPS)
# The glyphs' TrueType font, from Debian's fonts-dejavu-core.
set(WC_PACK_FONT /usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf)
target_compile_definitions(wc_pack PRIVATE WC_PACK_FONT="${WC_PACK_FONT}")
wc_warnings(wc_pack)

add_executable(windcourier-pack ${WC_PACK_SOURCE_DIR}/main.cpp)
target_link_libraries(windcourier-pack PRIVATE wc_pack)
wc_warnings(windcourier-pack)

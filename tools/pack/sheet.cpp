// "sheet": a labelled contact sheet of a pack's images for a person to look
// at. Sprite black (the window's transparent colour) shows as a light desktop
// grey, and alpha pictures are laid over a checkerboard, so holes show.
// Sprite frames are cut to the box all of them use, and a red tick marks the
// point the program puts on the bird's reference point (its feet).
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "art/poses.h"
#include "commands.h"
#include "keys.h"
#include "pack_io.h"

namespace {

const int kLabel = 14;

// The image as a cairo surface ready to paint, transparency made visible.
cairo_surface_t* Visible(const Image& image) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.w, image.h);
  uint8_t* base = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < image.h; ++y) {
    for (int x = 0; x < image.w; ++x) {
      const uint8_t* p = image.At(x, y);
      const int checker = ((x / 8 + y / 8) & 1) ? 200 : 150;
      int r = p[0], g = p[1], b = p[2];
      if (image.channels == 3 && !r && !g && !b) r = g = b = 190;
      if (image.channels == 4) {
        const int a = p[3];
        r = (r * a + checker * (255 - a)) / 255;
        g = (g * a + checker * (255 - a)) / 255;
        b = (b * a + checker * (255 - a)) / 255;
      }
      uint32_t v = 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
      std::memcpy(base + size_t(y) * stride + size_t(x) * 4, &v, 4);
    }
  }
  cairo_surface_mark_dirty(s);
  return s;
}

struct Box {
  int x0, y0, x1, y1;  // inclusive-exclusive
};

// The box that holds every drawn pixel of the sprite frames, with a margin.
Box SpriteBox(const std::vector<std::pair<std::string, Image>>& images) {
  Box box{1 << 30, 1 << 30, -1, -1};
  int w = 1, h = 1;
  for (const auto& [path, image] : images) {
    if (image.channels != 3) continue;
    w = std::max(w, image.w), h = std::max(h, image.h);
    for (int y = 0; y < image.h; ++y)
      for (int x = 0; x < image.w; ++x) {
        const uint8_t* p = image.At(x, y);
        if (!p[0] && !p[1] && !p[2]) continue;
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
      }
  }
  if (box.x1 < 0) return {0, 0, w, h};
  return {std::max(0, box.x0 - 6), std::max(0, box.y0 - 6), std::min(w, box.x1 + 6), std::min(h, box.y1 + 6)};
}

// Where the program's offset for this frame's set puts the bird's feet.
bool FeetMark(const std::string& path, double* x, double* y) {
  int set = 0, frame = 0;
  if (std::sscanf(path.c_str(), "Data/Idle/%d/%d.png", &set, &frame) == 2) {
    FeetPoint(IdleTrim(set - 1), x, y);
  } else if (std::sscanf(path.c_str(), "Data/Fly/%d/%d.png", &set, &frame) == 2) {
    FeetPoint(FlyTrim(), x, y);
  } else if (std::sscanf(path.c_str(), "Data/Land/%d.png", &frame) == 1) {
    FeetPoint(LandTrim(), x, y);
  } else {
    return false;
  }
  return true;
}

}  // namespace

int SheetCommand(const std::string& pack, const std::string& out_png, const std::string& prefix, int scale) {
  if (!PackExists(pack)) {
    std::fprintf(stderr, "windcourier-pack sheet: %s.db/.pl: no such pack\n", pack.c_str());
    return 1;
  }
  Database db(pack.c_str());
  std::vector<std::pair<std::string, Image>> images;
  for (const PackImage& key : PackImages()) {
    if (key.path.compare(0, prefix.size(), prefix) != 0) continue;
    Image image;
    std::string error;
    if (!ReadPackImage(db, key.path, &image, &error)) {
      std::fprintf(stderr, "windcourier-pack sheet: %s: %s\n", key.path.c_str(), error.c_str());
      continue;
    }
    images.emplace_back(key.path, std::move(image));
  }
  if (images.empty()) {
    std::fprintf(stderr, "windcourier-pack sheet: no images match '%s'\n", prefix.c_str());
    return 1;
  }
  // Sprite frames show their common box, other pictures the whole picture;
  // without a scale each is fitted into a 128-pixel cell.
  const Box box = SpriteBox(images);
  auto extent = [&](const Image& image) {
    return image.channels == 3 ? std::max(box.x1 - box.x0, box.y1 - box.y0) : std::max(image.w, image.h);
  };
  int side = 128;
  if (scale) {
    side = 0;
    for (const auto& entry : images) side = std::max(side, extent(entry.second) * scale);
  }
  const int columns = std::max(1, std::min(int(images.size()), scale ? std::max(1, 2048 / side) : 16));
  const int rows = int((images.size() + columns - 1) / columns);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, columns * (side + 4), rows * (side + kLabel + 4));
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 10);
  for (size_t i = 0; i < images.size(); ++i) {
    const double x = double(i % columns) * (side + 4) + 2, y = double(i / columns) * (side + kLabel + 4) + 2;
    const Image& image = images[i].second;
    cairo_surface_t* picture = Visible(image);
    cairo_save(cr);
    const double zoom = scale ? scale : 128.0 / extent(image);
    cairo_translate(cr, x, y);
    cairo_scale(cr, zoom, zoom);
    const bool cut = image.channels == 3;
    const double ox = cut ? box.x0 : 0, oy = cut ? box.y0 : 0;
    cairo_set_source_surface(cr, picture, -ox, -oy);
    cairo_pattern_set_filter(cairo_get_source(cr), zoom >= 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, cut ? box.x1 - box.x0 : image.w, cut ? box.y1 - box.y0 : image.h);
    cairo_fill(cr);
    double fx, fy;
    if (cut && FeetMark(images[i].first, &fx, &fy)) {
      cairo_rectangle(cr, 0, 0, box.x1 - box.x0, box.y1 - box.y0);
      cairo_clip(cr);
      cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
      cairo_set_line_width(cr, 1 / zoom);
      cairo_move_to(cr, fx - ox - 6, fy - oy);
      cairo_line_to(cr, fx - ox - 3, fy - oy);
      cairo_move_to(cr, fx - ox + 3, fy - oy);
      cairo_line_to(cr, fx - ox + 6, fy - oy);
      cairo_stroke(cr);
    }
    cairo_restore(cr);
    cairo_surface_destroy(picture);
    std::string label = images[i].first.substr(5);  // without "Data/"
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_move_to(cr, x, y + side + 11);
    cairo_show_text(cr, label.c_str());
  }
  cairo_destroy(cr);
  const cairo_status_t status = cairo_surface_write_to_png(sheet, out_png.c_str());
  cairo_surface_destroy(sheet);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "windcourier-pack sheet: %s: %s\n", out_png.c_str(), cairo_status_to_string(status));
    return 1;
  }
  return 0;
}

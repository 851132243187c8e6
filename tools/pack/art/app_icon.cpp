// The program's icons 101, 102 and 103: a portrait of the bird's head cut
// from the bird itself, orange, red with a round red warning badge, or orange
// with a round blue badge holding a letter; and the .ico
// container that holds several sizes of one icon as 32-bit DIB entries.
#include <cmath>

#include "art/art.h"
#include "art/bird.h"
#include "art/cairo_image.h"

namespace {

const double kPi = 3.14159265358979323846;

void WarningBadge(cairo_t* cr, double size) {
  const double cx = 0.75 * size, cy = 0.75 * size, r = 0.25 * size;
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.85, 0.06, 0.06);
  cairo_fill(cr);
  // The exclamation mark.
  cairo_set_source_rgb(cr, 1, 1, 1);
  const double bar = std::fmax(1.0, 0.16 * r);
  cairo_rectangle(cr, cx - bar, cy - 0.55 * r, 2 * bar, 0.68 * r);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy + 0.42 * r, bar * 1.1, 0, 2 * kPi);
  cairo_fill(cr);
}

// A letter on a blue disc where the warning badge goes: news waits.
void NewsBadge(cairo_t* cr, double size) {
  const double cx = 0.75 * size, cy = 0.75 * size, r = 0.25 * size;
  cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy, r * 0.84, 0, 2 * kPi);
  cairo_set_source_rgb(cr, 0.10, 0.42, 0.90);
  cairo_fill(cr);
  // The letter: a white envelope with its flap drawn in the badge's blue.
  const double half_w = 0.52 * r, half_h = 0.36 * r;
  cairo_rectangle(cr, cx - half_w, cy - half_h, 2 * half_w, 2 * half_h);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_move_to(cr, cx - half_w, cy - half_h);
  cairo_line_to(cr, cx, cy + 0.1 * r);
  cairo_line_to(cr, cx + half_w, cy - half_h);
  cairo_set_source_rgb(cr, 0.10, 0.42, 0.90);
  cairo_set_line_width(cr, std::fmax(1.0, 0.12 * r));
  cairo_stroke(cr);
}

void Badge(cairo_t* cr, double size, AppIconKind kind) {
  if (kind == AppIconKind::kFailed) WarningBadge(cr, size);
  if (kind == AppIconKind::kNews) NewsBadge(cr, size);
}

void PutU16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

// Tray-sized pictures: the same head simplified, with lines a whole pixel
// wide and a bigger eye, drawn in units of a sixteenth of the icon.
void SmallHead(cairo_t* cr, double size, bool failed) {
  cairo_scale(cr, size / 16, size / 16);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double outline[3] = {0.29, 0.15, 0.07};
  const double body[3] = {failed ? 0.89 : 0.96, failed ? 0.20 : 0.55, failed ? 0.16 : 0.14};
  const double belly[3] = {1.0, failed ? 0.74 : 0.85, failed ? 0.66 : 0.62};
  auto fill = [&](const double* c) {
    cairo_set_source_rgb(cr, c[0], c[1], c[2]);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, outline[0], outline[1], outline[2]);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  };
  cairo_move_to(cr, 7, 3.5);  // crest
  cairo_line_to(cr, 7.5, 0.5);
  cairo_line_to(cr, 9.5, 2.5);
  cairo_line_to(cr, 11.5, 0.5);
  cairo_line_to(cr, 11.5, 3.5);
  cairo_close_path(cr);
  fill(body);
  cairo_arc(cr, 9, 9, 6.5, 0, 2 * kPi);  // edges on pixel boundaries
  fill(body);
  cairo_save(cr);
  cairo_arc(cr, 9, 9, 6, 0, 2 * kPi);
  cairo_clip(cr);
  cairo_arc(cr, 5.5, 15, 5, 0, 2 * kPi);
  cairo_set_source_rgb(cr, belly[0], belly[1], belly[2]);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_move_to(cr, 3.5, 7);  // beak, over the outline
  cairo_line_to(cr, 0, 9);
  cairo_line_to(cr, 3.5, 11);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 1.0, 0.78, 0.16);
  cairo_fill(cr);
  cairo_arc(cr, 6.5, 7.5, 2, 0, 2 * kPi);  // eye: white with a pixel-aligned pupil
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_fill(cr);
  cairo_rectangle(cr, 5, 6.5, 2, 2.5);
  cairo_set_source_rgb(cr, 0.13, 0.07, 0.04);
  cairo_fill(cr);
  cairo_identity_matrix(cr);
}

}  // namespace

Image DrawAppIcon(int size, AppIconKind kind) {
  const bool failed = kind == AppIconKind::kFailed;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  if (size <= 32) {
    SmallHead(cr, size, failed);
    Badge(cr, size, kind);
    cairo_destroy(cr);
    Image image = ImageFromSurface(surface);
    cairo_surface_destroy(surface);
    return image;
  }
  // Frame the head, crest and beak inside the square: the head's centre is
  // 9 pixels ahead of the feet and 43 above them.
  const double zoom = size / 46.0;
  cairo_translate(cr, 0.53 * size, 0.50 * size);
  cairo_scale(cr, zoom, zoom);
  cairo_translate(cr, 9, 43.2);
  Pose pose;
  pose.red = failed;
  pose.head_pitch = 6;
  DrawBird(cr, pose);
  cairo_identity_matrix(cr);
  Badge(cr, size, kind);
  cairo_destroy(cr);
  Image image = ImageFromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

std::vector<uint8_t> IcoFile(const std::vector<Image>& sizes) {
  std::vector<uint8_t> out;
  PutU16(out, 0);
  PutU16(out, 1);  // icon
  PutU16(out, unsigned(sizes.size()));
  uint32_t offset = uint32_t(6 + 16 * sizes.size());
  std::vector<std::vector<uint8_t>> entries;
  for (const Image& image : sizes) {
    // BITMAPINFOHEADER with twice the height (colour rows, then the mask),
    // BGRA rows bottom-up, then a 1-bit mask of the fully transparent pixels.
    std::vector<uint8_t> dib;
    const int mask_row = ((image.w + 31) / 32) * 4;
    const uint32_t bytes = uint32_t(image.w * image.h * 4 + mask_row * image.h);
    PutU32(dib, 40);
    PutU32(dib, uint32_t(image.w));
    PutU32(dib, uint32_t(image.h * 2));
    PutU16(dib, 1);
    PutU16(dib, 32);
    PutU32(dib, 0);
    PutU32(dib, bytes);
    for (int i = 0; i < 4; ++i) PutU32(dib, 0);
    for (int y = image.h - 1; y >= 0; --y)
      for (int x = 0; x < image.w; ++x) {
        const uint8_t* p = image.At(x, y);
        dib.insert(dib.end(), {p[2], p[1], p[0], p[3]});
      }
    for (int y = image.h - 1; y >= 0; --y) {
      std::vector<uint8_t> row(size_t(mask_row), 0);
      for (int x = 0; x < image.w; ++x)
        if (image.At(x, y)[3] == 0) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
      dib.insert(dib.end(), row.begin(), row.end());
    }
    out.push_back(uint8_t(image.w >= 256 ? 0 : image.w));
    out.push_back(uint8_t(image.h >= 256 ? 0 : image.h));
    out.push_back(0);  // no palette
    out.push_back(0);
    PutU16(out, 1);   // planes
    PutU16(out, 32);  // bits per pixel
    PutU32(out, uint32_t(dib.size()));
    PutU32(out, offset);
    offset += uint32_t(dib.size());
    entries.push_back(std::move(dib));
  }
  for (const auto& dib : entries) out.insert(out.end(), dib.begin(), dib.end());
  return out;
}

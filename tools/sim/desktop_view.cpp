// Drawing the synthetic desktop with cairo: a plain background, each visible window
// (owners before owned ones, the foreground window last) with a title bar of
// its client offset's height, the taskbar, then the bird's non-black pixels.
#include "tools/sim/desktop_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sim/sim.h"

namespace {

// Coordinates are in the context's current user space, so the zoom set by DesktopImage applies.
// The colour stays set as the source afterwards.
void FillRect(cairo_t* cr, const platform::Rect& r, double red, double green, double blue) {
  cairo_set_source_rgb(cr, red, green, blue);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_fill(cr);
}

// client_offset.y is the title bar's height, and client_offset.x serves as the border on the left,
// right and bottom alike. A window from (100, 100) to (500, 400) with offset (8, 30) gets a title
// down to y 130 and a client area from (108, 130) to (492, 392).
void DrawWindow(cairo_t* cr, const sim::WindowSpec& w, bool foreground) {
  const platform::Rect& r = w.rect;
  FillRect(cr, r, 0.55, 0.57, 0.60);
  const int bar = w.client_offset.y;
  if (bar > 0) {
    const platform::Rect title{r.left, r.top, r.right, r.top + bar};
    if (foreground) FillRect(cr, title, 0.16, 0.36, 0.70);
    else FillRect(cr, title, 0.42, 0.45, 0.50);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    // Text size and baseline follow the bar: a height of 30 gives size 15 and a baseline 20.4
    // below the top.
    cairo_set_font_size(cr, bar * 0.5);
    cairo_move_to(cr, r.left + 8, r.top + bar * 0.68);
    cairo_show_text(cr, w.title.c_str());
  }
  const int left = r.left + w.client_offset.x;
  const int top = r.top + bar;
  const platform::Rect client{left, top, r.right - w.client_offset.x, r.bottom - w.client_offset.x};
  // A window smaller than its borders would give a rectangle with negative sides, so its client
  // area is left out.
  if (client.right > client.left && client.bottom > client.top) FillRect(cr, client, 0.96, 0.96, 0.94);
}

// Visible windows in drawing order: owners before owned ones, the foreground last.
std::vector<int> DrawingOrder(const DesktopFrame& frame) {
  std::vector<std::pair<int, int>> by_depth;  // (depth, id)
  for (int id : *frame.windows) {
    const sim::WindowSpec* w = sim::FindWindow(id);
    if (!w || !w->visible) continue;
    int depth = 0;
    // Counts the steps up the parent chain: 0 for a window without a parent, 1 for one it owns, 2
    // for one owned by that. The limit of 64 ends the walk if parents form a loop.
    for (const sim::WindowSpec* p = w; p && p->parent && depth < 64; p = sim::FindWindow(p->parent)) ++depth;
    // 1000 is more than the largest depth of 64, so the foreground window sorts after even the
    // deepest owned one.
    by_depth.push_back({depth + (id == frame.foreground ? 1000 : 0), id});
  }
  // The sort is stable, so windows of equal depth keep their order from frame.windows.
  std::stable_sort(by_depth.begin(), by_depth.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> order;
  for (const auto& entry : by_depth) order.push_back(entry.second);
  return order;
}

}  // namespace

// The caller owns the returned surface and must destroy it.
cairo_surface_t* BirdImage(const sim::SurfaceFrame& bird) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, bird.width, bird.height);
  // Cairo asks for a flush before its pixels are touched directly and for mark_dirty after, so
  // that it drops anything it has cached.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < bird.height; ++y) {
    // The stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels.
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < bird.width; ++x) {
      // The bird's rows run bottom-up: with a height of 100, output row 0 reads row 99.
      const uint8_t* p = bird.Pixel(x, bird.height - 1 - y);
      row[x] = 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  cairo_surface_mark_dirty(image);
  return image;
}

// Everything up to the caption is drawn in screen coordinates and scaled by the context, each
// layer covering the ones before it. The size is cut to whole pixels: 1080 at zoom 0.33 gives 356.
// The caller owns the result.
cairo_surface_t* DesktopImage(const DesktopFrame& frame, double zoom) {
  int sw = 0, sh = 0;
  platform::PrimaryScreenSize(&sw, &sh);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(sw * zoom),
                                                      static_cast<int>(sh * zoom));
  cairo_t* cr = cairo_create(image);
  cairo_scale(cr, zoom, zoom);

  // Flat colours, which stay exact in the movie's 256: dark where no monitor
  // is, the background on each monitor, the taskbar's colour where its work
  // area leaves out a panel's strip.
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.06);
  cairo_paint(cr);
  std::vector<platform::Monitor> monitors;
  platform::Monitors(&monitors);
  for (const platform::Monitor& m : monitors) {
    FillRect(cr, m.area, 0.12, 0.13, 0.16);
    FillRect(cr, m.work_area, 0.30, 0.52, 0.66);
  }

  // DrawingOrder has already dropped ids that FindWindow does not know, so the result can be
  // dereferenced.
  for (int id : DrawingOrder(frame)) DrawWindow(cr, *sim::FindWindow(id), id == frame.foreground);
  // Painted after the windows, so the taskbar covers any that reach under it.
  if (const sim::WindowSpec* w = sim::FindWindow(sim::TaskbarId())) {
    if (w->visible) FillRect(cr, w->rect, 0.12, 0.13, 0.16);
  }

  // The bird's window: a faint outline where it is, and its non-black pixels.
  const sim::SurfaceFrame& bird = *frame.bird;
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  // Dividing by zoom cancels the scaling: at zoom 0.5 the width is 2 units, which comes out as one
  // pixel. The dash length works the same way.
  cairo_set_line_width(cr, 1 / zoom);
  const double dash = 4 / zoom;
  cairo_set_dash(cr, &dash, 1, 0);
  // The half-unit shift and the sides shortened by one keep the outline within the window's own
  // pixels at zoom 1.
  cairo_rectangle(cr, frame.window_x + 0.5, frame.window_y + 0.5, bird.width - 1, bird.height - 1);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  // ARGB32 holds premultiplied colour. Alpha here is either 0 with zero colour or 255, so no
  // multiplication is needed.
  cairo_surface_t* sprite = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bird.width, bird.height);
  cairo_surface_flush(sprite);
  unsigned char* data = cairo_image_surface_get_data(sprite);
  const int stride = cairo_image_surface_get_stride(sprite);
  for (int y = 0; y < bird.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < bird.width; ++x) {
      const uint8_t* p = bird.Pixel(x, bird.height - 1 - y);
      // Only exact black is the key; a pixel of (1, 0, 0) is drawn opaque.
      const bool key = p[0] == 0 && p[1] == 0 && p[2] == 0;
      row[x] = key ? 0u : 0xFF000000u | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  cairo_surface_mark_dirty(sprite);
  cairo_set_source_surface(cr, sprite, frame.window_x, frame.window_y);
  // Nearest sampling keeps the edge hard; smoothing would mix drawn pixels with transparent
  // neighbours.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_surface_destroy(sprite);

  if (frame.caption) {
    // Back to image pixels, so the caption keeps its size at every zoom.
    cairo_identity_matrix(cr);
    cairo_select_font_face(cr, "monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 14);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    // The backing is sized by bytes at 8.5 pixels each plus 8 on either side: 20 bytes give 186.
    cairo_rectangle(cr, 0, 0, 16 + 8.5 * std::char_traits<char>::length(frame.caption), 24);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, 8, 17);
    cairo_show_text(cr, frame.caption);
  }
  cairo_destroy(cr);
  return image;
}

// The surface is only read here and still belongs to the caller.
bool WritePng(cairo_surface_t* image, const std::string& path, std::string* error) {
  const cairo_status_t status = cairo_surface_write_to_png(image, path.c_str());
  if (status == CAIRO_STATUS_SUCCESS) return true;
  *error = "cannot write " + path + ": " + cairo_status_to_string(status);
  return false;
}

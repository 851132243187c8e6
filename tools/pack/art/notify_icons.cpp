// The six notification icons, 128 x 128 RGBA: mail, new user, removed user,
// forum, portal insertion and downloads. Bold shapes with a dark outline so
// they read at about 80 screen pixels; the count is printed over their middle.
#include <cmath>

#include "art/art.h"
#include "art/cairo_image.h"

namespace {

// Draws one picture per slot with cairo and returns it as straight RGBA. DrawNotifyIcon owns the
// surface and context, picks the shapes by slot and converts the pixels once drawing is done. The
// shape functions share that one context, and each ends with its path consumed by a fill or
// stroke, so the next can start from an empty path. Later shapes paint over earlier ones.
const double kPi = 3.14159265358979323846;

// The preserving fill keeps the path for the stroke, which then clears it. The line is centred on
// the path, so at width 6 it reaches 3 units outside the shape.
void Outlined(cairo_t* cr, double r, double g, double b, double width = 6) {
  cairo_set_source_rgb(cr, r, g, b);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0.29, 0.15, 0.07);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Without a new sub-path, the first arc would be joined by a line to any current point. The arcs
  // themselves rely on that joining: it draws the straight sides.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// A small round badge with a plus or minus, at the icon's top right.
void SignBadge(cairo_t* cr, bool plus, double r, double g, double b) {
  cairo_arc(cr, 100, 30, 20, 0, 2 * kPi);
  Outlined(cr, r, g, b, 5);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 88, 26, 24, 8);
  // Overlaps the first bar in the middle; both run the same way round, so cairo's default winding
  // rule fills the crossing too.
  if (plus) cairo_rectangle(cr, 96, 18, 8, 24);
  cairo_fill(cr);
}

void Person(cairo_t* cr, double r, double g, double b) {
  cairo_move_to(cr, 14, 116);
  cairo_curve_to(cr, 14, 84, 32, 72, 56, 72);
  cairo_curve_to(cr, 80, 72, 98, 84, 98, 116);
  cairo_close_path(cr);
  Outlined(cr, r, g, b);
  cairo_arc(cr, 56, 46, 24, 0, 2 * kPi);
  Outlined(cr, r, g, b);
}

void Mail(cairo_t* cr) {
  RoundedRect(cr, 8, 26, 112, 78, 8);
  Outlined(cr, 1.0, 0.97, 0.90);
  cairo_move_to(cr, 12, 32);
  cairo_line_to(cr, 64, 72);
  cairo_line_to(cr, 116, 32);
  cairo_set_source_rgb(cr, 0.29, 0.15, 0.07);
  cairo_set_line_width(cr, 5);
  cairo_stroke(cr);
}

void Forum(cairo_t* cr) {
  RoundedRect(cr, 8, 12, 112, 80, 22);
  cairo_move_to(cr, 30, 88);
  cairo_line_to(cr, 24, 118);
  cairo_line_to(cr, 58, 90);
  Outlined(cr, 0.30, 0.62, 0.95);
  // Inset by 3, half the outline width, with the radius reduced to match (22 - 3 = 19), so the
  // bubble's own outline survives the repaint.
  RoundedRect(cr, 11, 15, 106, 74, 19);  // covers the seam of the tail
  cairo_set_source_rgb(cr, 0.30, 0.62, 0.95);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0.78, 0.90, 1.0);
  for (double x : {36.0, 64.0, 92.0}) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, 52, 7, 0, 2 * kPi);
  }
  cairo_fill(cr);
}

void Portal(cairo_t* cr) {
  // A page with a folded corner and a star: something new on the portal.
  cairo_move_to(cr, 22, 8);
  cairo_line_to(cr, 80, 8);
  cairo_line_to(cr, 106, 34);
  cairo_line_to(cr, 106, 120);
  cairo_line_to(cr, 22, 120);
  cairo_close_path(cr);
  Outlined(cr, 1.0, 0.97, 0.90);
  cairo_move_to(cr, 80, 8);
  cairo_line_to(cr, 80, 34);
  cairo_line_to(cr, 106, 34);
  Outlined(cr, 0.88, 0.82, 0.72, 5);
  cairo_set_source_rgb(cr, 0.80, 0.74, 0.64);
  cairo_set_line_width(cr, 5);
  for (double y : {96.0, 108.0}) {
    cairo_move_to(cr, 36, y);
    cairo_line_to(cr, 92, y);
  }
  cairo_stroke(cr);
  for (int i = 0; i < 10; ++i) {
    // Even steps are the points, odd ones the notches: i = 0 gives (60, 30), straight up, and i =
    // 1 about (67.6, 49.5). The first cairo_line_to acts as a move because the path is empty.
    const double angle = -kPi / 2 + i * kPi / 5, radius = i % 2 ? 13 : 30;
    cairo_line_to(cr, 60 + radius * std::cos(angle), 60 + radius * std::sin(angle));
  }
  cairo_close_path(cr);
  Outlined(cr, 1.0, 0.78, 0.12, 4);
}

void Downloads(cairo_t* cr) {
  RoundedRect(cr, 10, 82, 108, 38, 8);  // the tray
  Outlined(cr, 0.55, 0.40, 0.85);
  // Drawn after the tray so that the arrow's tip, at y = 98, lies over the tray's top edge at 82.
  cairo_move_to(cr, 44, 8);
  cairo_line_to(cr, 84, 8);
  cairo_line_to(cr, 84, 50);
  cairo_line_to(cr, 106, 50);
  cairo_line_to(cr, 64, 98);
  cairo_line_to(cr, 22, 50);
  cairo_line_to(cr, 44, 50);
  cairo_close_path(cr);
  Outlined(cr, 0.25, 0.78, 0.55);
}

}  // namespace

Image DrawNotifyIcon(int slot) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 128, 128);
  cairo_t* cr = cairo_create(surface);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  switch (slot) {
    case 0: Mail(cr); break;
    case 1: Person(cr, 0.35, 0.75, 0.35); SignBadge(cr, true, 0.20, 0.62, 0.22); break;
    case 2: Person(cr, 0.62, 0.62, 0.66); SignBadge(cr, false, 0.86, 0.20, 0.16); break;
    case 3: Forum(cr); break;
    case 4: Portal(cr); break;
    default: Downloads(cr); break;
  }
  cairo_destroy(cr);
  Image image = ImageFromSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

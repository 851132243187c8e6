// Lays the snapshots out three to a row with a label strip under each.
#include "tools/sim/contact_sheet.h"

#include <algorithm>

#include "tools/sim/desktop_view.h"

// Gathers named cairo pictures and draws them on one sheet. Add takes its own reference to a
// surface and the destructor drops it, so callers may destroy theirs straight after adding. Write
// sizes all cells by the widest and the tallest picture and leaves the entries as they are.
ContactSheet::~ContactSheet() {
  for (const Entry& e : entries_) cairo_surface_destroy(e.picture);
}

void ContactSheet::Add(cairo_surface_t* picture, const std::string& name) {
  entries_.push_back({cairo_surface_reference(picture), name});
}

bool ContactSheet::Write(const std::string& path, std::string* error) const {
  constexpr int kColumns = 3, kGap = 8, kLabel = 22;
  int cell_w = 0, cell_h = 0;
  for (const Entry& e : entries_) {
    cell_w = std::max(cell_w, cairo_image_surface_get_width(e.picture));
    cell_h = std::max(cell_h, cairo_image_surface_get_height(e.picture));
  }
  const int count = static_cast<int>(entries_.size());
  // At least one column, because the next line divides by it; an empty sheet gets 0 rows.
  const int columns = std::min(kColumns, std::max(count, 1));
  // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows.
  const int rows = (count + columns - 1) / columns;
  const int width = kGap + columns * (cell_w + kGap);
  const int height = kGap + rows * (cell_h + kLabel + kGap);
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.15, 0.15, 0.17);
  cairo_paint(cr);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 14);
  for (int i = 0; i < count; ++i) {
    const int x = kGap + (i % columns) * (cell_w + kGap);
    // Picture 4 lands in column 1 of row 1, counted from 0.
    const int y = kGap + (i / columns) * (cell_h + kLabel + kGap);
    cairo_set_source_surface(cr, entries_[i].picture, x, y);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    // The text baseline, 16 below the cell, stays inside the 22 high label strip.
    cairo_move_to(cr, x + 2, y + cell_h + 16);
    cairo_show_text(cr, entries_[i].name.c_str());
  }
  cairo_destroy(cr);
  const bool ok = WritePng(sheet, path, error);
  cairo_surface_destroy(sheet);
  return ok;
}

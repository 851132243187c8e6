// The contact sheet of a run: its named snapshots of the desktop, small, in
// time order, each under its name, on one picture.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

class ContactSheet {
 public:
  ContactSheet() = default;
  ContactSheet(const ContactSheet&) = delete;
  ContactSheet& operator=(const ContactSheet&) = delete;
  ~ContactSheet();
  // Keeps a reference to the picture.
  void Add(cairo_surface_t* picture, const std::string& name);
  bool empty() const { return entries_.empty(); }
  // Writes the sheet as PNG; false with *error.
  bool Write(const std::string& path, std::string* error) const;

 private:
  struct Entry {
    cairo_surface_t* picture;
    std::string name;
  };
  std::vector<Entry> entries_;
};

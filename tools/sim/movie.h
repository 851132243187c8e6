// The animation of a run: desktop pictures appended as frames of a looping
// GIF (giflib), each shown for the scene time until the next one.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct GifFileType;

class GifMovie {
 public:
  GifMovie() = default;
  GifMovie(const GifMovie&) = delete;
  GifMovie& operator=(const GifMovie&) = delete;
  ~GifMovie();

  // Creates the file for pictures of width x height; false with *error.
  bool Open(const std::string& path, int width, int height, std::string* error);
  // Adds a picture taken at t_ms of scene time (the previous one is written
  // with the time up to this one as its delay).
  bool Add(cairo_surface_t* image, uint32_t t_ms, std::string* error);
  // Writes the last picture and closes the file.
  bool Close(std::string* error);

 private:
  bool WritePending(uint32_t delay_ms, std::string* error);

  std::FILE* file_ = nullptr;
  std::string path_;
  GifFileType* gif_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> red_, green_, blue_;  // the pending picture's planes
  bool pending_ = false;
  uint32_t pending_t_ms_ = 0;
};

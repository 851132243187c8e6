// The frame trace: one CSV row per frame with the scene's state after it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/sim/events.h"

struct TraceRow {
  uint64_t frame;
  uint32_t t_ms;          // scene time at the start of the frame
  int window_x, window_y; // the host window's placement for the frame
  bool sound;             // the frame asked for the notification sound
};

class TraceWriter {
 public:
  TraceWriter() = default;
  TraceWriter(const TraceWriter&) = delete;
  TraceWriter& operator=(const TraceWriter&) = delete;
  ~TraceWriter();
  // Creates the file and writes the header row; false with *error.
  bool Open(const std::string& path, std::string* error);
  void Write(const TraceRow& row, const SimWorld& world);
  // False with *error when anything could not be written.
  bool Close(std::string* error);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;
};

// Small packs written byte by byte, so tests can make exactly the damaged
// files they need.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

struct RawRecord {
  std::string label;            // written NUL-terminated, zero-padded to 260 bytes
  int32_t adress;
  uint32_t size;
  std::string label_tail = "";  // bytes to put after the terminator
};

std::vector<unsigned char> PointersList(int32_t count, const std::vector<RawRecord>& records);
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
void WriteFile(const std::string& path, const std::string& bytes);
inline std::vector<unsigned char> ReadFile(const std::string& path) { return ReadFileBytes(path); }

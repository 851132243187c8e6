// Small packs written byte by byte, so tests can make exactly the damaged
// files they need, and a scratch folder per test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RawRecord {
  std::string label;            // written NUL-terminated, zero-padded to 260 bytes
  int32_t adress;
  uint32_t size;
  std::string label_tail = "";  // bytes to put after the terminator
};

class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

std::vector<unsigned char> PointersList(int32_t count, const std::vector<RawRecord>& records);
void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes);
void WriteFile(const std::string& path, const std::string& bytes);
std::vector<unsigned char> ReadFile(const std::string& path);

// TempFolder: a fresh folder made the working directory for one test, and
// the previous working directory restored (and the folder removed) after.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/scratch_dir.h"

class TempFolder {
 public:
  TempFolder() : previous_(std::filesystem::current_path()) { std::filesystem::current_path(scratch_.path()); }
  ~TempFolder() { std::filesystem::current_path(previous_); }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return scratch_.path(); }

 private:
  std::filesystem::path previous_;
  ScratchDir scratch_;  // removed after the old working directory is back
};

inline void WriteBytes(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Waits (bounded: 15 s) until name holds something, as a peer writes it once
// it is ready; empty when it never does.
inline std::string WaitForBytes(const std::string& name) {
  for (int i = 0; i < 300; ++i) {
    const std::string text = ReadBytes(name);
    if (!text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

// Helpers of the pack tests: a scratch folder, whole-file reads, and the pack
// the build generated (the program's own pack, checked as shipped).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class Scratch {
 public:
  Scratch();
  ~Scratch();
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

std::vector<uint8_t> FileBytes(const std::string& path);

// Base name of the pack in the build's runnable folder, and the resources folder.
inline std::string BuiltPack() { return WC_BUILT_PACK; }
inline std::string BuiltRes() { return WC_BUILT_RES; }

// Scratch folders under the system's temporary folder, removed afterwards.
#include "pack_scratch.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>

// Gives each object its own folder, created on construction and deleted with its contents on
// destruction; FileBytes returns an empty vector when a file cannot be opened.
Scratch::Scratch() {
  static std::atomic<int> counter{0};
  dir_ = std::filesystem::temp_directory_path() /
         ("wc-pack-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

Scratch::~Scratch() {
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

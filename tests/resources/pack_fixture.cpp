#include "pack_fixture.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

namespace {

void Put32(std::vector<unsigned char>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  dir_ = std::filesystem::temp_directory_path() /
         ("wc-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_);
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::vector<unsigned char> PointersList(int32_t count, const std::vector<RawRecord>& records) {
  std::vector<unsigned char> out;
  Put32(&out, static_cast<uint32_t>(count));
  for (const RawRecord& r : records) {
    unsigned char label[260] = {};
    std::memcpy(label, r.label.data(), std::min<size_t>(r.label.size(), 260));
    if (r.label.size() < 260 && !r.label_tail.empty()) {
      std::memcpy(label + r.label.size() + 1, r.label_tail.data(),
                  std::min<size_t>(r.label_tail.size(), 259 - r.label.size()));
    }
    out.insert(out.end(), label, label + 260);
    Put32(&out, static_cast<uint32_t>(r.adress));
    Put32(&out, r.size);
  }
  return out;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteFile(const std::string& path, const std::string& bytes) {
  WriteFile(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

std::vector<unsigned char> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

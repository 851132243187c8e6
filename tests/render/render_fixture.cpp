// Scratch packs and the per-test surface of the render suites.
#include "render_fixture.h"

#include <atomic>
#include <cstring>
#include <ostream>
#include <random>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_surface.h"
#include "render/surface.h"
#include "resources/textures_db.h"

// OSMesa keeps per-buffer allocations of its own until the process ends;
// they are not ours to free, so the leak checker of sanitizer builds skips them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

std::vector<uint8_t> MakePixels(int w, int h, bool alpha, Rgb (*colour_at)(int, int, int, int)) {
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = colour_at(x, y, w, h);
      out.push_back(static_cast<uint8_t>(c.r));
      out.push_back(static_cast<uint8_t>(c.g));
      out.push_back(static_cast<uint8_t>(c.b));
      if (alpha) out.push_back(255);
    }
  }
  return out;
}

std::vector<uint8_t> InfoRecord(uint32_t w, uint32_t h, uint8_t alpha_flag) {
  std::vector<uint8_t> out(12, 0);
  std::memcpy(out.data(), &w, 4);
  std::memcpy(out.data() + 4, &h, 4);
  out[8] = alpha_flag;
  return out;
}

FixturePack::FixturePack() {
  static std::atomic<int> counter{0};
  dir_ = std::filesystem::temp_directory_path() /
         ("wc-render-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir_);
}

FixturePack::~FixturePack() {
  Textures_db = Database();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

void FixturePack::AddImage(const std::string& label, uint32_t w, uint32_t h, bool alpha,
                           const std::vector<uint8_t>& pixels) {
  AddRecord(label + "_info", InfoRecord(w, h, alpha ? 1 : 0));
  AddRecord(label + "_data", pixels);
}

void FixturePack::AddRecord(const std::string& key, const std::vector<uint8_t>& bytes) {
  Database db(Base().c_str());
  ASSERT_TRUE(db.Write(key.c_str(), static_cast<unsigned>(bytes.size()), bytes.data())) << key;
}

void FixturePack::Open() { Textures_db = Database(Base().c_str()); }

void SurfaceTest::SetUp() {
  sim::Reset();
  platform::CreateSurface(kSize, kSize);
  resizeSC(kSize, kSize);
}

void SurfaceTest::Present() { platform::PresentSurface(); }

Rgb SurfaceTest::Presented(int x, int y) const {
  const uint8_t* p = sim::LastPresentedFrame().Pixel(x, y);
  return {p[0], p[1], p[2]};
}

Rgb SurfaceTest::PixelAt(int x, int y) {
  Present();
  return Presented(x, y);
}

// Scratch packs and the per-test surface of the render suites.
#include "render_fixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <random>
#include <set>

#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_surface.h"
#include "render/surface.h"
#include "resources/textures_db.h"

// OSMesa keeps per-buffer allocations of its own until the process ends, and
// fontconfig (behind cairo's text in the simulator's pictures) its caches;
// they are not ours to free, so the leak checker of sanitizer builds skips them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\nleak:libfontconfig.so\n"; }

// GoogleTest prints an Rgb through this operator when a comparison fails, as rgb(40,1,100) rather
// than raw bytes.
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "rgb(" << c.r << "," << c.g << "," << c.b << ")";
}

// Texels go row by row from y = 0 with no padding, 3 bytes each or 4 with alpha. colour_at also
// gets the picture's size, so a pattern can depend on it. Channels are cut to a byte: 256 would be
// stored as 0.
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

// Width sits at byte 0 and height at byte 4, both in the machine's own byte order, the flag at
// byte 8; bytes 9 to 11 stay zero.
std::vector<uint8_t> InfoRecord(uint32_t w, uint32_t h, uint8_t alpha_flag) {
  std::vector<uint8_t> out(12, 0);
  std::memcpy(out.data(), &w, 4);
  std::memcpy(out.data() + 4, &h, 4);
  out[8] = alpha_flag;
  return out;
}

namespace {

// The packs' folders this process made and has not removed yet. A death
// test's child (run afresh, "threadsafe") ends through exit without its
// fixture's destructor: the folders it made go at its exit. Those a forked
// child inherits are its parent's and stay.
struct LivePacks {
  std::mutex mutex;
  std::set<std::filesystem::path> dirs;
  // Taken once, when the set is first used. A forked child copies the value along with the set, so
  // at its exit the number differs from its own process id.
  pid_t owner = ::getpid();
};

LivePacks& Live() {
  // Never deleted, so the set outlives static destructors and is still there for the exit handler.
  static LivePacks* live = [] {
    auto* made = new LivePacks;
    std::atexit([] {
      LivePacks& packs = Live();
      std::lock_guard<std::mutex> lock(packs.mutex);
      if (packs.owner != ::getpid()) return;
      std::error_code ignored;
      for (const std::filesystem::path& dir : packs.dirs) std::filesystem::remove_all(dir, ignored);
    });
    return made;
  }();
  return *live;
}

}  // namespace

FixturePack::FixturePack() {
  static std::atomic<int> counter{0};
  // The random number keeps processes apart that share the temporary folder, the counter the packs
  // within one process.
  dir_ = std::filesystem::temp_directory_path() /
         ("wc-render-" + std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(dir_);
  LivePacks& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.dirs.insert(dir_);
}

FixturePack::~FixturePack() {
  // Open may have left the global database on this folder, so it is replaced before the files go.
  Textures_db = Database();
  // With an error code remove_all reports failure instead of throwing, which would end the process
  // inside a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
  LivePacks& live = Live();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.dirs.erase(dir_);
}

// The pixels' size is not checked against w and h here; the caller passes 3 or 4 bytes a texel to
// match alpha.
void FixturePack::AddImage(const std::string& label, uint32_t w, uint32_t h, bool alpha,
                           const std::vector<uint8_t>& pixels) {
  AddRecord(label + "_info", InfoRecord(w, h, alpha ? 1 : 0));
  AddRecord(label + "_data", pixels);
}

void FixturePack::AddRecord(const std::string& key, const std::vector<uint8_t>& bytes) {
  Database db(Base().c_str());
  // A failed ASSERT returns from this function only: AddImage would still go on to its second
  // record.
  ASSERT_TRUE(db.Write(key.c_str(), static_cast<unsigned>(bytes.size()), bytes.data())) << key;
}

void FixturePack::AddImages(const std::vector<Image>& images) {
  Database db(Base().c_str());
  // The records are written without a sync after each one; the single Synchronize below covers
  // them all and must succeed.
  db.SetAutosync(false);
  for (const Image& image : images) {
    const std::vector<uint8_t> info = InfoRecord(image.w, image.h, image.alpha ? 1 : 0);
    ASSERT_TRUE(db.Write((image.label + "_info").c_str(), 12, info.data())) << image.label;
    ASSERT_TRUE(db.Write((image.label + "_data").c_str(), static_cast<unsigned>(image.pixels.size()),
                         image.pixels.data()))
        << image.label;
  }
  ASSERT_TRUE(db.Synchronize());
}

void FixturePack::Open() { Textures_db = Database(Base().c_str()); }

void SurfaceTest::SetUp() {
  sim::Reset();
  platform::CreateSurface(kSize, kSize);
  resizeSC(kSize, kSize);
}

void SurfaceTest::Present() { platform::PresentSurfacePart(0, 0, kSize, kSize); }

// Reads the last presented frame as it is, so anything drawn since then shows only after Present;
// PixelAt does both.
Rgb SurfaceTest::Presented(int x, int y) const {
  const uint8_t* p = sim::LastPresentedFrame().Pixel(x, y);
  return {p[0], p[1], p[2]};
}

Rgb SurfaceTest::PixelAt(int x, int y) {
  Present();
  return Presented(x, y);
}

// The left-half colour of each bird picture.
Rgb IdleColour(int set, int frame) { return {40 + 40 * set, frame + 1, 100}; }
// Red tells the group and green the frame, so one pixel names the picture: idle sets have red 40,
// 80 and 120, flying 160 and 200, landing 240.
Rgb FlyColour(int set, int frame) { return {160 + 40 * set, frame + 1, 100}; }
Rgb LandColour(int frame) { return {240, frame + 1, 100}; }
// Green 250 lies above the birds' highest, 162, so slot 3 and the first idle set differ although
// both have red 40.
Rgb IconColour(int slot) { return {10 + 10 * slot, 250, 250}; }
Rgb CellColour(int column, int row) { return {column * 16, row * 16, 50}; }

namespace {

// The black row, the coded left half and the white right half make a picture that is flipped or
// mirrored tell itself apart.
std::vector<uint8_t> BirdPicture(Rgb code) {
  std::vector<uint8_t> out;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Rgb c = y == 0 ? Rgb{0, 0, 0} : x < 4 ? code : Rgb{255, 255, 255};
      out.insert(out.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b)});
    }
  return out;
}

std::vector<uint8_t> Solid(int w, int h, Rgb (*at)(int x, int y)) {
  std::vector<uint8_t> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = at(x, y);
      out.insert(out.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255});
    }
  return out;
}

}  // namespace

// All 544 images of the program: 8 x 8 bird pictures, 8 x 8 icons, a 16 x 16
// font of one texel per cell and a plain glow.
void WriteCodedPack(FixturePack* pack) {
  std::vector<FixturePack::Image> images;
  char key[64];
  // Rows are coded from the far end: the image's first row gets CellColour's row 15, its last row
  // 0.
  images.push_back({"Data/font.png", 16, 16, true, Solid(16, 16, [](int x, int y) { return CellColour(x, 15 - y); })});
  images.push_back({"Data/font_glow.png", 16, 16, true, Solid(16, 16, [](int, int) { return Rgb{0, 0, 254}; })});
  // The order here gives the slot: user_removed is slot 2 and gets red 30.
  const char* icons[] = {"mail", "user_add", "user_removed", "forum", "portal", "downloads"};
  for (int slot = 0; slot < 6; ++slot) {
    std::vector<uint8_t> icon;
    for (int i = 0; i < 64; ++i) {
      const Rgb c = IconColour(slot);
      icon.insert(icon.end(), {static_cast<uint8_t>(c.r), static_cast<uint8_t>(c.g), static_cast<uint8_t>(c.b), 255});
    }
    images.push_back({std::string("Data/notify_") + icons[slot] + ".png", 8, 8, true, icon});
  }
  // Keys count from 1, colours from 0: set 2, frame 161 is Data/Idle/3/162.png with red 120 and
  // green 162.
  for (int set = 0; set < 3; ++set)
    for (int frame = 0; frame < 162; ++frame) {
      std::snprintf(key, sizeof key, "Data/Idle/%d/%d.png", set + 1, frame + 1);
      images.push_back({key, 8, 8, false, BirdPicture(IdleColour(set, frame))});
    }
  for (int set = 0; set < 2; ++set)
    for (int frame = 0; frame < 20; ++frame) {
      std::snprintf(key, sizeof key, "Data/Fly/%d/%d.png", set + 1, frame + 1);
      images.push_back({key, 8, 8, false, BirdPicture(FlyColour(set, frame))});
    }
  for (int frame = 0; frame < 10; ++frame) {
    std::snprintf(key, sizeof key, "Data/Land/%d.png", frame + 1);
    images.push_back({key, 8, 8, false, BirdPicture(LandColour(frame))});
  }
  pack->AddImages(images);
}


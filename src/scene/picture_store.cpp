// The picture store: packed copies of the surface's pixels, found by key.
#include "scene/picture_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "common/program_state.h"
#include "platform/platform.h"
#include "render/packed_pixels.h"

namespace {

// The box's rows bottom-up, packed (the drawn pixels' colour only): most of a
// picture's box is black. The
// cycle it belongs to and when it was last shown (a count of shows). The
// window's shape for the box, once the window was given it.
struct KeptPicture {
  PictureKey key;
  PixelBox box;
  PackedPixels pixels;
  int cycle = 0;
  uint64_t shown = 0;
  platform::SurfaceShape shape;

  size_t Bytes() const { return pixels.PackedBytes() + shape.Bytes(); }
};

// The kept pictures; one box's rows, gathered for packing; a row of black
// pixels, kept between uses; the kept pictures' packed bytes; the pictures
// restored; the shows counted so far.
#define WC_PICTURE_STORE_STATE(X)       \
  X(std::vector<KeptPicture>, kept, )   \
  X(std::vector<uint8_t>, box_pixels, ) \
  X(std::vector<uint8_t>, black_row, )  \
  X(size_t, kept_bytes, 0)              \
  X(size_t, restored, 0)                \
  X(uint64_t, shows, 0)
WC_PICTURE_STORE_STATE(WC_DEFINE_STATE)

// A pixel as a clear to opaque black leaves it (colour, then alpha).
constexpr uint8_t kClearPixel[4] = {0, 0, 0, 0xff};

// The picture to drop for one of cycle (see KeepPicture), never spare's;
// kept.size() when no other is kept.
size_t EvictionFor(int cycle, const PictureKey* spare) {
  const size_t none = kept.size();
  size_t other = none, last = none;
  for (size_t i = 0; i < kept.size(); ++i) {
    if (spare && kept[i].key == *spare) continue;
    if (kept[i].cycle != cycle && (other == none || kept[i].shown < kept[other].shown)) other = i;
    if (last == none || kept[i].shown > kept[last].shown) last = i;
  }
  return other < none ? other : last;
}

bool Inside(const PixelBox& box, const platform::SurfaceMemory& memory) {
  return !box.Empty() && box.x0 >= 0 && box.y0 >= 0 && box.x1 <= memory.width && box.y1 <= memory.height;
}

uint8_t* PixelAt(const platform::SurfaceMemory& memory, int x, int y) {
  return memory.bottom_row + y * memory.row_step + static_cast<ptrdiff_t>(x) * memory.pixel_bytes;
}

KeptPicture* Find(const PictureKey& picture) {
  for (KeptPicture& k : kept)
    if (k.key == picture) return &k;
  return nullptr;
}

void Evict(size_t index) {
  kept_bytes -= kept[index].Bytes();
  kept[index] = std::move(kept.back());
  kept.pop_back();
}

// Drops pictures (see KeepPicture) until bytes more fit the budget, never
// spare's; false when they cannot.
bool MakeRoom(size_t bytes, size_t budget, int cycle, const PictureKey* spare) {
  while (kept_bytes + bytes > budget) {
    const size_t drop = EvictionFor(cycle, spare);
    if (drop == kept.size()) return false;
    Evict(drop);
  }
  return true;
}

}  // namespace

WC_REGISTER_STATE(picture_store, WC_PICTURE_STORE_STATE)

size_t KeptPictureBudget(int width, int height) {
  const size_t area = width > 0 && height > 0 ? static_cast<size_t>(width) * static_cast<size_t>(height) : 0;
  return std::max(kKeptPictureBytesFloor, area * kKeptBytesPerPixel);
}

void KeepPicture(const PictureKey& picture, const PixelBox& box, int cycle) {
  platform::SurfaceMemory memory;
  if (!platform::SurfacePixels(&memory) || !Inside(box, memory) || Find(picture)) return;
  const size_t row_bytes = static_cast<size_t>(box.Width()) * static_cast<size_t>(memory.pixel_bytes);
  box_pixels.resize(row_bytes * static_cast<size_t>(box.Height()));
  for (int y = box.y0; y < box.y1; ++y)
    std::memcpy(box_pixels.data() + static_cast<size_t>(y - box.y0) * row_bytes, PixelAt(memory, box.x0, y), row_bytes);
  // The surface's alpha shows nowhere (a compositor's window gets its alpha
  // when presented): the drawn pixels are kept as colour only.
  PackedPixels pixels(box_pixels.data(), box.Width(), box.Height(), memory.pixel_bytes, PackedPixels::Alpha::kOpaque);
  KeptPicture k{picture, box, std::move(pixels), cycle, ++shows, {}};
  const size_t bytes = k.Bytes();
  const size_t budget = KeptPictureBudget(picture.surface_w, picture.surface_h);
  if (k.pixels.Width() == 0 || !MakeRoom(bytes, budget, cycle, nullptr)) return;
  kept_bytes += bytes;
  kept.push_back(std::move(k));
}

void KeepShape(const PictureKey& picture, platform::SurfaceShape shape) {
  KeptPicture* k = Find(picture);
  const PixelBox box{shape.x0, shape.y0, shape.x1, shape.y1};
  if (!k || k->shape.known || !shape.known || !(box == k->box)) return;
  if (!MakeRoom(shape.Bytes(), KeptPictureBudget(picture.surface_w, picture.surface_h), k->cycle, &picture)) return;
  k = Find(picture);  // dropping others may have moved it
  kept_bytes += shape.Bytes();
  k->shape = std::move(shape);
}

bool RestorePicture(const PictureKey& picture, const PixelBox& clear, PixelBox* box,
                    const platform::SurfaceShape** shape) {
  KeptPicture* k = Find(picture);
  platform::SurfaceMemory memory;
  if (!k || !platform::SurfacePixels(&memory) || !Inside(k->box, memory) || k->pixels.Channels() != memory.pixel_bytes)
    return false;
  const PixelBox black_box = Intersection(clear, PixelBox{0, 0, memory.width, memory.height});
  const size_t pixel_bytes = static_cast<size_t>(memory.pixel_bytes);
  black_row.resize(static_cast<size_t>(black_box.Width()) * pixel_bytes);
  for (size_t at = 0; at < black_row.size(); at += pixel_bytes) std::memcpy(&black_row[at], kClearPixel, pixel_bytes);
  const auto fill = [&](int y, int x0, int x1) {
    if (x1 > x0) std::memcpy(PixelAt(memory, x0, y), black_row.data(), static_cast<size_t>(x1 - x0) * pixel_bytes);
  };
  for (int y = black_box.y0; y < black_box.y1; ++y) {
    if (y < k->box.y0 || y >= k->box.y1) {
      fill(y, black_box.x0, black_box.x1);
    } else {
      fill(y, black_box.x0, std::min(black_box.x1, k->box.x0));
      fill(y, std::max(black_box.x0, k->box.x1), black_box.x1);
    }
  }
  k->pixels.Unpack(PixelAt(memory, k->box.x0, k->box.y0), memory.row_step);
  ++restored;
  k->shown = ++shows;
  *box = k->box;
  *shape = k->shape.known ? &k->shape : nullptr;
  return true;
}

PixelBox DrawnPixelsBox(const PixelBox& bound) {
  platform::SurfaceMemory memory;
  if (!platform::SurfacePixels(&memory)) return {};
  const PixelBox area = Intersection(bound, PixelBox{0, 0, memory.width, memory.height});
  const auto drawn = [&](int x, int y) {
    const uint8_t* p = PixelAt(memory, x, y);
    return (p[0] | p[1] | p[2]) != 0;
  };
  PixelBox box{area.x1, area.y1, area.x0, area.y0};
  for (int y = area.y0; y < area.y1; ++y) {
    int x = area.x0;
    while (x < area.x1 && !drawn(x, y)) ++x;
    if (x == area.x1) continue;
    int last = area.x1 - 1;
    while (!drawn(last, y)) --last;
    box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, last + 1), y + 1};
  }
  return box.Empty() ? PixelBox{} : box;
}

void ForgetPictures() {
  kept.clear();
  kept_bytes = 0;
  restored = 0;
  shows = 0;
}

size_t KeptPictureBytes() { return kept_bytes; }
size_t RestoredPictures() { return restored; }

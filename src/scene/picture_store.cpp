// The picture store: packed copies of the surface's pixels, found by key.
#include "scene/picture_store.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/program_state.h"
#include "platform/platform.h"
#include "render/packed_pixels.h"

namespace {

// The box's rows bottom-up, packed: most of a picture's box is black.
struct KeptPicture {
  PictureKey key;
  PixelBox box;
  PackedPixels pixels;
};

constexpr uint32_t kEvictionSeed = 0x9e3779b9u;

// The kept pictures; one box's rows, gathered for packing; a row of black
// pixels, kept between uses; the kept pictures' packed bytes; the pictures
// restored; the eviction's own sequence (the scene's random source is left
// alone).
#define WC_PICTURE_STORE_STATE(X)            \
  X(std::vector<KeptPicture>, kept, )        \
  X(std::vector<uint8_t>, box_pixels, )      \
  X(std::vector<uint8_t>, black_row, )       \
  X(size_t, kept_bytes, 0)                   \
  X(size_t, restored, 0)                     \
  X(uint32_t, eviction_state, kEvictionSeed)
WC_PICTURE_STORE_STATE(WC_DEFINE_STATE)

uint32_t NextEviction() {
  eviction_state ^= eviction_state << 13;
  eviction_state ^= eviction_state >> 17;
  eviction_state ^= eviction_state << 5;
  return eviction_state;
}

bool Inside(const PixelBox& box, const platform::SurfaceMemory& memory) {
  return !box.Empty() && box.x0 >= 0 && box.y0 >= 0 && box.x1 <= memory.width && box.y1 <= memory.height;
}

uint8_t* PixelAt(const platform::SurfaceMemory& memory, int x, int y) {
  return memory.bottom_row + y * memory.row_step + static_cast<ptrdiff_t>(x) * memory.pixel_bytes;
}

const KeptPicture* Find(const PictureKey& picture) {
  for (const KeptPicture& k : kept)
    if (k.key == picture) return &k;
  return nullptr;
}

void Evict(size_t index) {
  kept_bytes -= kept[index].pixels.PackedBytes();
  kept[index] = std::move(kept.back());
  kept.pop_back();
}

}  // namespace

WC_REGISTER_STATE(picture_store, WC_PICTURE_STORE_STATE)

void KeepPicture(const PictureKey& picture, const PixelBox& box) {
  platform::SurfaceMemory memory;
  if (!platform::SurfacePixels(&memory) || !Inside(box, memory) || Find(picture)) return;
  const size_t row_bytes = static_cast<size_t>(box.Width()) * static_cast<size_t>(memory.pixel_bytes);
  box_pixels.resize(row_bytes * static_cast<size_t>(box.Height()));
  for (int y = box.y0; y < box.y1; ++y)
    std::memcpy(box_pixels.data() + static_cast<size_t>(y - box.y0) * row_bytes, PixelAt(memory, box.x0, y), row_bytes);
  KeptPicture k{picture, box, PackedPixels(box_pixels.data(), box.Width(), box.Height(), memory.pixel_bytes)};
  const size_t bytes = k.pixels.PackedBytes();
  if (k.pixels.Width() == 0 || bytes > kKeptPictureBytes) return;
  while (kept_bytes + bytes > kKeptPictureBytes) Evict(NextEviction() % kept.size());
  kept_bytes += bytes;
  kept.push_back(std::move(k));
}

bool RestorePicture(const PictureKey& picture, const PixelBox& clear) {
  const KeptPicture* k = Find(picture);
  platform::SurfaceMemory memory;
  if (!k || !platform::SurfacePixels(&memory) || !Inside(clear, memory) || !Inside(k->box, memory) ||
      k->pixels.Channels() != memory.pixel_bytes)
    return false;
  // Black as a clear to opaque black leaves it, where the box does not cover.
  const uint8_t black[4] = {0, 0, 0, 0xff};
  black_row.resize(static_cast<size_t>(clear.Width()) * static_cast<size_t>(memory.pixel_bytes));
  for (size_t at = 0; at < black_row.size(); at += static_cast<size_t>(memory.pixel_bytes))
    std::memcpy(&black_row[at], black, static_cast<size_t>(memory.pixel_bytes));
  const auto fill = [&](int y, int x0, int x1) {
    if (x1 > x0) std::memcpy(PixelAt(memory, x0, y), black_row.data(), static_cast<size_t>(x1 - x0) * memory.pixel_bytes);
  };
  for (int y = clear.y0; y < clear.y1; ++y) {
    if (y < k->box.y0 || y >= k->box.y1) {
      fill(y, clear.x0, clear.x1);
    } else {
      fill(y, clear.x0, std::min(clear.x1, k->box.x0));
      fill(y, std::max(clear.x0, k->box.x1), clear.x1);
    }
  }
  k->pixels.Unpack(PixelAt(memory, k->box.x0, k->box.y0), memory.row_step);
  ++restored;
  return true;
}

void ForgetPictures() {
  kept.clear();
  kept_bytes = 0;
  restored = 0;
  eviction_state = kEvictionSeed;
}

size_t KeptPictureBytes() { return kept_bytes; }
size_t RestoredPictures() { return restored; }

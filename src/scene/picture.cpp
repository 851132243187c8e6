// The picture of a frame: made from the scene's state, drawn from itself,
// and the box of pixels it may cover.
#include "scene/picture.h"

#include <algorithm>
#include <cstdio>

#include "common/notification.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "common/program_state.h"
#include "scene/animation.h"
#include "scene/notification_display.h"
#include "scene/scene_state.h"

namespace {

// Where the notification draws, on the side the bird faces.
constexpr float kIconSize = 0.175f;
constexpr float kIconOffsetX = 51.2f, kIconOffsetY = 89.6f;
constexpr float kCountX[2] = {211.0f, 314.0f};  // facing left, facing right
constexpr float kCountY = 345.0f, kCountSize = 14.25f;
// The small size's count is drawn larger, so that its digits stand at
// least kMinDigitPx high on the surface; the font's digits are about 1.1
// glyph sizes high.
constexpr float kSmallScale = 0.5f;
constexpr float kMinDigitPx = 9.0f;
constexpr float kDigitHeightPerSize = 1.1f;
constexpr float kDrawingSpace = 512.0f;

// At kSmallScale the size in drawing units grows as the surface shrinks: with w = 256, 9 / 1.1 *
// 512 / 256 gives about 16.4, which wins over 14.25; from about 294 px up, kCountSize wins.
float CountSize() {
  if (scale != kSmallScale) return kCountSize;
  return std::max(kCountSize, kMinDigitPx / kDigitHeightPerSize * kDrawingSpace / static_cast<float>(w));
}

// A negative size flips the sprite, so the offset's x must change sign with it to keep the trim on
// the same side of the bird.
float BirdSize(const PictureKey& p) { return p.mirrored ? -1.0f : 1.0f; }
vector3f BirdOffset(const PictureKey& p) {
  return vector3f(p.mirrored ? -256.0f * p.trim_x : 256.0f * p.trim_x, 256.0f * p.trim_y, 0.0f);
}
float IconSize(const PictureKey& p) { return p.mirrored ? -kIconSize : kIconSize; }
vector3f IconOffset(const PictureKey& p) { return vector3f(p.mirrored ? kIconOffsetX : -kIconOffsetX, kIconOffsetY, 0); }

// The longest int takes 12 bytes with its terminator, so the callers' 16 hold every result.
void CountText(int count, char* text, size_t size) {
  if (count <= 999) {
    std::snprintf(text, size, "%d", count);
  } else {
    std::snprintf(text, size, "999+");
  }
}

}  // namespace

#define WC_PICTURE_STATE(X) X(ShownPicture, shown_picture, )
WC_PICTURE_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(picture, WC_PICTURE_STATE)

PictureKey ScenePicture(bool notification_in_view) {
  PictureKey p;
  p.texture = shown_frame.texture;
  p.trim_x = shown_frame.trim.x;
  p.trim_y = shown_frame.trim.y;
  p.mirrored = direction.x > 0.0f;
  p.surface_w = w;
  p.surface_h = h;
  if (notification_in_view) {
    // Each value is read once into the key, so drawing and box agree even if the polling thread
    // changes it meanwhile.
    const int slot = notify_id.load(std::memory_order_relaxed);
    const int value = notify_value.load(std::memory_order_relaxed);
    p.notification = true;
    // A slot out of range drops the icon only; the count is still drawn.
    p.notify_slot = slot >= 0 && slot < kSlotCount ? slot : -1;
    // Counts of 1200 and 5000 both become 1000, so going from one to the other leaves the key
    // equal and causes no redraw.
    p.notify_count = value > 999 ? 1000 : value;
    p.count_size = CountSize();
  }
  return p;
}

int ScenePictureCycle(bool notification_in_view) {
  const int table = static_cast<int>(shown_frame.set) * kIdleSetCount + shown_frame.set_index;
  // The lowest bit is the notification, the next the facing: table 3 facing right with a
  // notification gives (3 * 2 + 1) * 2 + 1 = 15.
  return (table * 2 + (direction.x > 0.0f ? 1 : 0)) * 2 + (notification_in_view ? 1 : 0);
}

void DrawPicture(const PictureKey& p) {
  BindTexture(p.texture);
  RenderPartOnViewport(TexturePartOf(p.texture), vector3f(), BirdSize(p), BirdOffset(p));
  if (!p.notification) return;
  if (p.notify_slot >= 0) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, notify[p.notify_slot]);
    RenderOnViewport(vector3f(), IconSize(p), IconOffset(p));
    glDisable(GL_BLEND);
  }
  char text[16];
  CountText(p.notify_count, text, sizeof text);
  glPrintText(kCountX[p.mirrored ? 1 : 0], kCountY, p.count_size, true, "%s", text);
}

// Must repeat DrawPicture's sizes, offsets and conditions: PassSC clips drawing to this box and
// looks for drawn pixels only inside it, so anything added there has to be added here.
PixelBox PictureBox(const PictureKey& p) {
  const int sw_ = p.surface_w, sh_ = p.surface_h;
  PixelBox box = SquarePixels(TexturePartOf(p.texture), BirdSize(p), BirdOffset(p), sw_, sh_);
  if (!p.notification) return box;
  if (p.notify_slot >= 0) box = Union(box, SquarePixels(TexturePart(), IconSize(p), IconOffset(p), sw_, sh_));
  char text[16];
  CountText(p.notify_count, text, sizeof text);
  float x0, y0, x1, y1;
  TextExtent(kCountX[p.mirrored ? 1 : 0], kCountY, p.count_size, true, text, &x0, &y0, &x1, &y1);
  if (x1 > x0) box = Union(box, DrawingUnitsToPixels(x0, y0, x1, y1, sw_, sh_));
  return box;
}

// Drawing only what changes, checked against drawing everything: a bird that
// flies in, turns, lands, idles and shows a notification ("999+", then a
// plain count) is run twice from the same seed, once drawing and copying the
// whole surface every frame, once through PassSC and PresentSurfacePart.
// The window must show the same pixels every frame; a frame draws exactly
// when the picture changes; an unchanged picture never changes a pixel; and
// every pixel that changes lies inside the union of the two pictures' boxes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/notification.h"
#include "common/program_state.h"
#include "platform/platform.h"
#include "platform/sim/sim.h"
#include "platform/sim/sim_surface.h"
#include "render/surface.h"
#include "render/text.h"
#include "resources/textures_db.h"
#include "scene/animation.h"
#include "scene/frame_locals.h"
#include "scene/picture.h"
#include "scene/picture_store.h"
#include "scene/scene.h"
#include "scene/scene_math.h"
#include "scene/scene_state.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }

namespace {

constexpr int kFrames = 1100;  // 22 s at 20 ms a frame

size_t restored = 0;  // by the last partial run

struct Frame {
  std::vector<uint8_t> rgb;  // the window's pixels after the frame
  PictureKey picture;
  bool drawn = false;
  bool from_store = false;         // the picture was copied back from the store
  bool waited_for_opengl = false;  // its presentation waited for OpenGL's drawing
  float x = 0, y = 0;  // the bird's position, which must not depend on the drawing
  size_t surface = 0;  // a hash of the surface's colours, which the next frames build on
  bool shape_is_drawn_pixels = false;  // the window's shape is the surface's drawn pixels
  bool shape_was_known = false;        // the presentation took a kept shape
};

size_t SurfaceHash() {
  platform::SurfaceMemory memory;
  if (!platform::SurfacePixels(&memory)) return 0;
  std::string colours(static_cast<size_t>(memory.width) * memory.height * 3, '\0');
  char* to = colours.data();
  for (int y = 0; y < memory.height; ++y) {
    const uint8_t* from = memory.bottom_row + y * memory.row_step;
    for (int x = 0; x < memory.width; ++x, from += memory.pixel_bytes, to += 3) std::memcpy(to, from, 3);
  }
  return std::hash<std::string>()(colours);
}

// Whether the simulated window's shape holds exactly the surface's drawn
// (not black) pixels.
bool ShapeIsDrawnPixels() {
  platform::SurfaceMemory memory;
  const sim::SurfaceFrame& frame = sim::LastPresentedFrame();
  if (!platform::SurfacePixels(&memory) || frame.shape.size() != static_cast<size_t>(memory.width) * memory.height)
    return false;
  for (int y = 0; y < memory.height; ++y) {
    const uint8_t* p = memory.bottom_row + y * memory.row_step;
    for (int x = 0; x < memory.width; ++x, p += memory.pixel_bytes)
      if (((p[0] | p[1] | p[2]) != 0) != (frame.shape[static_cast<size_t>(y) * memory.width + x] != 0)) return false;
  }
  return true;
}

// Events of the run, by frame: the bird is sent to the far side while in
// flight (a turn), a notification arrives with a large count, then a small
// one, and is cleared; then the bird flies off again. Pictures shown before
// come back from the store in between drawn ones, also after the icon went.
void Script(int frame) {
  if (frame == 60) goto_location = vector3f(150, 40, 0);
  if (frame == 330) {
    notify_id = 0;
    notify_value = 1500;
    spawn_notify_sound = false;
    spawn_notify.store(true, std::memory_order_release);
  }
  if (frame == 520) notify_value = 7;
  if (frame == 640) notify_id = 4;
  if (frame == 760) spawn_notify.store(false, std::memory_order_release);
  if (frame == 900) goto_location = vector3f(1300, 40, 0);
}

// A notification that comes and goes every other frame while the bird
// idles: pictures without the icon come back from the store right after
// OpenGL drew one with it, and OpenGL, whose own buffer then still holds
// the icon, draws the next new picture; then the bird flies off.
void FlickeringNotification(int frame) {
  if (frame == 300) {
    notify_id = 0;
    notify_value = 3;
    spawn_notify_sound = false;
  }
  if (frame >= 300 && frame < 700) spawn_notify.store(frame % 4 < 2, std::memory_order_release);
  if (frame == 700) spawn_notify.store(false, std::memory_order_release);
  if (frame == 900) goto_location = vector3f(1300, 40, 0);
}

// A notification whose count changes only after the bird has shown its
// whole notification cycle with the first count: every picture after the
// change repeats a stored one but for the count, so none may come back from
// the store.
void CountChangeAfterACycle(int frame) {
  if (frame == 300) {
    notify_id = 0;
    notify_value = 3;
    spawn_notify_sound = false;
    spawn_notify.store(true, std::memory_order_release);
  }
  if (frame == 700) notify_value = 4;
}

std::vector<Frame> RunFrames(bool partial, void (*script)(int) = Script) {
  sim::Reset();
  sim::SetScreenSize(1600, 900);
  sim::AddTaskbar({0, 860, 1600, 900});
  sim::SetTick(600000);
  ResetProgramState();
  FixSceneSeed(11);
  Textures_db = Database(WC_BUILT_PACK);
  SeedSceneRandom();
  orientation = kIdleSetB;
  sw = 1600, sh = 900, w = h = 461;
  platform::CreateSurface(w, h);
  resizeSC(w, h);
  renderSC();  // the first frame, drawn whole, before any texture
  position = vector3f(static_cast<float>(sw + w), static_cast<float>(sh + h), 0);
  initSC();
  std::vector<Frame> frames(kFrames);
  for (int i = 0; i < kFrames; ++i) {
    script(i);
    Frame& f = frames[i];
    if (partial) {
      const size_t restored_before = RestoredPictures();
      const ScenePass pass = PassSC();
      f.drawn = pass.drawn;
      f.from_store = RestoredPictures() > restored_before;
      if (pass.drawn) {
        PresentPass(pass);
        f.waited_for_opengl = sim::LastPresentedFrame().waited_for_opengl;
        f.shape_was_known = sim::LastPresentedFrame().shape_was_known;
      }
      f.shape_is_drawn_pixels = ShapeIsDrawnPixels();
    } else {
      renderSC();
      platform::PresentSurfacePart(0, 0, w, h);
      f.drawn = true;
    }
    f.surface = SurfaceHash();
    f.picture = shown_picture.key;
    f.rgb = sim::LastPresentedFrame().rgb;
    f.x = position.x, f.y = position.y;
    sim::ClearRequests();
    sim::AdvanceTicks(20);
  }
  if (partial) restored = RestoredPictures();
  platform::ReleaseSurfaceContext();
  return frames;
}

// The frames whose window pixels differ between the two runs; the first
// three are reported.
int DifferingFrames(const std::vector<Frame>& partial, const std::vector<Frame>& whole) {
  int differing = 0;
  for (int i = 0; i < kFrames; ++i) {
    if (whole[i].surface != partial[i].surface && ++differing <= 3)
      ADD_FAILURE() << "frame " << i << ": the surface holds other pixels than drawing whole frames leaves";
    EXPECT_EQ(whole[i].x, partial[i].x) << "frame " << i << ": drawing changed what the bird does";
    EXPECT_EQ(whole[i].y, partial[i].y) << "frame " << i;
    if (whole[i].rgb != partial[i].rgb && ++differing <= 3) {
      int n = 0, fx = -1, fy = -1;
      for (int k = 0; k < 461 * 461; ++k)
        if (std::memcmp(&whole[i].rgb[k * 3], &partial[i].rgb[k * 3], 3) != 0) {
          if (n++ == 0) fx = k % 461, fy = k / 461;
        }
      const PictureKey& p = partial[i].picture;
      ADD_FAILURE() << "frame " << i << " shows other pixels: " << n << " from (" << fx << ", " << fy << "); drawn "
                    << partial[i].drawn << " notif " << p.notification << " slot " << p.notify_slot << " count "
                    << p.notify_count << " mirrored " << p.mirrored;
    }
  }
  return differing;
}

TEST(PartialDrawing, ShowsWhatWholeFramesShowDrawingOnlyChangedPictures) {
  const std::vector<Frame> partial = RunFrames(true), whole = RunFrames(false);
  bool faced_left = false, faced_right = false, notified = false, big_count = false;
  int picture_changes = 0, drawn = 0;
  EXPECT_EQ(DifferingFrames(partial, whole), 0);
  for (int i = 0; i < kFrames; ++i) {
    faced_left |= !whole[i].picture.mirrored && whole[i].picture.trim_x < 0;
    faced_right |= whole[i].picture.mirrored && whole[i].picture.trim_x < 0;
    notified |= whole[i].picture.notification;
    big_count |= whole[i].picture.notify_count == 1000;
    drawn += partial[i].drawn ? 1 : 0;
    if (i == 0 || whole[i].picture != whole[i - 1].picture) ++picture_changes;
    if (i > 0 && whole[i].picture == whole[i - 1].picture) {
      EXPECT_TRUE(whole[i].rgb == whole[i - 1].rgb) << "frame " << i << ": the same picture, other pixels";
    }
  }
  EXPECT_EQ(drawn, picture_changes);
  EXPECT_LT(drawn, kFrames) << "some frames repeat the picture";
  EXPECT_TRUE(faced_left && faced_right && notified && big_count) << "the run shows every kind of picture";
  EXPECT_GT(restored, 0u) << "pictures shown again were copied back from the store";
}

// A picture the rasterizer drew is presented once OpenGL has finished it; one
// copied back from the store has nothing of OpenGL's to wait for.
TEST(PartialDrawing, OnlyDrawnPicturesWaitForOpenGL) {
  const std::vector<Frame> partial = RunFrames(true, FlickeringNotification);
  int waited = 0, copied = 0;
  for (int i = 0; i < kFrames; ++i) {
    if (!partial[i].drawn) continue;
    EXPECT_NE(partial[i].waited_for_opengl, partial[i].from_store) << "frame " << i;
    waited += partial[i].waited_for_opengl ? 1 : 0;
    copied += partial[i].from_store ? 1 : 0;
  }
  EXPECT_GT(waited, 0);
  EXPECT_GT(copied, 0);
}

// A picture copied back from the store gives the window the shape kept for
// it, with no scan; the shape is still exactly the drawn pixels, after
// drawn pictures, restored ones and a notification coming and going.
TEST(PartialDrawing, RestoredPicturesTakeTheirKeptShapeWhichIsTheirDrawnPixels) {
  for (void (*script)(int) : {Script, FlickeringNotification}) {
    const std::vector<Frame> partial = RunFrames(true, script);
    int known = 0, wrong = 0;
    for (int i = 0; i < kFrames; ++i) {
      if (!partial[i].shape_is_drawn_pixels && ++wrong <= 3)
        ADD_FAILURE() << "frame " << i << ": the window's shape is not the drawn pixels";
      if (partial[i].shape_was_known) {
        EXPECT_TRUE(partial[i].from_store) << "frame " << i << ": only a restored picture has a kept shape";
        ++known;
      }
    }
    EXPECT_GT(known, 0) << "restored pictures took their kept shapes";
  }
}

TEST(PartialDrawing, PicturesFromTheStoreAndDrawnOnesMixWithoutLeftovers) {
  const std::vector<Frame> partial = RunFrames(true, FlickeringNotification), whole = RunFrames(false, FlickeringNotification);
  EXPECT_EQ(DifferingFrames(partial, whole), 0);
  EXPECT_GT(restored, 0u);
}

TEST(PartialDrawing, ANewCountIsDrawnWhereTheBirdsPictureRepeats) {
  const std::vector<Frame> partial = RunFrames(true, CountChangeAfterACycle),
                           whole = RunFrames(false, CountChangeAfterACycle);
  EXPECT_EQ(DifferingFrames(partial, whole), 0);
  EXPECT_EQ(whole[kFrames - 1].picture.notify_count, 4);
}

TEST(PartialDrawing, EveryChangedPixelLiesInTheUnionOfBothPicturesBoxes) {
  const std::vector<Frame> whole = RunFrames(false);
  int outside = 0;
  for (int i = 1; i < kFrames; ++i) {
    const PixelBox box = Union(PictureBox(whole[i - 1].picture), PictureBox(whole[i].picture));
    const std::vector<uint8_t>& a = whole[i - 1].rgb;
    const std::vector<uint8_t>& b = whole[i].rgb;
    for (int y = 0; y < 461; ++y)
      for (int x = 0; x < 461; ++x) {
        const size_t at = (static_cast<size_t>(y) * 461 + x) * 3;
        if (a[at] == b[at] && a[at + 1] == b[at + 1] && a[at + 2] == b[at + 2]) continue;
        if (!box.Contains(x, y) && ++outside <= 3)
          ADD_FAILURE() << "frame " << i << ": pixel (" << x << ", " << y << ") changed outside the box";
      }
  }
  EXPECT_EQ(outside, 0);
}

}  // namespace

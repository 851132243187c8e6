// Texture tables, their loading from the pack, and frame selection.
#include "scene/animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "render/text.h"
#include "render/texture.h"
#include "resources/textures_db.h"
#include "scene/scene_state.h"

// Loads the bird's frames into texture tables and chooses which one to show. LoadSceneTextures
// fills the tables from the pack; SelectFrame then uses routine and orientation to pick a table
// and fps to pick the entry, and leaves the result in shown_frame. Here fps is the current
// position in frames, while anim_fps is the rate at which it advances. FrameKey turns a chosen
// frame back into its pack label, so its patterns must stay the same as the loader's.
GLuint idle[kIdleSetCount][162];
GLuint fly[2][20];
GLuint land[10];
GLuint notify[6];

ShownFrame shown_frame;

namespace {

const char* const kNotifyKeys[6] = {
    "Data/notify_mail.png",  "Data/notify_user_add.png", "Data/notify_user_removed.png",
    "Data/notify_forum.png", "Data/notify_portal.png",   "Data/notify_downloads.png",
};

// Removes whole loop lengths from fps (keeping its fraction) while it exceeds
// last, and returns trunc(fps) clamped to 0..last.
int WrapFrame(int last) {
  while (fps > last) fps -= last;
  // With last 19, an fps of 45.5 has been brought down to 7.5 and gives 7. The clamp below keeps a
  // negative fps from indexing before the table.
  int index = static_cast<int>(fps);
  if (index < 0) index = 0;
  if (index > last) index = last;
  return index;
}

}  // namespace

// Also changes the shared fps, through WrapFrame. The frame is built in a local and stored at the
// end, so a routine without a case here leaves a default ShownFrame and not the previous one.
void SelectFrame() {
  ShownFrame frame;
  switch (routine) {
    case kIdle: {
      // The clamped value indexes idle, so an out-of-range orientation still lands on an existing
      // row.
      const int set = std::clamp(orientation, int{kIdleSetA}, int{kIdleSetNotify});
      frame.set = FrameSet::kIdle;
      frame.set_index = set;
      frame.frame_index = WrapFrame(161);
      frame.texture = idle[set][frame.frame_index];
      frame.trim = orientation == kIdleSetNotify ? vector3f(0.17f, 0.0f, 0.0f) : vector3f();
      break;
    }
    case kFlying:
      frame.set = FrameSet::kFly;
      frame.set_index = orientation > kFarSet ? kNearSet : kFarSet;
      frame.frame_index = WrapFrame(19);
      frame.texture = fly[frame.set_index][frame.frame_index];
      frame.trim = vector3f(-0.125f, 0.0f, 0.0f);
      break;
    case kTakingOff:
      frame.set = FrameSet::kLand;
      frame.frame_index = WrapFrame(9);
      frame.texture = land[frame.frame_index];
      frame.trim = vector3f(-0.125f, -0.035f, 0.0f);
      break;
    case kLanding:
      frame.set = FrameSet::kLand;
      // Landing plays the take-off frames backwards: fps 0 shows land[9] and fps 2.5 shows
      // land[7].
      frame.frame_index = 9 - WrapFrame(9);
      frame.texture = land[frame.frame_index];
      frame.trim = vector3f(-0.125f, -0.035f, 0.0f);
      break;
    default:
      break;
  }
  shown_frame = frame;
}

float SecondsToNextFrameIndex() { return SecondsToNextFrameIndexAfter(0.0f); }

float SecondsToNextFrameIndexAfter(float ahead_s) {
  if (anim_fps <= 0.0f) return 0.0f;
  const float at = fps + ahead_s * anim_fps;
  // With fps 3.25, anim_fps 10 and ahead_s 0.1, at is 4.25 and the result is 0.075 s. Exactly on a
  // whole number it gives a full frame's time, not zero.
  return (std::floor(at) + 1.0f - at) / anim_fps;
}

const char* FrameKey(const ShownFrame& frame, char* buffer, size_t size) {
  if (size == 0) return buffer;
  switch (frame.set) {
    case FrameSet::kIdle:
      // Labels count from 1 and the tables from 0, so set 0, frame 0 is "Data/Idle/1/1.png".
      std::snprintf(buffer, size, "Data/Idle/%d/%d.png", frame.set_index + 1, frame.frame_index + 1);
      break;
    case FrameSet::kFly:
      std::snprintf(buffer, size, "Data/Fly/%d/%d.png", frame.set_index + 1, frame.frame_index + 1);
      break;
    case FrameSet::kLand:
      std::snprintf(buffer, size, "Data/Land/%d.png", frame.frame_index + 1);
      break;
    case FrameSet::kNone:
      buffer[0] = '\0';
      break;
  }
  return buffer;
}

void LoadSceneTextures() {
  // One pass over the data file serves all 1088 records: mapped (no copy),
  // else read whole (when it can be held). The bird's frames are kept
  // packed: a frame is mostly the black around it.
  platform::MappedFile file = platform::MapFileForReading(Textures_db.DataFilePath());
  // If mapping gave no data, the file is read into memory; if that fails too, Read goes to the
  // file for each record.
  if (!Textures_db.HoldData(file.data, file.size)) Textures_db.HoldData();
  LoadTexture(&font, "Data/font.png", false, true);
  LoadTexture(&font_glow, "Data/font_glow.png", true, true);
  for (int slot = 0; slot < 6; ++slot) LoadTexture(&notify[slot], kNotifyKeys[slot], false, true);
  char key[260];
  for (int i = 0; i < kIdleSetCount; ++i) {
    for (int k = 0; k < 162; ++k) {
      std::memset(key, 0, sizeof key);
      std::snprintf(key, sizeof key, "Data/Idle/%d/%d.png", i + 1, k + 1);
      LoadPackedTexture(&idle[i][k], key);
    }
  }
  for (int i = 0; i < 2; ++i) {
    for (int k = 0; k < 20; ++k) {
      std::memset(key, 0, sizeof key);
      std::snprintf(key, sizeof key, "Data/Fly/%d/%d.png", i + 1, k + 1);
      LoadPackedTexture(&fly[i][k], key);
    }
  }
  for (int i = 0; i < 10; ++i) {
    std::memset(key, 0, sizeof key);
    std::snprintf(key, sizeof key, "Data/Land/%d.png", i + 1);
    LoadPackedTexture(&land[i], key);
  }
  // The held data may point into the mapping, so it must be let go before the file is unmapped.
  Textures_db.ReleaseData();
  platform::UnmapFile(&file);
}

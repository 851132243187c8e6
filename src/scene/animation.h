// The bird's flip-book: the texture tables loaded from the pack, and the
// choice of the texture and sprite offset (trim) for the current routine and
// frame position. The pictures as stored face left.
#pragma once

#include <cstddef>

#include "math/vector3f.h"
#include "render/gl.h"
#include "scene/scene_state.h"

extern GLuint idle[kIdleSetCount][162];  // by IdleSet ("Data/Idle/<set>/<frame>.png")
extern GLuint fly[2][20];                // by FlySet ("Data/Fly/<set>/<frame>.png")
extern GLuint land[10];                  // take-off sequence, backwards for landing ("Data/Land/<frame>.png")
extern GLuint notify[6];                 // notification icons by slot

enum class FrameSet { kNone, kIdle, kFly, kLand };

// The picture chosen for a frame: which table entry, its texture and trim
// (in units of 256 drawing units, for the picture as stored).
struct ShownFrame {
  FrameSet set = FrameSet::kNone;
  int set_index = 0;    // idle or fly set; 0 for land
  int frame_index = 0;
  GLuint texture = 0;
  vector3f trim;
};

// The frame that the last frame selection chose.
extern ShownFrame shown_frame;

// Step 14 (frame selection): wraps fps for the current routine and chooses the
// picture into shown_frame.
void SelectFrame();
// Scene seconds until frame selection would choose another frame index, at
// the current fps and anim_fps (the rate of the routine in force); 0 when
// fps does not advance.
float SecondsToNextFrameIndex();
// The same, from where fps will be after ahead_s more scene seconds at anim_fps.
float SecondsToNextFrameIndexAfter(float ahead_s);
// Writes the pack key of the picture, e.g. "Data/Idle/2/17.png" (empty for
// kNone) into buffer; returns buffer.
const char* FrameKey(const ShownFrame& frame, char* buffer, size_t size);
// Loads font, glow, the six icons and the 526 bird frames, in that order.
void LoadSceneTextures();

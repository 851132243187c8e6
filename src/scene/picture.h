// The picture a frame shows, as one small value: which bird texture, its
// offset and mirroring, the notification icon and count (when one is in
// view) and the surface size. Drawing is a function of this value alone, so
// two frames with equal pictures draw the same pixels, and a frame whose
// picture equals the one on the window needs no drawing at all.
#pragma once

#include "render/gl.h"
#include "render/pixel_box.h"

struct PictureKey {
  GLuint texture = 0;        // the bird's texture (0: none loaded yet)
  float trim_x = 0.0f, trim_y = 0.0f;
  bool mirrored = false;     // the bird faces right
  bool notification = false; // icon and count in view
  int notify_slot = -1;      // the icon's slot; -1 when none is drawn
  int notify_count = 0;      // the count shown; every value above 999 reads "999+" and is kept as 1000
  float count_size = 0.0f;   // the count's glyph size in drawing units (render/text.h)
  int surface_w = 0, surface_h = 0;

  bool operator==(const PictureKey& o) const {
    return texture == o.texture && trim_x == o.trim_x && trim_y == o.trim_y && mirrored == o.mirrored &&
           notification == o.notification && notify_slot == o.notify_slot && notify_count == o.notify_count &&
           count_size == o.count_size &&
           surface_w == o.surface_w && surface_h == o.surface_h;
  }
  bool operator!=(const PictureKey& o) const { return !(*this == o); }
};

// The picture of the scene as the last frame selection left it, with the
// notification in view or not (the caller decides once per frame, as the
// request may change on the polling thread meanwhile).
PictureKey ScenePicture(bool notification_in_view);

// The animation cycle the scene's picture belongs to, as the last frame
// selection left it: its frame table and set, the facing and whether the
// notification is in view. Pictures of one cycle come back in a known order.
int ScenePictureCycle(bool notification_in_view);

// Draws the picture (the bird, then icon and count) into the current
// drawing state; nothing is cleared.
void DrawPicture(const PictureKey& picture);

// Every pixel the picture can draw.
PixelBox PictureBox(const PictureKey& picture);

// The picture the surface holds and the pixels it covers; valid once a frame
// has been drawn since the surface was made (or ResetSceneFrameState). A
// picture copied back from the store was not drawn by OpenGL, whose own
// buffer (where it keeps one) may still hold the one it drew last, in
// drawn_box: its next drawing clears that box too.
struct ShownPicture {
  PictureKey key;
  PixelBox box;
  PixelBox drawn_box;
  bool valid = false;
};
extern ShownPicture shown_picture;

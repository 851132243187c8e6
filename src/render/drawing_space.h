// The 512 x 512 drawing space that every drawing routine works in: an
// orthographic box 0..512 in x and y, -1..1 in depth, stretched over the
// whole surface.
#pragma once

// Projection: push, identity, the orthographic box. Model-view: push,
// identity, and push once more, so the caller may transform freely.
// Leaves the model-view matrix current.
void PushDrawingSpace();
// Undoes PushDrawingSpace: the inner model-view copy, the projection, then
// the outer model-view copy; leaves the model-view matrix current.
void PopDrawingSpace();

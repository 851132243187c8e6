// The desktop as the scene sees it: the monitors in scene coordinates, each
// with a ground line of its own, read once a frame (step 1 (screen size)).
// The scene's frame is the desktop's extent from the screen's origin: sw is
// the rightmost monitor edge, sh the lowest one, so the scene height of a
// screen point is sh - y whatever monitor it is on.
#pragma once

#include <vector>

#include "math/vector3f.h"
#include "platform/platform.h"

struct SceneMonitor {
  float left, right;  // the x range [left, right)
  float bottom, top;  // scene heights of the bottom and the top edge
  float ground;       // scene height of the ground line
};

// The screen height of a monitor's ground line: the top of the taskbar where
// it is docked at that monitor's bottom (wider than tall, its top inside the
// monitor, its middle in the monitor's lower half), else the bottom of the
// monitor's work area (taskbars on the top or a side, hidden ones, panels of
// other kinds).
int MonitorGround(const platform::Monitor& monitor, const platform::Rect* taskbar);

// Reads the monitors again, and the desktop's extent into horizontal and
// vertical. A change of the layout since the last reading is told by
// LayoutChanged.
void GetDesktopResolution(int& horizontal, int& vertical);
// Whether the last GetDesktopResolution found another layout than the one
// before it (never for the first reading).
bool LayoutChanged();
// The monitors of the last GetDesktopResolution, the primary one first;
// before the first, one monitor of sw x sh whose ground is ground.
std::vector<SceneMonitor> SceneMonitors();
// Full-screen work covers the area (screen coordinates), or nothing more
// (null): each monitor the area meets is closed to the bird, as far as
// OnAMonitor and GroundMonitors tell, until the next call.
void CoverArea(const platform::Rect* covered);
// Whether the covered area meets the monitor.
bool Covered(const SceneMonitor& monitor);
// Whether every monitor is covered.
bool AllMonitorsCovered();
// Whether p lies on a covered monitor (in its x range, from its bottom edge
// up to its top).
bool OnACoveredMonitor(const vector3f& p);
// Whether p lies on a monitor that is not covered, at its ground or above,
// and at least 0.33 h below its top edge: where the bird may stand or perch.
bool OnAMonitor(const vector3f& p);
// The ground under p: of the monitors whose x range holds p.x the one with
// the highest ground not above p (else the lowest ground among them); over
// a gap or off the desktop, that of the monitor nearest in x.
float GroundAt(const vector3f& p);
// Whether any pixel of the rectangle (screen coordinates) shows on a monitor.
bool MeetsAMonitor(const platform::Rect& r);
// The scene height of the highest monitor's top edge (sh when none is above
// the primary one) and the x of the leftmost edge (0 when none is left of it).
float DesktopTop();
float DesktopLeft();
// The primary monitor's size, which the bird's size follows.
void PrimaryMonitorSize(int* width, int* height);

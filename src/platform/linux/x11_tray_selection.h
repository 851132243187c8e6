// Inside the Linux backend: the Xlib side of the toolkit code, kept apart
// because Xlib's macros (Status, Bool, None, ...) clash with Qt's headers. A
// connection of its own watches the XEmbed tray manager's selection.
#pragma once

namespace x11_tray_selection {

// Whether an X display can be opened now.
bool DisplayReachable();
// Starts watching the owner of the default screen's tray selection; the
// connection's descriptor to wait on, or -1 when it cannot be watched.
int Watch();
// Reads what arrived on the watching connection; true when the selection
// got a new owner (a tray manager started), not when its owner went away.
bool ReadNewOwner();
// Whether a tray manager owns the selection now (watching it from then on).
bool Owned();

}  // namespace x11_tray_selection

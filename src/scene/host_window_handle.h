// The host window's handle, apart from the rest of the scene so that the tray
// icon, which the window owns, links no drawing code. The shell sets it when
// it creates the window; the scene never perches on it.
#pragma once

#include "platform/platform.h"

extern platform::WindowHandle main_hwnd;  // the host window, once created

// main_hwnd; ResetSceneState puts it back to null.
#include "scene/host_window_handle.h"

platform::WindowHandle main_hwnd = nullptr;

// main_hwnd, program state (common/program_state.h): ResetProgramState puts
// it back to null.
#include "scene/host_window_handle.h"

#include "common/program_state.h"

#define WC_HOST_WINDOW_HANDLE_STATE(X) X(platform::WindowHandle, main_hwnd, nullptr)
WC_HOST_WINDOW_HANDLE_STATE(WC_DEFINE_STATE)
WC_REGISTER_STATE(host_window_handle, WC_HOST_WINDOW_HANDLE_STATE)

# Which library may reach which: the table check_link_layering.cmake enforces.
# A library reaches everything it links, however far down; items are matched
# by pattern as CMake names them (targets, imported targets, library files).

# Drawing: the scene, the renderer, OpenGL in every form (the system's, OSMesa,
# GLU), cairo, and Qt's GUI modules (which link OpenGL themselves).
set(drawing "^wc_(scene|render)$" "^wc_platform_sim_gl$" "OSMesa" "(^|/)libGLU?\\." "^(opengl32|glu32)$"
  "^OpenGL::" "^Qt[0-9]*::(Gui|Widgets|OpenGL)" "cairo")

# The feeds, the settings and the tray icon's state run without a picture:
# the feeds on their own thread, the settings in the tools too.
link_rule(LIBRARIES wc_downloader wc_feeds wc_feed_state wc_settings wc_host_window_handle wc_tray
  MUST_NOT_REACH ${drawing} DESCRIBED_AS "drawing")

# The program picks its backend and links it last; no core library links one.
link_rule(LIBRARIES wc_common wc_downloader wc_math wc_resources wc_render wc_host_window_handle wc_scene
    wc_settings wc_feed_state wc_feeds wc_shell wc_dialog_layouts wc_account_dialog wc_tray wc_tray_menu wc_program
  MUST_NOT_REACH "^wc_platform_" DESCRIBED_AS "a backend")

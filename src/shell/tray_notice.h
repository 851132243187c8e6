// What a start on a desktop without a notification area tells the user. A
// panel that starts with the session may come up after the program, so the
// tray host is looked for during a grace period; only when none appeared in
// it is the user told, once, and how to reach the menu instead.
#pragma once

#include <cstdint>

constexpr const char* kNoTrayText =
    "Windcourier found no notification area (system tray) on this desktop, so it shows no tray icon.\n"
    "Right-click the bird to open its menu: its settings, About and Exit.";
constexpr const char* kNoTrayTitle = "Windcourier [no tray]";
// How long after the start a tray host may still appear (tint2 without a
// window manager takes the tray about 14 s after its start), and how often
// it is looked for meanwhile.
constexpr uint32_t kTrayHostGraceMs = 30000;
constexpr uint32_t kTrayHostLookMs = 500;

// At start-up: starts the grace period.
void StartLookingForTrayHost();
// Once a pass of the frame loop: looks for the tray host when a look is due;
// at the end of the grace period without one, says so in the log and in one
// message box.
void TellWhenNoTrayHost();

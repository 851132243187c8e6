// The tray icon's state: its picture (the logged icon after a successful
// check, the news icon while news waits after one, the failed icon otherwise)
// and tip, the state in words, tell what the polling thread's last check
// found. Both threads use it; every change holds one lock.
#pragma once

#include <string>

#include "feeds/check_status.h"

constexpr const char* kTipAway = "Windcourier [the bird is away: click here to bring it back]";

// The tip for status: "Windcourier: " and its words.
std::string TipOfStatus(const CheckStatus& status);

// While the bird is sent away ("Take Off") the tip says so, whatever the last
// check showed; the picture still shows the check. Shown at once when the
// icon is there, else with the first update.
void SetNotifyIconAway(bool away);

// Shows the icon for status with the matching picture and tip: adds it the
// first time, changes it in place afterwards.
void UpdateNotifyIconData(const CheckStatus& status);
// Whether news waits to be acknowledged; the frame loop tells it every pass,
// and only a change reaches the icon (at once when it is there, else with the
// first update).
void ShowNewsOnNotifyIcon(bool news);
// Adds the icon again, as the last update showed it, after the shell
// restarted and lost its icons; nothing before the first update or after quitting.
void RestoreNotifyIcon();
// Removes the icon for good when the program quits; later updates (a polling
// cycle ending after the quit) add nothing.
void RemoveNotifyIcon();
// The same at the process's exit when the icon is still shown (a start that
// ended early); nothing when it is gone already.
void RemoveNotifyIconIfShown();
// Forgets the icon (none added, not quitting), so that a simulated run or a
// test in the same process starts as a fresh process does.
void ResetNotifyIcon();

// The program's stored settings between their files and the globals that use
// them: take_off, notify_sounds and scale (scene), startup_autorun and
// quarro_settings (settings). Main thread only.
#pragma once

#include "settings/settings_files.h"

// The globals as "settings.bin" stores them, and back.
StoredSettings CurrentStoredSettings();
void ApplyStoredSettings(const StoredSettings& settings);

// Writes the globals to "settings.bin", replacing it whole.
void SaveSettings();
// Reads "settings.bin" into the globals; a missing or unreadable file leaves
// them as they are, a short one sets only the fields it holds completely and
// a field out of its range reads as its default (settings_files.h).
void ReadSettings();

// The program's stored settings between their files and the globals that use
// them: take_off, notify_sounds and scale (scene), startup_autorun and
// quarro_settings (settings). Main thread only.
//
// Saving from the shell, where the user can be told: a save that fails keeps
// the values in memory and is told once per run, in a message box naming the
// file and the program's folder; a folder that takes no file at all is told
// once at start-up instead.
#pragma once

#include "settings/settings_files.h"

// The globals as "settings.bin" stores them, and back.
StoredSettings CurrentStoredSettings();
void ApplyStoredSettings(const StoredSettings& settings);

// Writes the globals to "settings.bin", replacing it whole; false when it
// cannot be written (the globals keep their values).
bool SaveSettings();
// Reads "settings.bin" into the globals; a missing or unreadable file leaves
// them as they are, a short one sets only the fields it holds completely and
// a field out of its range reads as its default (settings_files.h).
void ReadSettings();

// SaveSettings, telling the user of the run's first failure.
void StoreSettings();
// Tells the user that file could not be saved, unless a failure was told
// already in this run.
void TellSaveFailedOnce(const char* file);

// At start-up, in the program's folder (the working directory): whether a new
// file can be made there. When not, tells the user in one message box, and
// later save failures of this run are not told again. Also starts the run's
// telling afresh.
bool CheckProgramFolderWritable();

// The message boxes' titles, for the tests.
constexpr const char* kSaveFailedTitle = "Windcourier [Error]";
constexpr const char* kFolderNotWritableTitle = "Windcourier [permission error]";

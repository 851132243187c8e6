#include "shell/stored_settings.h"

#include "common/notification.h"
#include "scene/scene_state.h"
#include "settings/quarro_settings.h"

StoredSettings CurrentStoredSettings() {
  StoredSettings settings;
  settings.take_off = take_off;
  settings.notify_sounds = notify_sounds.load();
  settings.startup_autorun = startup_autorun;
  settings.scale = scale;
  settings.quarro = quarro_settings;
  return settings;
}

void ApplyStoredSettings(const StoredSettings& settings) {
  take_off = settings.take_off;
  notify_sounds = settings.notify_sounds;
  startup_autorun = settings.startup_autorun;
  scale = settings.scale;
  quarro_settings = settings.quarro;
}

bool SaveSettings() { return SaveSettingsFile(CurrentStoredSettings()); }

void ReadSettings() {
  // Starting from the current globals lets fields the file does not supply keep their values.
  StoredSettings settings = CurrentStoredSettings();
  ReadSettingsFile(&settings);
  ApplyStoredSettings(settings);
}

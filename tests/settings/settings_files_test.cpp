// "settings.bin" and "permanent.bin": byte layouts against hand-made bytes,
// defaults without files, short files, atomic replacement.
#include "settings/settings_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "feeds/feed_state.h"
#include "scene/notification.h"
#include "scene/scene_state.h"
#include "settings/quarro_settings.h"
#include "temp_folder.h"

namespace {

void ResetGlobals() {
  take_off = false;
  notify_sounds = true;
  startup_autorun = false;
  scale = 1.0f;
  quarro_settings = QuarroSettings();
  portal_data = PortalInfo();
  _prev_portal_data = PortalInfo();
}

class SettingsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }
  TempFolder folder;
};

// 277 bytes: the three flags, 0.75f little-endian, then the Quarro record
// with name "bob" and notify_insertions = {1, 1}.
std::string HandMadeSettings() {
  std::string b(277, '\0');
  b[0] = 1;  // take_off
  b[1] = 0;  // notify_sounds
  b[2] = 1;  // startup_autorun
  b[3] = 0x00;
  b[4] = 0x00;
  b[5] = 0x40;
  b[6] = 0x3F;  // 0.75f = 0x3F400000
  std::memcpy(&b[7], "bob", 3);
  b[7 + 260] = 1;  // notify_forum_post[0]
  b[7 + 266] = 1;  // notify_insertions[0]
  b[7 + 267] = 1;  // notify_insertions[1]
  b[7 + 269] = 1;  // notify_downloads[1]
  return b;
}

TEST_F(SettingsFilesTest, FirstStartWithoutFilesKeepsDefaults) {
  ReadPermanent();
  ReadSettings();
  EXPECT_FALSE(take_off);
  EXPECT_TRUE(notify_sounds);
  EXPECT_FALSE(startup_autorun);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(quarro_settings.notify_insertions[0], 0);
  EXPECT_EQ(portal_data.downloads, 0);
  EXPECT_EQ(_prev_portal_data.insertions, 0);
}

TEST_F(SettingsFilesTest, SaveWritesTheExactLayout) {
  take_off = true;
  notify_sounds = false;
  startup_autorun = true;
  scale = 0.75f;
  std::memcpy(quarro_settings.username, "bob", 3);
  quarro_settings.notify_forum_post[0] = 1;
  quarro_settings.notify_insertions[0] = 1;
  quarro_settings.notify_insertions[1] = 1;
  quarro_settings.notify_downloads[1] = 1;
  SaveSettings();
  EXPECT_EQ(ReadBytes(kSettingsFile), HandMadeSettings());
}

TEST_F(SettingsFilesTest, ReadTakesEveryFieldFromHandMadeBytes) {
  WriteBytes(kSettingsFile, HandMadeSettings());
  ReadSettings();
  EXPECT_TRUE(take_off);
  EXPECT_FALSE(notify_sounds);
  EXPECT_TRUE(startup_autorun);
  EXPECT_EQ(scale, 0.75f);
  EXPECT_STREQ(quarro_settings.username, "bob");
  EXPECT_EQ(quarro_settings.notify_forum_post[0], 1);
  EXPECT_EQ(quarro_settings.notify_insertions[0], 1);
  EXPECT_EQ(quarro_settings.notify_downloads[1], 1);
  // Read back and saved again, the file is unchanged byte for byte.
  SaveSettings();
  EXPECT_EQ(ReadBytes(kSettingsFile), HandMadeSettings());
}

TEST_F(SettingsFilesTest, ShortFilesSetOnlyTheFieldsTheyHoldWhole) {
  struct Case {
    size_t length;
    bool expect_scale;
    bool expect_quarro;
  } cases[] = {{3, false, false}, {5, false, false}, {7, true, false}, {100, true, false}, {276, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    ResetGlobals();
    WriteBytes(kSettingsFile, HandMadeSettings().substr(0, c.length));
    ReadSettings();
    EXPECT_TRUE(take_off);
    EXPECT_FALSE(notify_sounds);
    EXPECT_TRUE(startup_autorun);
    EXPECT_EQ(scale, c.expect_scale ? 0.75f : 1.0f);
    EXPECT_EQ(quarro_settings.notify_insertions[0], c.expect_quarro ? 1 : 0);
  }
}

TEST_F(SettingsFilesTest, TogglingOneOptionRewritesTheWholeFile) {
  WriteBytes(kSettingsFile, HandMadeSettings());
  ReadSettings();
  notify_sounds = !notify_sounds;
  SaveSettings();
  std::string expected = HandMadeSettings();
  expected[1] = 1;
  EXPECT_EQ(ReadBytes(kSettingsFile), expected);
  EXPECT_FALSE(std::filesystem::exists("settings.bin.tmp"));
}

TEST_F(SettingsFilesTest, AFailedSaveKeepsTheOldFileAndTheValuesInMemory) {
  WriteBytes(kSettingsFile, HandMadeSettings());
  // The temporary file's name is taken by a folder, so every attempt fails.
  std::filesystem::create_directory("settings.bin.tmp");
  WriteBytes("settings.bin.tmp/keep", "x");
  take_off = false;
  SaveSettings();
  EXPECT_EQ(ReadBytes(kSettingsFile), HandMadeSettings());
  EXPECT_FALSE(take_off);
}

TEST_F(SettingsFilesTest, PermanentIsEightLittleEndianBytesAndCountsAsAcknowledged) {
  portal_data.downloads = 152;
  portal_data.insertions = -2;
  SavePermanent();
  const std::string expected("\x98\x00\x00\x00\xfe\xff\xff\xff", 8);
  EXPECT_EQ(ReadBytes(kPermanentFile), expected);

  portal_data = PortalInfo();
  WriteBytes(kPermanentFile, std::string("\x01\x02\x00\x00\x57\x00\x00\x00", 8));
  ReadPermanent();
  EXPECT_EQ(portal_data.downloads, 0x201);
  EXPECT_EQ(portal_data.insertions, 87);
  EXPECT_EQ(_prev_portal_data.downloads, 0x201);
  EXPECT_EQ(_prev_portal_data.insertions, 87);
}

TEST_F(SettingsFilesTest, ShortPermanentFileIsIgnored) {
  WriteBytes(kPermanentFile, std::string("\x05\x00\x00\x00\x07", 5));
  ReadPermanent();
  EXPECT_EQ(portal_data.downloads, 0);
  EXPECT_EQ(_prev_portal_data.insertions, 0);
}

}  // namespace

// "settings.bin" and "permanent.bin": byte layouts against hand-made bytes,
// defaults without files, short and damaged files, folders in place of
// files, atomic replacement and its retries.
#include "common/program_state.h"
#include "settings/announced_file.h"
#include "settings/settings_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include "common/notification.h"
#include "feeds/feed_state.h"
#include "scene/scene_state.h"
#include "settings/quarro_settings.h"
#include "settings/replace_file.h"
#include "temp_folder.h"
#include "shell/stored_settings.h"

namespace {

// The settings functions read into and save from globals, so a value left by an earlier case could
// pass for one just read. Tests that loop over cases therefore call this again at the start of
// each one, besides SetUp and TearDown.
void ResetGlobals() { ResetProgramState(); }

// The folder member is built before SetUp and removed after TearDown, so the relative file names
// used in each test body land in a fresh working directory.
class SettingsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetGlobals(); }
  void TearDown() override { ResetGlobals(); }
  TempFolder folder;
};

// 277 bytes: the three flags, 0.75f little-endian, then the Quarro record
// with name "bob" and its flags.
std::string HandMadeSettings() {
  // 277 is 3 flag bytes, 4 for the float, 260 for the name and 10 more flags. The zero fill also
  // ends the name, which is copied below without a terminator.
  std::string b(277, '\0');
  b[0] = 1;  // take_off
  b[1] = 0;  // notify_sounds
  b[2] = 1;  // startup_autorun
  b[3] = 0x00;
  b[4] = 0x00;
  b[5] = 0x40;
  b[6] = 0x3F;  // 0.75f = 0x3F400000
  std::memcpy(&b[7], "bob", 3);
  // The record starts at byte 7 and its flags follow the 260-byte name, so this is byte 267 of the
  // file; the last flag is at 7 + 269 = 276.
  b[7 + 260] = 1;  // notify_forum_post[0]
  b[7 + 266] = 1;  // notify_insertions[0]
  b[7 + 267] = 1;  // notify_insertions[1]
  b[7 + 269] = 1;  // notify_downloads[1]
  return b;
}

// Every flag of "settings.bin" in file order, as read into the globals.
struct FlagField {
  size_t offset;
  const char* name;
  // Returning int lets bool, atomic and byte-sized fields be compared alike. The lambdas in the
  // table capture nothing, which is what allows them to convert to a plain function pointer.
  int (*value)();
};
const FlagField kFlagFields[] = {
    {0, "take_off", [] { return int{take_off}; }},
    {1, "notify_sounds", [] { return int{notify_sounds.load()}; }},
    {2, "startup_autorun", [] { return int{startup_autorun}; }},
    {7 + 260, "notify_forum_post[0]", [] { return int{quarro_settings.notify_forum_post[0]}; }},
    {7 + 261, "notify_forum_post[1]", [] { return int{quarro_settings.notify_forum_post[1]}; }},
    {7 + 262, "notify_new_users[0]", [] { return int{quarro_settings.notify_new_users[0]}; }},
    {7 + 263, "notify_new_users[1]", [] { return int{quarro_settings.notify_new_users[1]}; }},
    {7 + 264, "notify_erased_users[0]", [] { return int{quarro_settings.notify_erased_users[0]}; }},
    {7 + 265, "notify_erased_users[1]", [] { return int{quarro_settings.notify_erased_users[1]}; }},
    {7 + 266, "notify_insertions[0]", [] { return int{quarro_settings.notify_insertions[0].load()}; }},
    {7 + 267, "notify_insertions[1]", [] { return int{quarro_settings.notify_insertions[1].load()}; }},
    {7 + 268, "notify_downloads[0]", [] { return int{quarro_settings.notify_downloads[0]}; }},
    {7 + 269, "notify_downloads[1]", [] { return int{quarro_settings.notify_downloads[1]}; }},
};

// Shifting the bit pattern out lowest byte first gives little-endian order whatever the host's own
// is: 0.5f is 0x3F000000 and becomes 00 00 00 3F.
std::string F32Bytes(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  std::string b;
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
  return b;
}

// The sound flag and the size have defaults other than zero, so this also tells kept defaults from
// globals that were merely zeroed.
TEST_F(SettingsFilesTest, FirstStartWithoutFilesKeepsDefaults) {
  ReadPermanent();
  ReadSettings();
  EXPECT_FALSE(take_off);
  EXPECT_TRUE(notify_sounds);
  EXPECT_FALSE(startup_autorun);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(quarro_settings.notify_insertions[0], 0);
  EXPECT_EQ(portal_data.downloads, 0);
  EXPECT_EQ(prev_portal_data.insertions, 0);
}

// The comparison covers all 277 bytes, so the rest of the name after "bob" and the flags not set
// here must be saved as zeros too.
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

// One flag differs from its neighbours at a time, so a field read from the
// wrong byte shows; each file reads back and saves to the same bytes.
TEST_F(SettingsFilesTest, EachFlagIsReadFromItsOwnByte) {
  std::string base(277, '\0');
  // The size has to be one the reader accepts, or it would come back as 1.0 and the saved bytes
  // would differ from those written.
  std::memcpy(&base[3], F32Bytes(0.5f).data(), 4);
  std::memcpy(&base[7], "quarro user", 11);
  for (const FlagField& lit : kFlagFields) {
    SCOPED_TRACE(lit.name);
    // After the reset the sound flag is on by default, so a reader that skipped its byte would
    // show 1 in the rounds where another flag is lit.
    ResetGlobals();
    std::string bytes = base;
    bytes[lit.offset] = 1;
    WriteBytes(kSettingsFile, bytes);
    ReadSettings();
    for (const FlagField& f : kFlagFields) {
      EXPECT_EQ(f.value(), f.offset == lit.offset ? 1 : 0) << f.name;
    }
    EXPECT_EQ(scale, 0.5f);
    EXPECT_STREQ(quarro_settings.username, "quarro user");
    SaveSettings();
    EXPECT_EQ(ReadBytes(kSettingsFile), bytes);
  }
}

// Damage of any kind reads as the defaults field by field, and the window
// size computed from what was read is the default one.
TEST_F(SettingsFilesTest, DamagedFieldsReadAsTheirDefaults) {
  const std::string good = HandMadeSettings();
  // Overwrites as many bytes as the patch holds, so the length stays 277 and only the named field
  // is damaged: a float at 3 replaces bytes 3 to 6, and 260 characters at 7 fill the name up to
  // the first flag at 267.
  auto with = [&](size_t at, const std::string& patch) {
    std::string b = good;
    b.replace(at, patch.size(), patch);
    return b;
  };
  std::string random_short(277, '\0'), random_long(10 * 1024, '\0');
  // A fixed seed gives the same bytes on each run; the unsigned arithmetic wraps by definition.
  // The expectations in the table belong to these bytes: with another seed the first byte could be
  // 1, which reads as take_off on.
  uint32_t seed = 12345;
  for (std::string* r : {&random_short, &random_long}) {
    for (char& c : *r) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 16);
    }
  }
  struct Case {
    const char* what;
    std::string bytes;
    bool scale_default;  // the size reads as 1.0 (else 0.75 from the fixture)
    bool flags_default;  // the three flags read as off, on, off
    const char* name;    // the Quarro name read; null: any terminated name
  } cases[] = {
      {"size NaN", with(3, F32Bytes(std::numeric_limits<float>::quiet_NaN())), true, false, "bob"},
      {"size infinite", with(3, F32Bytes(std::numeric_limits<float>::infinity())), true, false, "bob"},
      {"size negative", with(3, F32Bytes(-0.75f)), true, false, "bob"},
      {"size 0", with(3, F32Bytes(0.0f)), true, false, "bob"},
      {"size 40", with(3, F32Bytes(40.0f)), true, false, "bob"},
      {"size huge", with(3, F32Bytes(3e38f)), true, false, "bob"},
      {"size between the menu's", with(3, F32Bytes(0.6f)), true, false, "bob"},
      {"flags 2, 0x80, 0xFF", with(0, std::string("\x02\x80\xFF", 3)), false, true, "bob"},
      {"name without terminator", with(7, std::string(260, 'n')), false, false, ""},
      {"random 277 bytes", random_short, true, true, nullptr},
      {"random 10 KB", random_long, true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGlobals();
    WriteBytes(kSettingsFile, c.bytes);
    ReadSettings();
    // A size of 0.6 is finite and positive and still has to read as 1.0: a value that is not
    // accepted falls back to the default and is not moved to the nearest size.
    EXPECT_EQ(scale, c.scale_default ? 1.0f : 0.75f);
    // The fixture's flags are on, off, on and the defaults off, on, off, so each flag shows which
    // of the two it came from. Bytes such as 2 or 0x80 count as damage, not as "on".
    if (c.flags_default) {
      EXPECT_FALSE(take_off);
      EXPECT_TRUE(notify_sounds);
      EXPECT_FALSE(startup_autorun);
    } else {
      EXPECT_TRUE(take_off);
      EXPECT_FALSE(notify_sounds);
      EXPECT_TRUE(startup_autorun);
    }
    if (c.name) {
      // For the name filled with 260 'n' the expected text is empty: an unterminated name is
      // dropped whole, not cut to 259 characters.
      EXPECT_STREQ(quarro_settings.username, c.name);
    } else {
      // The search is bounded by the array's size, because a string comparison would run past the
      // end if the terminator were absent.
      EXPECT_NE(std::memchr(quarro_settings.username, '\0', sizeof quarro_settings.username), nullptr);
    }
    for (const FlagField& f : kFlagFields) {
      EXPECT_LE(f.value(), 1) << f.name;
    }
  }
}

// A folder where a settings file should be is an unreadable file: nothing
// read, the defaults kept, no abort.
TEST_F(SettingsFilesTest, AFolderInPlaceOfAFileReadsAsNoFile) {
  for (const char* name : {kSettingsFile, kPermanentFile}) {
    std::filesystem::create_directory(name);
  }
  ReadPermanent();
  ReadSettings();
  EXPECT_FALSE(take_off);
  EXPECT_TRUE(notify_sounds);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(portal_data.insertions, 0);
  EXPECT_EQ(prev_portal_data.insertions, 0);
  // A marker value: a failed read has to leave the caller's string alone, not empty it.
  std::string bytes = "untouched";
  EXPECT_FALSE(ReadWholeFile(kSettingsFile, &bytes));
  EXPECT_EQ(bytes, "untouched");
}

// Length 5 cuts the float after two of its four bytes, and 7 ends just behind it. At 276 only the
// last flag is missing, and notify_insertions[0] at byte 273 is present, yet it must stay 0: the
// Quarro record is taken whole or not at all.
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
  // The save goes through a temporary file, which must be gone once it has taken the real file's
  // place.
  EXPECT_FALSE(std::filesystem::exists("settings.bin.tmp"));
}

TEST_F(SettingsFilesTest, AFailedSaveKeepsTheOldFileAndTheValuesInMemory) {
  WriteBytes(kSettingsFile, HandMadeSettings());
  // The temporary file's name is taken by a folder, so every attempt fails.
  std::filesystem::create_directory("settings.bin.tmp");
  // With something inside, the folder can't be cleared away by a plain remove, which deletes only
  // empty folders.
  WriteBytes("settings.bin.tmp/keep", "x");
  take_off = false;
  SaveSettings();
  // The fixture has take_off on and memory has it off, so even a save that got through in part
  // would show in byte 0.
  EXPECT_EQ(ReadBytes(kSettingsFile), HandMadeSettings());
  EXPECT_FALSE(take_off);
}

// A file held for a moment by another program (a scanner, an indexer) makes
// the first try fail; a later try lands the save.
TEST_F(SettingsFilesTest, ASaveBlockedForAMomentStillLands) {
  WriteBytes(kSettingsFile, HandMadeSettings());
  ReadSettings();
  std::filesystem::create_directory("settings.bin.tmp");
  WriteBytes("settings.bin.tmp/held", "x");
  // The block lasts about 30 ms, so the save has to go on trying for longer than that. The
  // error_code overload keeps a failed removal from throwing, which on this thread would end the
  // whole test program.
  std::thread holder([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    std::error_code ignored;
    std::filesystem::remove_all("settings.bin.tmp", ignored);
  });
  take_off = false;
  scale = 0.5f;
  SaveSettings();
  // Joined before the checks, since destroying a thread that is still joinable terminates the
  // program.
  holder.join();
  std::string expected = HandMadeSettings();
  expected[0] = 0;
  expected.replace(3, 4, F32Bytes(0.5f));
  EXPECT_EQ(ReadBytes(kSettingsFile), expected);
}

TEST_F(SettingsFilesTest, PermanentIsEightLittleEndianBytesAndCountsAsAcknowledged) {
  portal_data.downloads = 152;
  portal_data.insertions = -2;
  SavePermanent();
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  // 152 is 0x98, and -2 in two's complement is FE FF FF FF, lowest byte first.
  const std::string expected("\x98\x00\x00\x00\xfe\xff\xff\xff", 8);
  EXPECT_EQ(ReadBytes(kPermanentFile), expected);

  // Cleared so that the numbers checked below can only come from the file. Reading must set the
  // previous counts to the same values as the current ones.
  portal_data = PortalInfo();
  WriteBytes(kPermanentFile, std::string("\x01\x02\x00\x00\x57\x00\x00\x00", 8));
  ReadPermanent();
  EXPECT_EQ(portal_data.downloads, 0x201);
  EXPECT_EQ(portal_data.insertions, 87);
  EXPECT_EQ(prev_portal_data.downloads, 0x201);
  EXPECT_EQ(prev_portal_data.insertions, 87);
}

TEST_F(SettingsFilesTest, AnnouncedIsSixLittleEndianCountsInSlotOrderAndLeavesTheOtherFiles) {
  AnnouncedCounts counts{};
  counts[kMailSlot] = 0x1234;
  counts[kPortalSlot] = 7;
  ASSERT_TRUE(SaveAnnouncedFile(counts));
  std::string expected(24, '\0');
  // Only the two low bytes of the first count are set; its upper two stay zero. Each count takes
  // four bytes, so the 7 at byte 16 belongs to slot 4.
  expected.replace(0, 2, "\x34\x12");
  expected[16] = 7;
  EXPECT_EQ(ReadBytes(kAnnouncedFile), expected);
  EXPECT_EQ(ReadAnnouncedFile(), counts);
  EXPECT_FALSE(std::filesystem::exists(kSettingsFile));
  EXPECT_FALSE(std::filesystem::exists(kPermanentFile));
}

TEST_F(SettingsFilesTest, ShortPermanentFileIsIgnored) {
  // The first count is whole here and the second has one byte of four. Unlike the settings file,
  // nothing is taken from a short file, so the 5 must not appear in downloads.
  WriteBytes(kPermanentFile, std::string("\x05\x00\x00\x00\x07", 5));
  ReadPermanent();
  EXPECT_EQ(portal_data.downloads, 0);
  EXPECT_EQ(prev_portal_data.insertions, 0);
}

}  // namespace

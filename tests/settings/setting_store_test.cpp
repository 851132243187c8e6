// A setting stored into the user's windcourier.ini: the key's line changed
// in place, every other byte of the file kept, the file made where there is
// none, and a file that cannot be read or written left as it was.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "settings/build_settings.h"
#include "settings/ini_text.h"
#include "temp_folder.h"

namespace {

constexpr const char* kKey = "mail_feed_address";
constexpr const char* kNew = "imaps://outlook.office365.com/";

TEST(SettingLine, ChangesOnlyTheKeysLine) {
  struct Case {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"no file yet", "", "mail_feed_address = imaps://outlook.office365.com/\n"},
      {"present, indented, with a comment",
       "# mine\n  mail_feed_address = https://old.test/feed # work\nmax_fps = 30\n",
       "# mine\n  mail_feed_address = imaps://outlook.office365.com/ # work\nmax_fps = 30\n"},
      {"present twice: the line that wins", "mail_feed_address = a\nlog = 1\nmail_feed_address = \"b # c\"\n",
       "mail_feed_address = a\nlog = 1\nmail_feed_address = imaps://outlook.office365.com/\n"},
      {"commented out: the line goes after it", "# mail_feed_address = https://x.test/\nlog = 1\n",
       "# mail_feed_address = https://x.test/\nmail_feed_address = imaps://outlook.office365.com/\nlog = 1\n"},
      {"absent, no line end at the end", "log = 1\nmail_feed_addressx = 2",
       "log = 1\nmail_feed_addressx = 2\nmail_feed_address = imaps://outlook.office365.com/\n"},
      {"CRLF lines", "log = 1\r\n# mail_domain = @x\r\n",
       "log = 1\r\n# mail_domain = @x\r\nmail_feed_address = imaps://outlook.office365.com/\r\n"},
      {"UTF-8 byte-order mark and text beyond ASCII", "\xEF\xBB\xBF# caf\xC3\xA9\nmail_feed_address=x\n",
       "\xEF\xBB\xBF# caf\xC3\xA9\nmail_feed_address = imaps://outlook.office365.com/\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WithSettingLine(c.before, kKey, kNew), c.after);
  }
}

TEST(SettingLine, KeepsAUtf16File) {
  // "# é\r\n" in UTF-16 LE, then with the new line.
  const std::string before("\xFF\xFE#\0 \0\xE9\0\r\0\n\0", 12);
  const std::string line = std::string("mail_feed_address = ") + kNew + "\r\n";
  std::string expected = before;
  for (char c : line) expected += std::string{c, '\0'};
  EXPECT_EQ(WithSettingLine(before, kKey, kNew), expected);
  EXPECT_EQ(DecodeText(expected), std::string("# \xC3\xA9\r\n") + line);
}

class SettingStoreTest : public ::testing::Test {
 protected:
  void TearDown() override { LoadBuildSettings("no-such-file.ini"); }
  TempFolder folder;
};

// Where none is: the file and its folder are made, and lookups see the value.
TEST_F(SettingStoreTest, MakesTheFileAndItsFolderWhereThereIsNone) {
  LoadBuildSettings("");
  SetBuildSettingsWritePlace("config/windcourier/windcourier.ini");
  std::string failed;
  EXPECT_EQ(StoreBuildSettings({{kKey, kNew}}, &failed), SettingStore::kStored);
  EXPECT_EQ(ReadBytes("config/windcourier/windcourier.ini"), std::string("mail_feed_address = ") + kNew + "\n");
  EXPECT_EQ(MailFeedAddress(), kNew);
  EXPECT_TRUE(IsBuildSettingSet(kKey));
}

// A file loaded from elsewhere (a system-wide one) is copied with the change
// into the user's file and left as it is; its other settings still apply.
TEST_F(SettingStoreTest, CopiesAFileLoadedFromElsewhere) {
  WriteBytes("system.ini", "max_fps = 30\r\nmail_feed_address = https://old.test/\r\n");
  LoadBuildSettings("system.ini");
  SetBuildSettingsWritePlace("user.ini");
  std::string failed;
  EXPECT_EQ(StoreBuildSettings({{kKey, kNew}}, &failed), SettingStore::kStored);
  EXPECT_EQ(ReadBytes("system.ini"), "max_fps = 30\r\nmail_feed_address = https://old.test/\r\n");
  EXPECT_EQ(ReadBytes("user.ini"), std::string("max_fps = 30\r\nmail_feed_address = ") + kNew + "\r\n");
  EXPECT_EQ(MaxFps(), 30);
  EXPECT_EQ(MailFeedAddress(), kNew);
}

// A file that cannot be read (a folder of its name) or a place that cannot
// be written (under a file) changes nothing and names the file.
TEST_F(SettingStoreTest, AFileThatCannotBeReadOrWrittenChangesNothing) {
  WriteBytes("windcourier.ini", "mail_feed_address = https://old.test/\n");
  WriteBytes("a-file", "x");
  std::filesystem::create_directory("folder.ini");
  struct Case {
    const char* loaded;
    const char* write_place;
    SettingStore result;
    const char* failed;
  } cases[] = {
      {"windcourier.ini", "a-file/windcourier.ini", SettingStore::kUnwritable, "a-file/windcourier.ini"},
      {"folder.ini", "windcourier.ini", SettingStore::kUnreadable, "folder.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failed);
    LoadBuildSettings(c.loaded);
    const std::string before = MailFeedAddress();
    SetBuildSettingsWritePlace(c.write_place);
    std::string failed;
    EXPECT_EQ(StoreBuildSettings({{kKey, kNew}}, &failed), c.result);
    EXPECT_EQ(failed, c.failed);
    EXPECT_EQ(MailFeedAddress(), before);
    EXPECT_EQ(ReadBytes("windcourier.ini"), "mail_feed_address = https://old.test/\n");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()), 3);
}

// The polling thread reads the address while the dialog stores it: each
// read is the old or the new one, whole.
TEST_F(SettingStoreTest, AReaderOnAnotherThreadSeesTheOldOrTheNewValue) {
  WriteBytes("windcourier.ini", "mail_feed_address = https://old.test/\n");
  LoadBuildSettings("windcourier.ini");
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string address = MailFeedAddress();
      if (address != "https://old.test/" && address != kNew) ++torn;
    }
  });
  std::string failed;
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(StoreBuildSettings({{kKey, i % 2 ? "https://old.test/" : kNew}}, &failed), SettingStore::kStored);
  }
  stop = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(MailFeedAddress(), "https://old.test/");
}

}  // namespace

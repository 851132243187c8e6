// The log file: off unless asked for, one stamped line per report, and one
// rotation at the size limit, so the two files never hold more than twice it;
// a log that cannot be rotated is started anew.
#include "shell/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "common/diagnostics.h"
#include "settings/build_settings.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    caller_ = fs::current_path();
    fs::current_path(dir_.path());
  }
  void TearDown() override {
    SetDiagnosticSink(nullptr);
    LoadBuildSettings("no-such-file.ini");
    fs::current_path(caller_);
  }
  ScratchDir dir_{"wc-log"};
  fs::path caller_;
};

TEST_F(LogFileTest, WrittenOnlyWhenTheBuildSettingsAskForIt) {
  for (const char* ini : {"", "log = 0\n", "log = yes\n", "log = 1\n"}) {
    SCOPED_TRACE(ini);
    WriteFileBytes(kBuildSettingsFile, ini, std::char_traits<char>::length(ini));
    LoadBuildSettings();
    StartLogFileIfAsked();
    Diagnose("[mail] the downloader timed out after %u ms and was ended", 9000u);
    SetDiagnosticSink(nullptr);
    EXPECT_EQ(fs::exists(kLogFile), std::string(ini) == "log = 1\n");
  }
  const std::string text = ReadFileText(kLogFile);
  EXPECT_TRUE(std::regex_match(
      text, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\[mail\\] the downloader timed out after "
                       "9000 ms and was ended\n")))
      << text;
}

TEST_F(LogFileTest, AFullLogIsRotatedOnceAndNothingGrowsPastTheLimit) {
  const std::string filler(1000, 'x');
  int written = 0;
  while (!fs::exists(kOldLogFile) && written < 1000) WriteLogLine((std::to_string(written++) + " " + filler).c_str());
  ASSERT_TRUE(fs::exists(kOldLogFile));
  EXPECT_LE(fs::file_size(kOldLogFile), kLogLimitBytes);
  // The line that did not fit starts the new log; the one before ends the old.
  EXPECT_EQ(ReadFileText(kLogFile).find(std::to_string(written - 1) + " x"), 24u);
  const std::string old = ReadFileText(kOldLogFile);
  EXPECT_NE(old.find(std::to_string(written - 2) + " x"), std::string::npos);
  // A second rotation replaces the older file.
  for (int i = 0; i < written; ++i) WriteLogLine(("again " + filler).c_str());
  EXPECT_LE(fs::file_size(kLogFile), kLogLimitBytes);
  EXPECT_EQ(ReadFileText(kOldLogFile).find(std::to_string(written - 2) + " x"), std::string::npos);
}

// When the older name cannot be taken (here a folder holds it), the full log
// is started anew instead of growing without limit.
TEST_F(LogFileTest, ALogThatCannotBeRotatedStartsAnewAndStaysWithinTheLimit) {
  fs::create_directory(kOldLogFile);
  WriteFileBytes((fs::path(kOldLogFile) / "kept").string(), "x", 1);
  const std::string filler(1000, 'x');
  for (int i = 0; i < 600; ++i) {
    WriteLogLine((std::to_string(i) + " " + filler).c_str());
    ASSERT_LE(fs::file_size(kLogFile), kLogLimitBytes) << "after line " << i;
  }
  EXPECT_NE(ReadFileText(kLogFile).find("599 x"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(kOldLogFile));
}

}  // namespace

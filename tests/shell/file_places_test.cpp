// Where start-up finds the build's settings among the system's folders, and
// the files an older copy kept beside the program taken over by a working
// folder elsewhere.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "settings/build_settings.h"
#include "settings/security_data.h"
#include "settings/settings_files.h"
#include "shell/file_places.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) { WriteFileBytes(path.string(), text.data(), text.size()); }
std::string ReadText(const fs::path& path) { return ReadFileText(path.string()); }

TEST(FindBuildSettingsFile, TakesTheFirstFolderHoldingTheFile) {
  ScratchDir scratch("wc-places");
  const fs::path user = scratch.path() / "user", system = scratch.path() / "system",
                 program = scratch.path() / "program", empty = scratch.path() / "empty";
  for (const fs::path& folder : {user, system, program, empty}) fs::create_directories(folder);
  fs::create_directories(user / kBuildSettingsFile);  // a folder of that name is no settings file
  WriteText(system / kBuildSettingsFile, "log = 1\n");
  WriteText(program / kBuildSettingsFile, "log = 0\n");
  struct Case {
    std::vector<std::string> folders;
    std::string found;
  } cases[] = {
      {{user.string(), system.string(), program.string()}, (system / kBuildSettingsFile).string()},
      {{program.string(), system.string()}, (program / kBuildSettingsFile).string()},
      {{empty.string(), (scratch.path() / "missing").string()}, ""},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FindBuildSettingsFile(c.folders), c.found) << c.folders.size();
}

// Read once from beside the program, then kept in the new place: a file the
// working folder already has is never replaced, and the program's own folder
// as the working folder takes nothing.
TEST(TakeOverOldFiles, CopiesWhatTheWorkingFolderLacksAndKeepsWhatItHas) {
  ScratchDir scratch("wc-places");
  const fs::path program = scratch.path() / "program", working = scratch.path() / "working";
  fs::create_directories(program);
  fs::create_directories(working);
  WriteText(program / kSettingsFile, "old settings");
  WriteText(program / kSecurityFile, "old account");
  WriteText(working / kSecurityFile, "new account");

  TakeOverOldFiles(program.string(), working.string());
  EXPECT_EQ(ReadText(working / kSettingsFile), "old settings");
  EXPECT_EQ(ReadText(working / kSecurityFile), "new account");
  EXPECT_FALSE(fs::exists(working / kPermanentFile)) << "nothing beside the program, nothing taken";
  EXPECT_EQ(ReadText(program / kSettingsFile), "old settings") << "the old files stay";

  const auto before = fs::last_write_time(program / kSettingsFile);
  TakeOverOldFiles(program.string(), program.string());
  EXPECT_EQ(fs::last_write_time(program / kSettingsFile), before);
  TakeOverOldFiles(program.string(), "");
}

}  // namespace

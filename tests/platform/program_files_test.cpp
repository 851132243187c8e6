// The program's own path and its one-copy lock through the contract: the path
// is the system's, whatever the current folder; the lock refuses while another
// copy holds it and is free again once let go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backend_fixture.h"
#include "platform/platform.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Started from another folder, the program still finds itself: its path is
// absolute and names the program beside which its tests' child was built.
TEST(ProgramFilesTest, TheProgramsPathIsTheSystemsWhateverTheCurrentFolder) {
  backend_fixture::InstallProgramPath();
  ScratchDir elsewhere("wc-contract-cwd");
  const fs::path caller = fs::current_path();
  fs::current_path(elsewhere.path());
  const fs::path path = platform::ProgramPath();
  fs::current_path(caller);
  EXPECT_TRUE(path.is_absolute()) << path;
  EXPECT_EQ(path.parent_path(), fs::path(backend_fixture::ChildProgram()).parent_path());
  EXPECT_NE(path.filename().string().find("platform_contract"), std::string::npos) << path;
}

TEST(ProgramFilesTest, TheLockRefusesWhileAnotherCopyHoldsItAndIsFreeAfterwards) {
  ScratchDir folder("wc-contract-lock");
  const std::string working = folder.path().string();
  backend_fixture::HoldLockAsAnotherCopy(working);
  EXPECT_FALSE(platform::TakeProgramLock(working.c_str()));
  backend_fixture::ReleaseLockOfAnotherCopy();
  ASSERT_TRUE(platform::TakeProgramLock(working.c_str()));
  EXPECT_TRUE(platform::TakeProgramLock(working.c_str())) << "taken again while held";
  platform::ReleaseProgramLock();
  backend_fixture::HoldLockAsAnotherCopy(working);  // once let go, another copy gets it
  backend_fixture::ReleaseLockOfAnotherCopy();
}

}  // namespace

// What the fixture does alike for the POSIX backends (the simulator and the
// Linux program): the child beside the test, process ids watched in /proc, a
// descriptor left inheritable, and a private configuration folder (the
// sealing key, the autostart entry) for the whole run.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "backend_fixture.h"
#include "support/scratch_dir.h"

namespace {

class PrivateConfigFolder : public ::testing::Environment {
 public:
  void SetUp() override {
    folder_ = std::make_unique<ScratchDir>("wc-contract-config");
    setenv("XDG_CONFIG_HOME", folder_->path().c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    folder_.reset();
  }

 private:
  std::unique_ptr<ScratchDir> folder_;
};

[[maybe_unused]] ::testing::Environment* const private_config =
    ::testing::AddGlobalTestEnvironment(new PrivateConfigFolder);

}  // namespace

namespace backend_fixture {

std::string ChildProgram() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "contract_child").string();
}

bool ProcessEnded(unsigned long pid, uint32_t timeout_ms) {
  const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
  for (uint32_t waited = 0;; waited += 20) {
    // "pid (name) state ...": a zombie (Z) has ended, waiting to be reaped.
    const std::string text = ReadFileText(stat);
    const size_t name_end = text.rfind(')');
    if (text.empty() || (name_end != std::string::npos && text.compare(name_end + 2, 1, "Z") == 0)) return true;
    if (waited >= timeout_ms) return false;
    usleep(20000);
  }
}

InheritableHandle::InheritableHandle() {
  const int fd = open("/dev/null", O_RDONLY);  // no O_CLOEXEC: a plain exec would pass it on
  if (fd >= 0) value_ = static_cast<uintptr_t>(fd);
}

InheritableHandle::~InheritableHandle() {
  if (value_) close(static_cast<int>(value_));
}

std::string TextAsOlderDialogGaveIt(const std::string& utf8) { return utf8; }

}  // namespace backend_fixture

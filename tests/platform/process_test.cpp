// Child processes through the contract: arguments, standard input and working
// folder reach the child, nothing but the pipe is inherited, a hanging child
// is cut together with what it started, a missing program gives no process,
// and the exit status comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "backend_fixture.h"
#include "platform/platform.h"
#include "support/scratch_dir.h"

namespace {

// Waits at most timeout_ms of real time (the simulator's clock is its own)
// for the file to hold text.
std::string WaitForFile(const std::string& path, uint32_t timeout_ms) {
  for (uint32_t waited = 0; waited < timeout_ms; waited += 20) {
    const std::string text = ReadFileText(path);
    if (!text.empty()) return text;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::string();
}

// The child's report: its arguments in order, its working folder, whether it
// held the handle it was given, and its standard input.
struct Report {
  std::string handle;
  std::vector<std::string> args;
  std::string cwd;
  std::string stdin_bytes;
};

Report ReadReport(const std::string& path) {
  const std::string text = ReadFileText(path);
  Report report;
  size_t at = 0;
  while (at < text.size()) {
    if (text.compare(at, 6, "stdin=") == 0) {
      report.stdin_bytes = text.substr(at + 6);
      break;
    }
    const size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    const std::string line = text.substr(at, end - at);
    if (line.rfind("handle=", 0) == 0) report.handle = line.substr(7);
    if (line.rfind("arg=", 0) == 0) report.args.push_back(line.substr(4));
    if (line.rfind("cwd=", 0) == 0) report.cwd = line.substr(4);
    at = end + 1;
  }
  return report;
}

class ProcessTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return dir_.Path(name); }
  ScratchDir dir_{"wc-process"};
};

TEST_F(ProcessTest, ArgumentsStandardInputAndWorkingFolderReachTheChild) {
  const std::string input("alice\0pa ss\"word\0", 17);
  const std::vector<std::string> args = {"http.dll", "echo", File("report"), "-q",
                                         "https://127.0.0.1:8443/mail/feed/atom?a=b c"};
  platform::ProcessHandle child =
      platform::StartProcess(backend_fixture::ChildProgram().c_str(), args, dir_.path().string().c_str(), input);
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(platform::WaitProcess(child, 20000));
  platform::EndProcess(child);
  const Report report = ReadReport(File("report"));
  // The child sees args as given, its own name first, each one whole.
  EXPECT_EQ(report.args, args);
  EXPECT_TRUE(std::filesystem::equivalent(report.cwd, dir_.path())) << report.cwd;
  EXPECT_EQ(report.stdin_bytes, input);
}

TEST_F(ProcessTest, OnlyThePipeIsInherited) {
  backend_fixture::InheritableHandle handle;
  ASSERT_TRUE(handle.valid());
  platform::ProcessHandle child =
      platform::StartProcess(backend_fixture::ChildProgram().c_str(),
                             {"contract_child", "echo", File("report"), handle.Number()},
                             dir_.path().string().c_str(), "x");
  ASSERT_NE(child, nullptr);
  EXPECT_TRUE(platform::WaitProcess(child, 20000));
  platform::EndProcess(child);
  const Report report = ReadReport(File("report"));
  EXPECT_EQ(report.handle, "closed");
  EXPECT_EQ(report.stdin_bytes, "x");
}

TEST_F(ProcessTest, AHangingChildIsCutAndWhatItStartedEndsWithIt) {
  platform::ProcessHandle child =
      platform::StartProcess(backend_fixture::ChildProgram().c_str(),
                             {"contract_child", "hang", File("pid"), "grandchild"}, dir_.path().string().c_str(),
                             std::string());
  ASSERT_NE(child, nullptr);
  const std::string pid = WaitForFile(File("pid"), 20000);
  const std::string grandchild = WaitForFile(File("pid.2"), 20000);
  ASSERT_FALSE(pid.empty());
  ASSERT_FALSE(grandchild.empty());
  EXPECT_FALSE(platform::WaitProcess(child, 300));
  platform::EndProcess(child);
  EXPECT_TRUE(backend_fixture::ProcessEnded(std::stoul(pid), 10000));
  EXPECT_TRUE(backend_fixture::ProcessEnded(std::stoul(grandchild), 10000));
}

TEST_F(ProcessTest, OutputAskedForComesBackThroughItsPipeUntilItEnds) {
  platform::ProcessHandle child = platform::StartProcessWithOutput(
      backend_fixture::ChildProgram().c_str(), {"contract_child", "say", "hello there"}, dir_.path().string().c_str(),
      std::string("in\0put", 6));
  ASSERT_NE(child, nullptr);
  std::string output;
  // Read until the output ends, for 20 s at most.
  for (int i = 0; i < 200 && platform::ReadProcessOutput(child, 100, &output); ++i) {
  }
  EXPECT_EQ(output, std::string("hello therein\0put", 17));
  // Once the output has ended, reading says so at once.
  EXPECT_FALSE(platform::ReadProcessOutput(child, 20000, &output));
  platform::EndProcess(child);

  // Output comes back while the child still runs, not only once it ends.
  platform::ProcessHandle running = platform::StartProcessWithOutput(
      backend_fixture::ChildProgram().c_str(), {"contract_child", "say", "ready", "wait"},
      dir_.path().string().c_str(), "");
  ASSERT_NE(running, nullptr);
  std::string early;
  for (int i = 0; i < 200 && early != "ready" && platform::ReadProcessOutput(running, 100, &early); ++i) {
  }
  EXPECT_EQ(early, "ready");
  EXPECT_FALSE(platform::WaitProcess(running, 0));
  platform::EndProcess(running);

  // Without the pipe there is nothing to read.
  platform::ProcessHandle quiet = platform::StartProcess(backend_fixture::ChildProgram().c_str(),
                                                         {"contract_child", "say", "x"}, dir_.path().string().c_str(), "");
  ASSERT_NE(quiet, nullptr);
  EXPECT_FALSE(platform::ReadProcessOutput(quiet, 0, &output));
  platform::EndProcess(quiet);
}

// An input kept open ends only when the child is ended: a child that waits
// for that end finishes by itself within the grace, one that ignores it is
// cut after the grace.
TEST_F(ProcessTest, AnInputKeptOpenClosesFirstWhenTheChildIsEnded) {
  platform::ProcessHandle child = platform::StartProcessWithOutput(
      backend_fixture::ChildProgram().c_str(), {"contract_child", "drain", File("drained")},
      dir_.path().string().c_str(), std::string("fr\0me", 6), true);
  ASSERT_NE(child, nullptr);
  std::string output;
  for (int i = 0; i < 200 && output != "ready" && platform::ReadProcessOutput(child, 100, &output); ++i) {
  }
  ASSERT_EQ(output, "ready");
  EXPECT_FALSE(platform::WaitProcess(child, 300)) << "the input ended before EndProcess";
  platform::EndProcess(child, 20000);
  // Written only after the end of its input, by a child that was not cut.
  EXPECT_EQ(ReadFileText(File("drained")), std::string("fr\0me", 6));

  platform::ProcessHandle deaf =
      platform::StartProcessWithOutput(backend_fixture::ChildProgram().c_str(),
                                       {"contract_child", "hang", File("pid")}, dir_.path().string().c_str(), "", true);
  ASSERT_NE(deaf, nullptr);
  const std::string pid = WaitForFile(File("pid"), 20000);
  ASSERT_FALSE(pid.empty());
  platform::EndProcess(deaf, 200);
  EXPECT_TRUE(backend_fixture::ProcessEnded(std::stoul(pid), 10000));
}

TEST_F(ProcessTest, AMissingProgramDoesNotStart) {
  EXPECT_EQ(platform::StartProcess(File("http.dll").c_str(), {"http.dll", "-q", "x"}, dir_.path().string().c_str(),
                                   "a"),
            nullptr);
}

TEST_F(ProcessTest, TheExitCodeIsTheStatus) {
  for (const int code : {0, 1, 7, 200}) {
    SCOPED_TRACE(code);
    platform::ProcessHandle child =
        platform::StartProcess(backend_fixture::ChildProgram().c_str(),
                               {"contract_child", "exit", std::to_string(code)}, dir_.path().string().c_str(), "");
    ASSERT_NE(child, nullptr);
    int status = -2;
    EXPECT_TRUE(platform::WaitProcess(child, 20000, &status));
    EXPECT_EQ(status, code);
    // Asked again, an ended process still reports how it ended.
    status = -2;
    EXPECT_TRUE(platform::WaitProcess(child, 0, &status));
    EXPECT_EQ(status, code);
    platform::EndProcess(child);
  }
}

}  // namespace

// Pages and the program's restart: a stand-in xdg-open on PATH and a
// stand-in program record how they were started, so the test sees which
// addresses reach the browser and that each arrives as one argument.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "support/scratch_dir.h"

namespace {

// A script that appends its arguments, one line each, then "--", to log, in
// one write, so that two runs side by side never interleave their lines.
void WriteRecorder(const std::string& path, const std::string& log) {
  std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" -- >> '" << log << "'\n";
  chmod(path.c_str(), 0755);
}

// The log once it holds `runs` runs, waiting at most 10 s.
std::string WaitForRuns(const std::string& log, int runs) {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    std::ifstream in(log);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    int seen = 0;
    for (size_t at = text.find("--\n"); at != std::string::npos; at = text.find("--\n", at + 3)) ++seen;
    if (seen >= runs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return text;
}

TEST(LinuxLaunch, OnlyWebAddressesReachTheBrowserEachAsOneArgument) {
  ScratchDir scratch("wc-launch");
  WriteRecorder(scratch.Path("xdg-open"), scratch.Path("log"));
  const char* old_path = std::getenv("PATH");
  const std::string saved = old_path ? old_path : "";
  setenv("PATH", (scratch.path().string() + ":" + saved).c_str(), 1);
  // Refused first, so that one recorded run proves none of them got through.
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "--help",
                              "http://a b", "https://x\n--version", ""})
    EXPECT_FALSE(platform::OpenWebPage(refused)) << refused;
  EXPECT_TRUE(platform::OpenWebPage("HTTPS://mail.example/inbox?a=1&b=$HOME"));
  EXPECT_TRUE(platform::OpenWebPage("http://portal.example/"));
  const std::string log = WaitForRuns(scratch.Path("log"), 2);
  // Without a browser to start, the caller is told so (and can offer another way).
  setenv("PATH", scratch.Path("no-such-folder").c_str(), 1);
  EXPECT_FALSE(platform::OpenWebPage("https://login.example/"));
  setenv("PATH", saved.c_str(), 1);
  // The two browsers run side by side: either may write first.
  const std::string mail = "HTTPS://mail.example/inbox?a=1&b=$HOME\n--\n", portal = "http://portal.example/\n--\n";
  EXPECT_TRUE(log == mail + portal || log == portal + mail) << log;
}

TEST(LinuxLaunch, TheProgramsCopyStartsFromItsAbsolutePath) {
  ScratchDir scratch("wc-launch");
  const std::string program = scratch.Path("wind courier");
  WriteRecorder(program, scratch.Path("log"));
  platform::StartProgramCopy("wind courier");  // relative: never run
  platform::StartProgramCopy(program.c_str());
  EXPECT_EQ(WaitForRuns(scratch.Path("log"), 1), "--\n");
}

}  // namespace

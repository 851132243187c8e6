// Windows test programs that run http.dll the way the program runs it: in a
// folder of the test's own, credentials on its standard input only. The
// downloader comes from WC_TEST_DIST.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "support/scratch_dir.h"

inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

inline bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The credentials frame: user, a zero byte, password, a zero byte.
inline std::string Frame(const std::string& user, const std::string& password) {
  return user + '\0' + password + '\0';
}

class DownloaderRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dist_ = Env("WC_TEST_DIST");
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    dir_ = std::string(temp) + "wc-http-" + std::to_string(::GetCurrentProcessId()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ::CreateDirectoryA(dir_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const char* name : {"atom", "atom.part", "site.php"}) ::DeleteFileA((dir_ + "\\" + name).c_str());
    ::RemoveDirectoryA(dir_.c_str());
  }

  static constexpr int kNotEnded = -1000;

  // Runs http.dll -q address in folder (the test folder when empty) with
  // input on its standard input: its exit status (downloader/exit_codes.h),
  // or kNotEnded when it was still running after wait_ms (it is then ended).
  int Fetch(const std::string& address, const std::string& input, DWORD wait_ms = 20000,
            const std::string& folder = std::string()) {
    platform::ProcessHandle child = platform::StartProcess((dist_ + "\\http.dll").c_str(), {"http.dll", "-q", address},
                                                           (folder.empty() ? dir_ : folder).c_str(), input);
    if (!child) {
      ADD_FAILURE() << "http.dll did not start";
      return kNotEnded;
    }
    int status = kNotEnded;
    if (!platform::WaitProcess(child, wait_ms, &status)) status = kNotEnded;
    platform::EndProcess(child);
    return status;
  }
  // No result file, finished or not.
  bool NoResult() const { return !Exists(dir_ + "\\atom") && !Exists(dir_ + "\\atom.part"); }

  std::string dist_, dir_;
};

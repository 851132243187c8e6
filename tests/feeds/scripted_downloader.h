// A test folder made the working directory, with a stand-in "http.dll": a
// shell script that records its pid and standard input, adds the address it
// was asked for to the lines of runs_<result name>, then copies
// serve/<result name> to <result name>, or hangs when hang_<name> exists,
// with part of a mail feed in <name>.part (slow_<name>: pauses first), or
// exits with the status in exit_<name> ("kill": a signal ends it) instead of
// copying. Two copies running at once for one result name append "overlap"
// to the file "overlaps".
// Its windcourier.ini points both feeds at loopback addresses and shortens
// the waits to 5 s, unless the shipped waits are asked for. Its data.bin
// holds the account "alice" (the password does not unseal, so it reads as
// empty), so that a polling cycle has someone to fetch the mail for.
#pragma once

#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../settings/temp_folder.h"
#include "settings/build_settings.h"
#include "settings/security_data.h"

class ScriptedDownloader {
 public:
  enum class Waits { kShort, kShipped };

  explicit ScriptedDownloader(const std::string& extra_settings = "", Waits waits = Waits::kShort) {
    std::filesystem::create_directory("serve");
    WriteBytes("http.dll",
               "#!/bin/sh\n"
               "name=\"${2##*/}\"\n"
               "echo \"$$\" > \"pid_$name\"\n"
               "echo \"$*\" > \"args_$name\"\n"
               "echo \"$2\" >> \"runs_$name\"\n"
               "cat > \"stdin_$name\"\n"
               "mkdir \"busy_$name\" 2>/dev/null || echo overlap >> overlaps\n"
               "[ -f \"hang_$name\" ] && printf '<feed><fullcount>1' > \"$name.part\" && exec sleep 600\n"
               "[ -f \"slow_$name\" ] && sleep 0.3\n"
               "if [ -f \"exit_$name\" ]; then\n"
               "  code=$(cat \"exit_$name\"); rmdir \"busy_$name\"\n"
               "  [ \"$code\" = kill ] && kill -KILL $$\n"
               "  exit \"$code\"\n"
               "fi\n"
               "[ -f \"serve/$name\" ] && cp \"serve/$name\" \"$name\"\n"
               "rmdir \"busy_$name\"\n"
               "exit 0\n");
    chmod("http.dll", 0755);
    WriteBytes(kSecurityFile, EncodeSecurityData(1, "alice", std::string()));
    WriteBytes(kBuildSettingsFile,
               "mail_feed_address = https://127.0.0.1:9/mail/feed/atom\n"
               "portal_base_address = http://127.0.0.1:9\n" +
                   std::string(waits == Waits::kShort ? "hook_mail_wait_ms = 5000\nhook_portal_wait_ms = 5000\n" : "") +
                   extra_settings);
    LoadBuildSettings();
  }
  ~ScriptedDownloader() { LoadBuildSettings("no-such-file.ini"); }

  void Serve(const std::string& name, const std::string& text) { WriteBytes("serve/" + name, text); }
  void Withdraw(const std::string& name) { std::filesystem::remove("serve/" + name); }
  void Hang(const std::string& name) { WriteBytes("hang_" + name, ""); }
  void Slow(const std::string& name) { WriteBytes("slow_" + name, ""); }
  // The addresses the stand-in was run for, for result name name, oldest first.
  std::vector<std::string> Runs(const std::string& name) const {
    std::vector<std::string> runs;
    std::istringstream lines(ReadBytes("runs_" + name));
    for (std::string line; std::getline(lines, line);) runs.push_back(line);
    return runs;
  }
  // The next runs for name exit with status (a number, or "kill"); empty: copy again.
  void ExitWith(const std::string& name, const std::string& status) {
    if (status.empty()) {
      std::filesystem::remove("exit_" + name);
    } else {
      WriteBytes("exit_" + name, status);
    }
  }

  // The pid the stand-in recorded for name, once it has started (0 if it
  // did not within a few seconds).
  int WaitForPid(const std::string& name) {
    for (int i = 0; i < 500; ++i) {
      const std::string text = ReadBytes("pid_" + name);
      if (!text.empty() && text.back() == '\n') return std::stoi(text);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }

  static bool ProcessGone(int pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

 private:
  TempFolder folder_;
};

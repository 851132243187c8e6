// The real downloader's watch (http.dll -w) against a private Dovecot on
// loopback (tests/support/dovecot_peer.sh): changes pushed through IDLE, one
// login for a long quiet watch, a kicked connection made again after the
// pause, and no watch left behind by a parent that died. Every wait is
// bounded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/test_certificates.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The frame and its end mark, as the program writes them to a watch.
const std::string kAlice("alice@example.test\0pw d\0\0", 25);
constexpr int kLineWaitMs = 20000;  // a bound, far above what any step takes

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Ended: no such process, or one that only waits to be reaped (its new
// parent may be slow to do that).
bool ProcessGone(pid_t pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return true;
  const std::string stat = ReadText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

// A program started with its standard output in a pipe read line by line,
// in a process group of its own that is killed at the end. Its standard
// input is nothing, or a pipe that carries input and stays open until
// CloseInput.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv, const std::string* input = nullptr) {
    int out[2], in[2] = {-1, -1};
    if (pipe(out) != 0 || (input && pipe(in) != 0)) return;
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);  // a group of its own, ended whole
      dup2(input ? in[0] : open("/dev/null", O_RDONLY), 0);
      if (input) close(in[1]);
      dup2(out[1], 1);
      close(out[0]);
      close(out[1]);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
    close(out[1]);
    fd_ = out[0];
    if (!input) return;
    close(in[0]);
    input_fd_ = in[1];
    if (write(input_fd_, input->data(), input->size()) != static_cast<ssize_t>(input->size())) CloseInput();
  }
  ~Child() {
    CloseInput();
    if (pid_ > 0) {
      kill(-pid_, SIGKILL);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (fd_ >= 0) close(fd_);
  }

  // The next whole line without its end; empty when none came in time.
  std::string NextLine() {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kLineWaitMs);
    for (;;) {
      const size_t eol = buffer_.find('\n');
      if (eol != std::string::npos) {
        const std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        lines.push_back(line);
        return line;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      pollfd wait{fd_, POLLIN, 0};
      if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) return "";
      char chunk[256];
      const ssize_t n = read(fd_, chunk, sizeof chunk);
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }
  // Whatever arrives within ms, as lines.
  std::vector<std::string> LinesWithin(int ms) {
    std::vector<std::string> seen;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end) {
      pollfd wait{fd_, POLLIN, 0};
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (poll(&wait, 1, static_cast<int>(left > 0 ? left : 0)) > 0) {
        const std::string line = NextLine();
        if (line.empty()) break;
        seen.push_back(line);
      }
    }
    return seen;
  }

  void CloseInput() {
    if (input_fd_ >= 0) close(input_fd_);
    input_fd_ = -1;
  }
  // Waits up to ms for the program to end: its exit status, or -1.
  int ExitStatus(int ms) {
    for (int waited = 0; waited <= ms; waited += 20) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

  pid_t pid() const { return pid_; }
  std::vector<std::string> lines;  // every line read so far

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  int input_fd_ = -1;
  std::string buffer_;
};

class ImapWatchDovecotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wc-imap-watch-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "dovecot");
    ASSERT_TRUE(MakeTestCertificates(dir_));
    // Dovecot's unprivileged processes must reach their configuration.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    setenv("WC_DOVECOT", WC_DOVECOT, 1);
    setenv("WC_PYTHON", WC_PYTHON, 1);
    setenv("CURL_CA_BUNDLE", (dir_ / "test-ca.crt").c_str(), 1);
    std::ofstream(dir_ / "input", std::ios::binary) << kAlice;
    peer_ = std::make_unique<Child>(std::vector<std::string>{"/bin/bash", WC_DOVECOT_PEER, (dir_ / "dovecot").string(),
                                                             (dir_ / "server.crt").string(),
                                                             (dir_ / "server.key").string()});
    for (int i = 0; i < 300 && port_.empty(); ++i) {
      port_ = ReadText(dir_ / "dovecot" / "port");
      if (port_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_FALSE(port_.empty()) << ReadText(dir_ / "dovecot/log/start.log");
    while (!port_.empty() && port_.back() == '\n') port_.pop_back();
  }
  void TearDown() override {
    peer_.reset();
    unsetenv("CURL_CA_BUNDLE");
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Address() const { return "imaps://127.0.0.1:" + port_ + "/"; }

  std::unique_ptr<Child> Watch(const std::vector<std::string>& options) {
    std::vector<std::string> argv = {WC_HTTP_DLL, "-w"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(Address());
    return std::make_unique<Child>(argv, &kAlice);
  }

  fs::path Maildir() const { return dir_ / "dovecot" / "home" / "alice" / "Maildir"; }

  void Deliver(const std::string& name) {
    std::ofstream(Maildir() / "tmp" / name, std::ios::binary) << "From: s@example.test\r\nSubject: new\r\n\r\nHi.\r\n";
    fs::rename(Maildir() / "tmp" / name, Maildir() / "new" / name);
  }

  // Logins Dovecot has accepted for alice so far.
  int Logins() const {
    const std::string log = ReadText(dir_ / "dovecot" / "log" / "dovecot.log");
    const std::regex login("Login: user=<alice@example\\.test>");
    return static_cast<int>(std::distance(std::sregex_iterator(log.begin(), log.end(), login), std::sregex_iterator()));
  }

  // Sessions of alice that ended with her LOGOUT (a dropped connection is
  // logged as "Disconnected" instead).
  int Logouts() const {
    const std::string log = ReadText(dir_ / "dovecot" / "log" / "dovecot.log");
    const std::regex logout("imap\\(alice@example\\.test\\)[^\n]*: Logged out");
    return static_cast<int>(std::distance(std::sregex_iterator(log.begin(), log.end(), logout), std::sregex_iterator()));
  }
  int LogoutsWithin(int ms) const {
    int seen = 0;
    for (int waited = 0; waited <= ms && (seen = Logouts()) == 0; waited += 50) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return seen;
  }

  fs::path dir_;
  std::string port_;
  std::unique_ptr<Child> peer_;
};

// Every line the watch prints is one of its events: never an address, a
// name or a subject.
void ExpectOnlyEvents(const std::vector<std::string>& lines) {
  const std::regex event("unread [0-9]+|connected (idle|polling)|reconnecting [0-9]+");
  for (const std::string& line : lines) EXPECT_TRUE(std::regex_match(line, event)) << line;
}

TEST_F(ImapWatchDovecotTest, MailDeliveredOrReadWhileConnectedIsReportedAtOnce) {
  // IDLE is renewed only after ten minutes here: what arrives sooner came
  // through IDLE itself.
  std::unique_ptr<Child> watch = Watch({"--renew-ms=600000"});
  EXPECT_EQ(watch->NextLine(), "unread 3");
  EXPECT_EQ(watch->NextLine(), "connected idle");

  const Clock::time_point delivered = Clock::now();
  Deliver("3001.M1P1.wc-test");
  EXPECT_EQ(watch->NextLine(), "unread 4");
  const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - delivered);
  RecordProperty("delivery_to_report_ms", static_cast<int>(delay.count()));

  // One message read elsewhere: the server moves it to cur/ with the seen flag.
  const fs::path first = fs::directory_iterator(Maildir() / "new")->path();
  fs::rename(first, Maildir() / "cur" / (first.filename().string() + ":2,S"));
  EXPECT_EQ(watch->NextLine(), "unread 3");
  EXPECT_EQ(Logins(), 1);
  ExpectOnlyEvents(watch->lines);
}

TEST_F(ImapWatchDovecotTest, AQuietWatchLogsInOnceThroughManyRenewals) {
  // A renewal every 200 ms: the 30 of them in six seconds stand for four and
  // a half hours at the real nine minutes.
  std::unique_ptr<Child> watch = Watch({"--renew-ms=200"});
  EXPECT_EQ(watch->NextLine(), "unread 3");
  EXPECT_EQ(watch->NextLine(), "connected idle");
  EXPECT_TRUE(watch->LinesWithin(6000).empty());
  EXPECT_EQ(Logins(), 1);
  // The connection is still of use after all the renewals.
  Deliver("3002.M1P1.wc-test");
  EXPECT_EQ(watch->NextLine(), "unread 4");
}

TEST_F(ImapWatchDovecotTest, AConnectionTheServerDropsIsMadeAgainAfterAPause) {
  std::unique_ptr<Child> watch = Watch({});
  EXPECT_EQ(watch->NextLine(), "unread 3");
  EXPECT_EQ(watch->NextLine(), "connected idle");
  const std::string kick = std::string("'") + WC_DOVEADM + "' -c '" + (dir_ / "dovecot" / "dovecot.conf").string() +
                           "' kick alice@example.test >/dev/null 2>&1";
  ASSERT_EQ(std::system(kick.c_str()), 0);
  EXPECT_EQ(watch->NextLine(), "reconnecting 5");
  // A change while it was away is in the first count of the new connection.
  Deliver("3003.M1P1.wc-test");
  EXPECT_EQ(watch->NextLine(), "unread 4");
  EXPECT_EQ(watch->NextLine(), "connected idle");
  EXPECT_EQ(Logins(), 2);
  ExpectOnlyEvents(watch->lines);
}

// The program closes the watch's input to end it: the watch leaves IDLE,
// logs out and exits by itself, in IDLE as in the pause between connections.
TEST_F(ImapWatchDovecotTest, AWatchWhoseInputEndsLogsOutAndExits) {
  std::unique_ptr<Child> watch = Watch({"--renew-ms=600000"});
  EXPECT_EQ(watch->NextLine(), "unread 3");
  EXPECT_EQ(watch->NextLine(), "connected idle");
  EXPECT_EQ(Logouts(), 0);
  const Clock::time_point asked = Clock::now();
  watch->CloseInput();
  EXPECT_EQ(watch->ExitStatus(kLineWaitMs), 0);
  RecordProperty("end_to_exit_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                        Clock::now() - asked)
                                                        .count()));
  EXPECT_EQ(LogoutsWithin(kLineWaitMs), 1);

  // Kicked, it waits 5 s before it connects again; the end cuts that short.
  std::unique_ptr<Child> waiting = Watch({});
  EXPECT_EQ(waiting->NextLine(), "unread 3");
  EXPECT_EQ(waiting->NextLine(), "connected idle");
  const std::string kick = std::string("'") + WC_DOVEADM + "' -c '" + (dir_ / "dovecot" / "dovecot.conf").string() +
                           "' kick alice@example.test >/dev/null 2>&1";
  ASSERT_EQ(std::system(kick.c_str()), 0);
  EXPECT_EQ(waiting->NextLine(), "reconnecting 5");
  waiting->CloseInput();
  EXPECT_EQ(waiting->ExitStatus(kLineWaitMs), 0);
  EXPECT_EQ(Logins(), 2);
}

TEST_F(ImapWatchDovecotTest, AWatchEndsWithTheProgramThatStartedIt) {
  // A shell stands for the program: it starts the watch, then is killed
  // alone, without a chance to end its child.
  // Its input stays open, as the program keeps it.
  const std::string script = "{ cat '" + (dir_ / "input").string() + "'; exec sleep 600; } | '" + WC_HTTP_DLL +
                             "' -w '" + Address() + "' >/dev/null & echo $!; wait";
  Child parent({"/bin/bash", "-c", script});
  const std::string pid_text = parent.NextLine();
  ASSERT_FALSE(pid_text.empty());
  const pid_t watch = std::stoi(pid_text);
  for (int i = 0; i < 200 && Logins() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(Logins(), 1);
  kill(parent.pid(), SIGKILL);
  bool gone = false;
  for (int i = 0; i < 200 && !gone; ++i) {
    gone = ProcessGone(watch);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(gone);
}

}  // namespace

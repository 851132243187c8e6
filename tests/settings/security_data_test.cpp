// "data.bin": round trips, the layout, the server the account is bound to,
// damaged files, passwords sealed under another key, and the key file. The
// sealing key lives under a per-test XDG_CONFIG_HOME.
#include "settings/security_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "settings/build_settings.h"
#include "settings/byte_order.h"
#include "settings/scramble.h"
#include "temp_folder.h"

namespace {

class SecurityDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseKeyHome("home-a");
    LoadBuildSettings("no-such-file.ini");
  }
  void TearDown() override {
    unsetenv("XDG_CONFIG_HOME");
    LoadBuildSettings("no-such-file.ini");
  }
  void UseKeyHome(const std::string& name) {
    setenv("XDG_CONFIG_HOME", (folder.path() / name).c_str(), 1);
  }
  StoredAccount Read() { return ReadSecurityData(user, pass); }
  std::filesystem::path KeyFolder() const { return folder.path() / "home-a/windcourier"; }
  // The files of the key's folder, by name.
  std::vector<std::string> KeyFolderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(KeyFolder()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder folder;
  char user[kCredentialBufferSize];
  char pass[kCredentialBufferSize];
};

TEST_F(SecurityDataTest, RoundTripKeepsNameAndPasswordAndHidesThePassword) {
  ASSERT_TRUE(WriteSecurityData("alice", "s3cret-Pa55"));
  Read();
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(pass, "s3cret-Pa55");
  const std::string file = ReadBytes(kSecurityFile);
  EXPECT_EQ(file.find("s3cret-Pa55"), std::string::npos);
  EXPECT_EQ(file.find("alice"), std::string::npos);
  // key, N = 5, 5 scrambled bytes, M, M sealed bytes, then H and the H
  // bytes of the configured feed's server: nothing else.
  const std::string host = "mail.google.com:443";
  ASSERT_GE(file.size(), 17u + 4u + host.size());
  EXPECT_EQ(GetI32(file.data() + 4), 5);
  const size_t sealed = static_cast<size_t>(GetI32(file.data() + 13));
  ASSERT_EQ(sealed, file.size() - 17 - 4 - host.size());
  EXPECT_EQ(static_cast<size_t>(GetI32(file.data() + 17 + sealed)), host.size());
  EXPECT_EQ(file.substr(file.size() - host.size()), host);
}

// A file of an older build (no server after the password) opens, bound to
// no server; binding appends the server and keeps the rest, and the account's
// identity with it. A file that names a server keeps it.
TEST_F(SecurityDataTest, AnOlderBuildsFileOpensAndIsBoundOnce) {
  std::string sealed;
  ASSERT_TRUE(platform::SealForUser("pw", &sealed));
  const std::string old_file = EncodeSecurityData(9, "alice", sealed);
  WriteBytes(kSecurityFile, old_file);
  const StoredAccount before = Read();
  EXPECT_EQ(before.state, AccountState::kReadable);
  EXPECT_EQ(before.host, "");
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(pass, "pw");

  ASSERT_TRUE(BindSecurityDataHost("imap.example.test:993"));
  const std::string bound = ReadBytes(kSecurityFile);
  EXPECT_EQ(bound.substr(0, old_file.size()), old_file);
  const StoredAccount after = Read();
  EXPECT_EQ(after.host, "imap.example.test:993");
  EXPECT_EQ(after.identity, before.identity);
  EXPECT_STREQ(pass, "pw");

  ASSERT_TRUE(BindSecurityDataHost("other.example.test:993"));
  EXPECT_EQ(ReadBytes(kSecurityFile), bound);
}

// Storing anew changes the identity even for the same texts (a fresh key
// and nonce): the polling thread then takes it as a new account.
TEST_F(SecurityDataTest, StoringAnewChangesTheIdentity) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  const size_t first = Read().identity;
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  EXPECT_NE(Read().identity, first);
}

// The account is stored for the server of the configured feed address.
TEST_F(SecurityDataTest, TheServerIsTheFeedAddresssHostAndPort) {
  struct Case {
    const char* address;
    const char* host;
  } cases[] = {
      {"https://mail.google.com/mail/feed/atom", "mail.google.com:443"},
      {"HTTPS://Mail.Example.TEST:8443/feed", "mail.example.test:8443"},
      {"http://127.0.0.1/feed/atom", "127.0.0.1:80"},
      {"imaps://imap.example.test", "imap.example.test:993"},
      {"imap://imap.example.test/INBOX", "imap.example.test:143"},
      {"imaps://[::1]:10993/", "[::1]:10993"},
      {"https://someone@mail.example.test/feed", "mail.example.test:443"},
      {"https://mail.example.test?x=1", "mail.example.test:443"},
      {"mail.example.test/feed", ""},
      {"https:///feed", ""},
      {"https://[::1/feed", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(CredentialHostOf(c.address), c.host);
  }
}

TEST_F(SecurityDataTest, KeyFileIsPrivateToTheUser) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  struct stat folder_stat, key_stat;
  ASSERT_EQ(stat((folder.path() / "home-a/windcourier").c_str(), &folder_stat), 0);
  ASSERT_EQ(stat((folder.path() / "home-a/windcourier/seal.key").c_str(), &key_stat), 0);
  // The mask drops the file type bits of st_mode and leaves the permissions.
  EXPECT_EQ(folder_stat.st_mode & 0777, 0700u);
  EXPECT_EQ(key_stat.st_mode & 0777, 0600u);
}

TEST_F(SecurityDataTest, NameWhoseScrambledBytesHoldAZeroReadsBackWhole) {
  // Pick the name's second byte so that Crypt turns it into 0 under key 77.
  char probe[3] = {0, 0, 0};
  // Scrambling zeros shows what Crypt adds at each position under this key.
  Crypt(77, probe, 3);
  // The negated amount cancels out: if Crypt adds 5 here, the byte is 251, and 251 + 5 = 256 wraps
  // to 0.
  const char name[4] = {'x', static_cast<char>(-probe[1]), 'z', '\0'};
  ASSERT_NE(name[1], '\0');
  const std::string bytes = EncodeSecurityData(77, name, std::string());
  // Index 9 is the name's second byte, after 4 bytes of key and 4 of length. Reading the name as a
  // C string would stop here.
  ASSERT_EQ(bytes[9], '\0');
  WriteBytes(kSecurityFile, bytes);
  Read();
  EXPECT_STREQ(user, name);
  EXPECT_STREQ(pass, "");
}

TEST_F(SecurityDataTest, EmptyNameIsStoredAsZeroLength) {
  ASSERT_TRUE(WriteSecurityData("", "pw"));
  EXPECT_EQ(GetI32(ReadBytes(kSecurityFile).data() + 4), 0);
  Read();
  EXPECT_STREQ(user, "");
  EXPECT_STREQ(pass, "pw");
}

TEST_F(SecurityDataTest, OverlongTextsAreCutTo259Bytes) {
  const std::string name(400, 'n');
  const std::string password(400, 'p');
  ASSERT_TRUE(WriteSecurityData(name.c_str(), password.c_str()));
  Read();
  EXPECT_EQ(std::string(user), name.substr(0, 259));
  EXPECT_EQ(std::string(pass), password.substr(0, 259));
}

TEST_F(SecurityDataTest, PasswordSealedUnderAnotherKeyReadsEmpty) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  UseKeyHome("home-b");
  EXPECT_EQ(Read().state, AccountState::kPasswordUnreadable);
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(pass, "");
}

// A name stored with no sealed bytes at all has an empty password; that is
// no failure to unseal.
TEST_F(SecurityDataTest, ANameWithoutSealedBytesIsReadable) {
  WriteBytes(kSecurityFile, EncodeSecurityData(3, "alice", std::string()));
  EXPECT_EQ(Read().state, AccountState::kReadable);
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(pass, "");
}

TEST_F(SecurityDataTest, DamagedFilesReadAsEmptyCredentials) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  const std::string good = ReadBytes(kSecurityFile);
  auto with_i32 = [&](size_t at, int32_t v) {
    std::string b = good;
    std::string n;
    PutI32(&n, v);
    b.replace(at, 4, n);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"key only", good.substr(0, 4)},
      {"negative name length", with_i32(4, -1)},
      {"name length past the end", with_i32(4, 1 << 30)},
      {"name longer than 259", [] {
         std::string b;
         PutI32(&b, 1);
         PutI32(&b, 300);
         b.append(300, 'a');
         PutI32(&b, 0);
         return b;
       }()},
      {"negative password length", with_i32(13, -40)},
      {"password length past the end", with_i32(13, static_cast<int32_t>(good.size()))},
      {"truncated server", good.substr(0, good.size() - 1)},
      {"truncated password", EncodeSecurityData(1, "alice", std::string(40, 's')).substr(0, 56)},
      {"server length cut", good + std::string(2, '\0')},
      {"server of length 0", EncodeSecurityData(1, "alice", "") + std::string(4, '\0')},
      {"server length past the end", [] {
         std::string b = EncodeSecurityData(1, "alice", "");
         PutI32(&b, 20);
         return b + "short";
       }()},
      {"bytes after the server", good + "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(kSecurityFile, c.bytes);
    std::memset(user, 'U', sizeof user);
    std::memset(pass, 'P', sizeof pass);
    EXPECT_EQ(Read().state, AccountState::kNone);
    EXPECT_STREQ(user, "");
    EXPECT_STREQ(pass, "");
  }
}

TEST_F(SecurityDataTest, DamagedSealedBlobKeepsTheName) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  std::string bytes = ReadBytes(kSecurityFile);
  const size_t last_sealed = 17 + static_cast<size_t>(GetI32(bytes.data() + 13)) - 1;
  bytes[last_sealed] = static_cast<char>(bytes[last_sealed] ^ 0x01);
  WriteBytes(kSecurityFile, bytes);
  EXPECT_EQ(Read().state, AccountState::kPasswordUnreadable);
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(pass, "");
}

// A key file cut short by a crash (empty, or a byte short) is kept aside and
// replaced by the next store, which then reads back; nothing is left under a
// temporary name. A whole key is kept as it is.
TEST_F(SecurityDataTest, AKeyFileOfTheWrongSizeIsKeptAsideAndReplaced) {
  for (const size_t size : {size_t{0}, size_t{31}, size_t{33}}) {
    SCOPED_TRACE(size);
    std::filesystem::remove_all(KeyFolder());
    std::filesystem::create_directories(KeyFolder());
    WriteBytes((KeyFolder() / "seal.key").string(), std::string(size, 'k'));
    ASSERT_TRUE(WriteSecurityData("alice", "pw"));
    EXPECT_EQ(Read().state, AccountState::kReadable);
    EXPECT_STREQ(pass, "pw");
    const std::vector<std::string> files = KeyFolderFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0], "seal.key");
    EXPECT_EQ(files[1].rfind("seal.key.damaged-", 0), 0u) << files[1];
    EXPECT_EQ(ReadBytes((KeyFolder() / files[1]).string()), std::string(size, 'k'));
    EXPECT_EQ(std::filesystem::file_size(KeyFolder() / "seal.key"), 32u);
    const std::string key = ReadBytes((KeyFolder() / "seal.key").string());
    ASSERT_TRUE(WriteSecurityData("alice", "pw2"));
    EXPECT_EQ(ReadBytes((KeyFolder() / "seal.key").string()), key);
    EXPECT_EQ(KeyFolderFiles().size(), 2u);
  }
}

// A copy of the program ended while it writes the key (here by the file size
// limit, which kills it in the middle of the write) leaves no key of the
// wrong size under the key's name: the next copy finds none, or a whole one.
TEST_F(SecurityDataTest, AKeyCutShortByACrashIsNeverTakenForTheKey) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string sealed;
    platform::SealForUser("pw", &sealed);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  const std::filesystem::path key = KeyFolder() / "seal.key";
  EXPECT_FALSE(std::filesystem::exists(key)) << std::filesystem::file_size(key) << " bytes";
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  EXPECT_EQ(Read().state, AccountState::kReadable);
}

// A failed store names what failed: the sealing key's file when it cannot be
// made, "data.bin" when the account file cannot be replaced.
TEST_F(SecurityDataTest, AFailedStoreNamesTheFileThatFailed) {
  std::filesystem::create_directories(KeyFolder());
  std::filesystem::create_directory(KeyFolder() / "seal.key");  // a folder where the key belongs
  std::string failed;
  EXPECT_FALSE(WriteSecurityData("alice", "pw", &failed));
  EXPECT_EQ(failed, platform::SealingKeyFile());
  EXPECT_EQ(failed, (KeyFolder() / "seal.key").string());
  std::filesystem::remove(KeyFolder() / "seal.key");

  std::filesystem::create_directory(kSecurityFile);
  std::filesystem::create_directory(kSecurityFile + std::string("/inside"));  // a folder rename cannot replace
  failed.clear();
  EXPECT_FALSE(WriteSecurityData("alice", "pw", &failed));
  EXPECT_EQ(failed, kSecurityFile);
}

TEST_F(SecurityDataTest, MissingFileYieldsEmptyCredentials) {
  std::memset(user, 'U', sizeof user);
  Read();
  EXPECT_STREQ(user, "");
  EXPECT_STREQ(pass, "");
}

// The polling thread reads "data.bin" every cycle: a folder of that name is
// no file, not the end of the program.
TEST_F(SecurityDataTest, AFolderInPlaceOfTheFileYieldsEmptyCredentials) {
  std::filesystem::create_directory(kSecurityFile);
  std::memset(user, 'U', sizeof user);
  std::memset(pass, 'P', sizeof pass);
  Read();
  EXPECT_STREQ(user, "");
  EXPECT_STREQ(pass, "");
}

}  // namespace

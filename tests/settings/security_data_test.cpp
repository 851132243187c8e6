// "data.bin": round trips, the layout, damaged files and passwords sealed
// under another key. The sealing key lives under a per-test XDG_CONFIG_HOME.
#include "settings/security_data.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "settings/byte_order.h"
#include "settings/scramble.h"
#include "temp_folder.h"

namespace {

// Credentials are written to "data.bin" in a fresh working directory, either by WriteSecurityData
// or as hand-made bytes, and read back into the two buffers. The name is scrambled under a key
// kept in the file itself, while the password is sealed under a key found through XDG_CONFIG_HOME,
// so the password can be lost while the name survives. SetUp picks the key folder before anything
// is written, which keeps the tests away from the user's own configuration, and UseKeyHome can
// switch it between a write and a read.
class SecurityDataTest : public ::testing::Test {
 protected:
  void SetUp() override { UseKeyHome("home-a"); }
  void UseKeyHome(const std::string& name) {
    // The final 1 lets setenv replace a value already set; without it the switch to a second key
    // folder would do nothing.
    setenv("XDG_CONFIG_HOME", (folder.path() / name).c_str(), 1);
  }
  void Read() { ReadSecurityData(user, pass); }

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
  // key, N = 5, 5 scrambled bytes, M, M sealed bytes: nothing else.
  ASSERT_GE(file.size(), 12u);
  // With a 5-byte name the key is at 0, N at 4, the name at 8 to 12, M at 13 and the sealed bytes
  // from 17, hence size - 17.
  EXPECT_EQ(GetI32(file.data() + 4), 5);
  EXPECT_EQ(static_cast<size_t>(GetI32(file.data() + 13)), file.size() - 17);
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
  // The file stays as it is; only the folder in which the sealing key is looked up changes.
  UseKeyHome("home-b");
  Read();
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(pass, "");
}

TEST_F(SecurityDataTest, DamagedFilesReadAsEmptyCredentials) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  const std::string good = ReadBytes(kSecurityFile);
  // Overwrites one 4-byte field of a good file. Offsets 4 and 13 are the two lengths only because
  // "alice" has 5 bytes.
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
         // This file is consistent, with all 300 bytes present, so only the limit on the name's
         // length can reject it.
         std::string b;
         PutI32(&b, 1);
         PutI32(&b, 300);
         b.append(300, 'a');
         PutI32(&b, 0);
         return b;
       }()},
      {"negative password length", with_i32(13, -40)},
      {"password length past the end", with_i32(13, static_cast<int32_t>(good.size()))},
      {"truncated password", good.substr(0, good.size() - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(kSecurityFile, c.bytes);
    // Filling the buffers first means that a read which leaves them alone cannot pass for one that
    // empties them.
    std::memset(user, 'U', sizeof user);
    std::memset(pass, 'P', sizeof pass);
    Read();
    // A bad password length empties the name as well, whereas a damaged seal inside valid lengths,
    // tested below, costs only the password.
    EXPECT_STREQ(user, "");
    EXPECT_STREQ(pass, "");
  }
}

TEST_F(SecurityDataTest, DamagedSealedBlobKeepsTheName) {
  ASSERT_TRUE(WriteSecurityData("alice", "pw"));
  std::string bytes = ReadBytes(kSecurityFile);
  // One flipped bit in the last sealed byte leaves both lengths valid, so the name is still read
  // and only the unsealing fails.
  bytes.back() = static_cast<char>(bytes.back() ^ 0x01);
  WriteBytes(kSecurityFile, bytes);
  Read();
  EXPECT_STREQ(user, "alice");
  EXPECT_STREQ(pass, "");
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

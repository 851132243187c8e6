// Sealing for the current user through the contract: what is sealed opens
// again to the same bytes without showing them, a damaged blob opens to
// nothing, and the key's file, where there is one, exists once a seal has
// been made and holds none of what was sealed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"

namespace {

TEST(SealingTest, RoundTripForTheCurrentUser) {
  for (const std::string& plain : {std::string(), std::string("pw"), std::string(259, 'p'),
                                  std::string("a\0b\xff", 4)}) {
    std::string sealed, opened = "junk";
    ASSERT_TRUE(platform::SealForUser(plain, &sealed));
    if (plain.size() > 1) {
      EXPECT_EQ(sealed.find(plain), std::string::npos);
    }
    ASSERT_TRUE(platform::UnsealForUser(sealed, &opened));
    EXPECT_EQ(opened, plain);
  }
}

TEST(SealingTest, DamagedBlobsOpenToNothing) {
  std::string sealed, opened;
  ASSERT_TRUE(platform::SealForUser("secret", &sealed));
  std::string flipped = sealed;
  flipped[flipped.size() - 3] = static_cast<char>(flipped[flipped.size() - 3] ^ 0x55);
  for (const std::string& damaged : {std::string(), sealed.substr(0, sealed.size() / 2), std::string(64, '\x42'),
                                     flipped}) {
    opened = "junk";
    EXPECT_FALSE(platform::UnsealForUser(damaged, &opened));
    EXPECT_EQ(opened, "");
  }
}

TEST(SealingTest, TheKeysFileIsNamedWhereThereIsOne) {
  std::string sealed;
  ASSERT_TRUE(platform::SealForUser("named-secret", &sealed));
  const std::string key_file = platform::SealingKeyFile();
  if (key_file.empty()) return;  // the system keeps the key
  ASSERT_TRUE(std::filesystem::is_regular_file(key_file)) << key_file;
  std::ifstream in(key_file, std::ios::binary);
  const std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_FALSE(key.empty());
  EXPECT_EQ(key.find("named-secret"), std::string::npos);
}

}  // namespace

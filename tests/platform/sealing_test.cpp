// Sealing for the current user through the contract: what is sealed opens
// again to the same bytes without showing them, and a damaged blob opens to
// nothing.
#include <gtest/gtest.h>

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

}  // namespace

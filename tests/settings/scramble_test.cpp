// Crypt and Decrypt undo each other for any key and change the bytes.
#include "settings/scramble.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

// Scrambles a string's bytes in place and checks that the same key restores them, at the extremes
// of int too, and that neighbouring keys give different bytes.
TEST(ScrambleTest, DecryptUndoesCryptForAnyKey) {
  const std::string name = "alice.wonderland-1987";
  for (int key : {0, 1, 77, 32767, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(key);
    std::string buffer = name;
    // The length is passed along because scrambled bytes may include zeros.
    Crypt(key, &buffer[0], static_cast<int>(buffer.size()));
    EXPECT_NE(buffer, name);
    Decrypt(key, &buffer[0], static_cast<int>(buffer.size()));
    EXPECT_EQ(buffer, name);
  }
}

TEST(ScrambleTest, DifferentKeysScrambleDifferently) {
  std::string a = "same text", b = "same text";
  Crypt(100, &a[0], static_cast<int>(a.size()));
  Crypt(101, &b[0], static_cast<int>(b.size()));
  EXPECT_NE(a, b);
}

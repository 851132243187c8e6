// Starting with the user's session through the contract: the entry written
// names the command, and removing it leaves none, however often it is removed.
#include <gtest/gtest.h>

#include <string>

#include "backend_fixture.h"
#include "platform/platform.h"

namespace {

TEST(AutorunTest, TheEntryIsWrittenAndRemoved) {
  const std::string command = "\"/opt/Windcourier 2/windcourier\"";
  ASSERT_TRUE(platform::WriteAutorunValue(command.c_str()));
  EXPECT_EQ(backend_fixture::AutorunCommand(), command);
  // Written again, it is replaced rather than added to.
  const std::string moved = "\"/usr/local/bin/windcourier\"";
  ASSERT_TRUE(platform::WriteAutorunValue(moved.c_str()));
  EXPECT_EQ(backend_fixture::AutorunCommand(), moved);
  platform::DeleteAutorunValue();
  EXPECT_EQ(backend_fixture::AutorunCommand(), std::nullopt);
  platform::DeleteAutorunValue();  // a second removal finds nothing and is harmless
  EXPECT_EQ(backend_fixture::AutorunCommand(), std::nullopt);
}

}  // namespace

// Files mapped for reading through the contract: a file's bytes as they are,
// and no data for a file that cannot be mapped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/platform.h"
#include "support/scratch_dir.h"

namespace {

TEST(FileMapTest, AFilesBytesAreMappedAndUnmappingEmptiesTheMapping) {
  ScratchDir dir("wc-map");
  const std::string bytes = std::string("pack\0\x01\xff", 7) + std::string(70000, 'x');
  WriteFileBytes(dir.Path("pack"), bytes.data(), bytes.size());
  platform::MappedFile file = platform::MapFileForReading(dir.Path("pack").c_str());
  ASSERT_NE(file.data, nullptr);
  ASSERT_EQ(file.size, bytes.size());
  EXPECT_EQ(std::memcmp(file.data, bytes.data(), bytes.size()), 0);
  platform::UnmapFile(&file);
  EXPECT_EQ(file.data, nullptr);
  EXPECT_EQ(file.size, 0u);
  EXPECT_EQ(file.handle, nullptr);
  platform::UnmapFile(&file);  // an unmapped file: nothing to do
  EXPECT_EQ(file.data, nullptr);
}

TEST(FileMapTest, AMissingOrEmptyFileGivesNoData) {
  ScratchDir dir("wc-map");
  WriteFileBytes(dir.Path("empty"), "", 0);
  for (const std::string& path : {dir.Path("missing"), dir.Path("empty"), dir.path().string()}) {
    SCOPED_TRACE(path);
    platform::MappedFile file = platform::MapFileForReading(path.c_str());
    EXPECT_EQ(file.data, nullptr);
    platform::UnmapFile(&file);
  }
}

}  // namespace

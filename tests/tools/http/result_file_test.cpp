// The downloader's result file: written under "<result>.part" and moved
// over the result once whole, so a write that fails leaves the earlier
// result as it was.
#include "result_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "downloader/result_name.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

void WriteText(const std::string& path, const std::string& text) { WriteFileBytes(path, text.data(), text.size()); }

TEST(ResultFileTest, TheDocumentReplacesTheResultWholeAndNoPartIsLeft) {
  ScratchDir dir("wc-result");
  const std::string result = dir.Path("atom");
  WriteText(result, "<fullcount>1</fullcount>\n");
  WriteText(PartFileName(result), "stale half of an earlier fetch");
  std::string error;
  ASSERT_TRUE(WriteResultFile(result, "<fullcount>2</fullcount>\n", &error)) << error;
  EXPECT_EQ(ReadFileText(result), "<fullcount>2</fullcount>\n");
  EXPECT_FALSE(fs::exists(PartFileName(result)));
}

// The temporary name cannot be written (a folder holds it): the result a
// reader may be looking at stays as it was, which it would not were the
// document written over it in place.
TEST(ResultFileTest, AFailedWriteLeavesTheEarlierResultAsItWas) {
  ScratchDir dir("wc-result");
  const std::string result = dir.Path("atom");
  WriteText(result, "<fullcount>1</fullcount>\n");
  fs::create_directory(PartFileName(result));
  std::string error;
  EXPECT_FALSE(WriteResultFile(result, "<fullcount>2</fullcount>\n", &error));
  EXPECT_NE(error.find(PartFileName(result)), std::string::npos) << error;
  EXPECT_EQ(ReadFileText(result), "<fullcount>1</fullcount>\n");
}

}  // namespace

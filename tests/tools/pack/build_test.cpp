// "build": the same sources give the same bytes, the pack is what the program
// loads, and the icon and sound files are well-formed for the resource script.
#include <gtest/gtest.h>

#include <cstdlib>

#include "build.h"
#include "check.h"
#include "pack_scratch.h"
#include "resources/database.h"

namespace {

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
unsigned U16(const std::vector<uint8_t>& b, size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; }

TEST(PackBuild, RebuildIsByteIdenticalToTheBuildsOutput) {
  ScratchDir scratch;
  std::string error;
  ASSERT_TRUE(BuildPack(scratch.Path("pack"), scratch.Path("res"), &error)) << error;
  EXPECT_TRUE(ReadFileBytes(scratch.Path("pack.db")) == ReadFileBytes(BuiltPack() + ".db"));
  EXPECT_TRUE(ReadFileBytes(scratch.Path("pack.pl")) == ReadFileBytes(BuiltPack() + ".pl"));
  for (const char* file : {"icon101.ico", "icon101.png", "icon102.ico", "icon102.png", "icon103.ico", "icon103.png",
                           "notify.wav"})
    EXPECT_TRUE(ReadFileBytes(scratch.Path("res/") + file) == ReadFileBytes(BuiltRes() + "/" + file)) << file;
  EXPECT_FALSE(std::filesystem::exists(scratch.Path("pack.tmp.db")));
}

// Two records per image, and a crop record for each of the 536 sprite frames
// (every frame of the art leaves room around the bird).
constexpr size_t kBuiltRecords = 1088 + 536;

TEST(PackBuild, BuiltPackPassesCheckWithEveryRecord) {
  Database db(BuiltPack().c_str());
  EXPECT_EQ(db.Records().size(), kBuiltRecords);
  EXPECT_EQ(CheckPack(db), std::vector<std::string>{});
}

TEST(PackBuild, IconFilesHoldSeveral32BitSizes) {
  for (const char* name : {"/icon101.ico", "/icon102.ico", "/icon103.ico"}) {
    const std::vector<uint8_t> ico = ReadFileBytes(BuiltRes() + name);
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(U16(ico, 0), 0u);
    EXPECT_EQ(U16(ico, 2), 1u);  // an icon, not a cursor
    const unsigned count = U16(ico, 4);
    EXPECT_GE(count, 4u);
    std::vector<unsigned> sizes;
    for (unsigned i = 0; i < count; ++i) {
      const size_t entry = 6 + 16 * i;
      ASSERT_LE(entry + 16, ico.size());
      const unsigned side = ico[entry];
      const uint32_t bytes = U32(ico, entry + 8), offset = U32(ico, entry + 12);
      ASSERT_LE(size_t(offset) + bytes, ico.size());
      EXPECT_EQ(U16(ico, entry + 6), 32u);
      EXPECT_EQ(U32(ico, offset), 40u);             // BITMAPINFOHEADER
      EXPECT_EQ(U32(ico, offset + 4), side);        // width
      EXPECT_EQ(U32(ico, offset + 8), 2 * side);    // colour rows and mask rows
      EXPECT_EQ(bytes, 40 + side * side * 4 + ((side + 31) / 32) * 4 * side);
      sizes.push_back(side);
    }
    EXPECT_EQ(sizes.front(), 128u);
    EXPECT_NE(std::find(sizes.begin(), sizes.end(), 16u), sizes.end());
  }
}

// The desktop's icon themes look icons up by their pixel size: each file
// must be a PNG of exactly the size its name says.
TEST(PackBuild, ThemeIconsArePngsOfTheSizeTheirNameSays) {
  auto u32be = [](const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | uint32_t(b[at + 3]);
  };
  for (const char* stem : {"/icon101-", "/icon102-", "/icon103-"}) {
    for (int size : kThemeIconSizes) {
      const std::string name = stem + std::to_string(size) + ".png";
      const std::vector<uint8_t> png = ReadFileBytes(BuiltRes() + name);
      ASSERT_GE(png.size(), 24u) << name;
      EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG") << name;
      EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR") << name;
      EXPECT_EQ(u32be(png, 16), uint32_t(size)) << name;
      EXPECT_EQ(u32be(png, 20), uint32_t(size)) << name;
    }
  }
}

TEST(PackBuild, SoundIsAShortStereoPcmWave) {
  const std::vector<uint8_t> wav = ReadFileBytes(BuiltRes() + "/notify.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(U16(wav, 20), 1u);       // PCM
  EXPECT_EQ(U16(wav, 22), 2u);       // channels
  EXPECT_EQ(U32(wav, 24), 48000u);   // sample rate
  EXPECT_EQ(U16(wav, 34), 16u);      // bits
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  const double seconds = U32(wav, 40) / (48000.0 * 4);
  EXPECT_NEAR(seconds, 1.3, 0.05);
  // Audible but never clipped: the loudest sample is well inside the range.
  int peak = 0;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) peak = std::max(peak, std::abs(int(int16_t(U16(wav, i)))));
  EXPECT_GT(peak, 8000);
  EXPECT_LT(peak, 32767);
}

TEST(PackTool, UnknownCommandsPrintUsageAndFail) {
  const std::string tool = WC_PACK_TOOL;
  for (const char* args : {"", " frobnicate", " build", " sheet a b c 99"}) {
    const int status = std::system((tool + args + " 2>/dev/null").c_str());
    EXPECT_NE(status, 0) << args;
  }
  ScratchDir scratch;
  EXPECT_EQ(std::system((tool + " list " + BuiltPack() + " > " + scratch.Path("list.txt")).c_str()), 0);
  const std::vector<uint8_t> list = ReadFileBytes(scratch.Path("list.txt"));
  const std::string text(list.begin(), list.end());
  EXPECT_EQ(text.compare(0, 26, "Data/font.png_info 0 12\nDa"), 0) << text.substr(0, 80);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), static_cast<long>(kBuiltRecords));
}

}  // namespace

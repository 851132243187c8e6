// Export then import gives back the very same pack, and import names the
// file and the problem when a skin picture is unusable.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "image.h"
#include "pack_scratch.h"

namespace {

TEST(PackTransfer, ExportThenImportIsByteIdentical) {
  ScratchDir scratch;
  const std::string dir = scratch.Path("skin"), copy = scratch.Path("copy");
  ASSERT_EQ(ExportCommand(BuiltPack(), dir), 0);
  EXPECT_TRUE(std::filesystem::exists(dir + "/Data/Idle/3/162.png"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/Data/font_glow.png"));
  ASSERT_EQ(ImportCommand(dir, copy), 0);
  EXPECT_TRUE(ReadFileBytes(copy + ".db") == ReadFileBytes(BuiltPack() + ".db"));
  EXPECT_TRUE(ReadFileBytes(copy + ".pl") == ReadFileBytes(BuiltPack() + ".pl"));
}

// A skin made in a paint program: sprite frames with transparency become RGB
// with black where the picture is transparent, never black where it is drawn.
TEST(PackTransfer, TransparentSpritePicturesAreKeyedToBlack) {
  Image rgba(2, 1, 4);
  const uint8_t pixels[] = {200, 100, 50, 255, 0, 0, 0, 255};
  std::copy(pixels, pixels + 8, rgba.px.begin());
  Image keyed = rgba;
  keyed.At(0, 0)[3] = 10;  // nearly transparent: shows the desktop
  const Image a = ToRgb(rgba), b = ToRgb(keyed);
  EXPECT_EQ(std::vector<uint8_t>(a.px.begin(), a.px.begin() + 3), (std::vector<uint8_t>{200, 100, 50}));
  EXPECT_EQ(std::vector<uint8_t>(a.px.begin() + 3, a.px.end()), (std::vector<uint8_t>{1, 1, 1}));
  EXPECT_EQ(std::vector<uint8_t>(b.px.begin(), b.px.begin() + 3), (std::vector<uint8_t>{0, 0, 0}));
}

struct ImportFault {
  const char* name;
  const char* file;      // the picture to spoil, under the skin folder
  const char* contents;  // "" removes it; "not-png" writes text; otherwise a size WxH
  const char* message;   // expected in the report
};

void PrintTo(const ImportFault& f, std::ostream* os) { *os << f.name; }

class PackImport : public ::testing::TestWithParam<ImportFault> {};

TEST_P(PackImport, NamesTheFileAndTheProblem) {
  const ImportFault& fault = GetParam();
  ScratchDir scratch;
  const std::string dir = scratch.Path("skin"), out = scratch.Path("out");
  ASSERT_EQ(ExportCommand(BuiltPack(), dir), 0);
  const std::string file = dir + "/" + fault.file;
  std::filesystem::remove(file);
  const std::string contents = fault.contents;
  if (contents == "not-png") {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    std::fputs("hello", f);
    std::fclose(f);
  } else if (!contents.empty()) {
    int w = 0, h = 0;
    std::sscanf(contents.c_str(), "%dx%d", &w, &h);
    std::string error;
    ASSERT_TRUE(WritePng(file, Image(w, h, 3), &error)) << error;
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(ImportCommand(dir, out), 1);
  const std::string report = testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find(file), std::string::npos) << report;
  EXPECT_NE(report.find(fault.message), std::string::npos) << report;
  EXPECT_FALSE(std::filesystem::exists(out + ".db")) << "no pack is written when a picture is bad";
}

INSTANTIATE_TEST_SUITE_P(Faults, PackImport,
                         ::testing::Values(ImportFault{"Missing", "Data/Fly/2/7.png", "", "missing"},
                                           ImportFault{"NotPng", "Data/Land/3.png", "not-png", "not a readable PNG"},
                                           ImportFault{"WrongSize", "Data/Idle/1/5.png", "200x256", "wrong size 200x256"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

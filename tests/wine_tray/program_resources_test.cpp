// The program's own resources as the tray and the sound use them: the WAVE
// resource 2011 played on a notification, and the tray icons 101 and 102 at
// 128 x 128.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tray_args.h"

namespace {

class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded as data, the program's file gives access to its resources without any of its code
    // being run.
    module_ = ::LoadLibraryExA(tray::program_path.c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module_, nullptr);
  }
  void TearDown() override { ::FreeLibrary(module_); }
  HMODULE module_ = nullptr;
};

TEST_F(ProgramResources, TheNotificationSoundIsAPcmWave) {
  HRSRC found = ::FindResourceA(module_, MAKEINTRESOURCEA(2011), "WAVE");
  ASSERT_NE(found, nullptr);
  const DWORD size = ::SizeofResource(module_, found);
  // The pointer leads into the loaded module: it needs no freeing and is valid until TearDown
  // releases the module.
  const char* bytes = static_cast<const char*>(::LockResource(::LoadResource(module_, found)));
  ASSERT_NE(bytes, nullptr);
  // A plain PCM file has 44 bytes ahead of its samples: 12 of RIFF header, 24 of format chunk, 8
  // of data chunk header. The bound also keeps the reads below inside the resource.
  ASSERT_GT(size, 44u);
  EXPECT_EQ(std::string(bytes, 4), "RIFF");
  // Bytes 4 to 7 are skipped because they hold the RIFF size.
  EXPECT_EQ(std::string(bytes + 8, 8), "WAVEfmt ");
  uint16_t format = 0;
  // The format tag is at 20, after the 12-byte RIFF header and the format chunk's own 8-byte
  // header.
  std::memcpy(&format, bytes + 20, 2);
  EXPECT_EQ(format, 1) << "PCM";
}

TEST_F(ProgramResources, TrayIconsAre128By128) {
  for (int id : {101, 102}) {
    SCOPED_TRACE(id);
    HICON icon = static_cast<HICON>(::LoadImageA(module_, MAKEINTRESOURCEA(id), IMAGE_ICON, 128, 128, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo makes new bitmaps that belong to the caller, so both are deleted below besides
    // the icon itself.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP colour{};
    // An icon without a colour bitmap has a null hbmColor, which makes this call return 0 and the
    // test fail.
    ASSERT_TRUE(::GetObjectA(info.hbmColor, sizeof colour, &colour));
    EXPECT_EQ(colour.bmWidth, 128);
    EXPECT_EQ(colour.bmHeight, 128);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    ::DestroyIcon(icon);
  }
}

}  // namespace

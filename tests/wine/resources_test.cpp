// The resources the program carries in its own module: the window and tray
// icons 101 and 102, the notification sound WAVE 2011 and the manifest that
// asks for common controls 6 and per-monitor DPI awareness.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "driver_args.h"

namespace {

TEST(ProgramResources, IconsSoundAndManifestAreInTheProgram) {
  HMODULE module = ::LoadLibraryExA(driver::program_path.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(module, nullptr);
  EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(101), MAKEINTRESOURCEA(14)), nullptr)  // RT_GROUP_ICON
      << "icon 101";
  EXPECT_NE(::FindResourceA(module, MAKEINTRESOURCEA(102), MAKEINTRESOURCEA(14)), nullptr)
      << "icon 102";
  HRSRC wave = ::FindResourceA(module, MAKEINTRESOURCEA(2011), "WAVE");
  ASSERT_NE(wave, nullptr) << "WAVE 2011";
  const char* riff = static_cast<const char*>(::LockResource(::LoadResource(module, wave)));
  ASSERT_NE(riff, nullptr);
  EXPECT_EQ(std::string(riff, 4), "RIFF");
  EXPECT_EQ(std::string(riff + 8, 4), "WAVE");
  HRSRC manifest = ::FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
  ASSERT_NE(manifest, nullptr);
  const std::string text(static_cast<const char*>(::LockResource(::LoadResource(module, manifest))),
                         ::SizeofResource(module, manifest));
  EXPECT_NE(text.find("Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  EXPECT_NE(text.find("PerMonitorV2"), std::string::npos);
  ::FreeLibrary(module);
}

}  // namespace

// The off-screen surface on Windows: a size of 0 is refused with a report
// naming the failed condition, and a built surface draws into the bitmap that
// is copied onto the window, whatever pixel format the system chose.
#include <gtest/gtest.h>

#include <windows.h>

#include <GL/gl.h>

#include "platform/platform.h"
#include "platform/win32/win32_internal.h"

namespace {

TEST(SurfaceDeathTest, ZeroWidthOrHeightIsFatalAndNamed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(platform::CreateSurface(0, 10), "Expression: cx > 0");
  EXPECT_DEATH(platform::CreateSurface(10, 0), "Expression: cy > 0");
}

TEST(SurfaceDeathTest, PresentingBeforeTheSurfaceExistsIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(platform::PresentSurfacePart(0, 0, 1, 1), "Expression: pdcDIB");
}

// A surface of an odd width (rows need padding in a 24-bit bitmap) cleared to
// one colour is copied out as exactly that colour: no stripes, red and blue
// in their places, whatever pixel format the system chose.
TEST(Surface, FrameIsCopiedOutWithItsColoursAndRowsInPlace) {
  constexpr int kWidth = 61, kHeight = 33;
  platform::CreateSurface(kWidth, kHeight);
  glClearColor(200 / 255.0f, 120 / 255.0f, 40 / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();

  HDC memory = ::CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kWidth;
  info.bmiHeader.biHeight = -kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP target = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(target, nullptr);
  HGDIOBJ old = ::SelectObject(memory, target);
  win32::hDC = memory;  // as during a paint: the copy goes to the paint context
  // The window's colour key cuts its shape in the system: none is handed back.
  platform::SurfaceShape found;
  found.x1 = kWidth, found.y1 = kHeight;
  platform::PresentSurfacePart(0, 0, kWidth, kHeight, true, nullptr, &found);
  EXPECT_FALSE(found.known);
  EXPECT_TRUE(found.runs.empty());
  win32::hDC = nullptr;
  ::GdiFlush();
  const uint32_t* px = static_cast<const uint32_t*>(bits);
  int wrong = 0;
  for (int i = 0; i < kWidth * kHeight; ++i) wrong += (px[i] & 0x00FFFFFFu) != 0x00C87828u;
  EXPECT_EQ(wrong, 0) << "first pixel " << std::hex << (px[0] & 0x00FFFFFFu);
  ::SelectObject(memory, old);
  ::DeleteObject(target);
  ::DeleteDC(memory);
  platform::ReleaseSurfaceContext();
}

}  // namespace

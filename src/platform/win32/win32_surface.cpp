// The bird's off-screen surface on Windows: a bottom-up DIB section selected
// into a memory device context, the OpenGL rendering context that draws into
// it, and the copy of each finished frame onto the host window. Every failed
// step of the build is fatal.
#include "platform/win32/win32_internal.h"

namespace {

HDC pdcDIB = nullptr;        // memory context compatible with the screen, holding the bitmap
HBITMAP hbmpDIB = nullptr;   // the DIB section
void* bmp_cnt = nullptr;     // the section's pixel memory
int cxDIB = 0, cyDIB = 0;    // the bitmap's size in pixels
BITMAPINFOHEADER BIH;        // describes the bitmap
HGLRC m_hrc = nullptr;       // the one OpenGL rendering context

// Builds a bottom-up (positive height) uncompressed DIB section of cx x cy
// pixels at bit_count bits per pixel, in a fresh memory context. The old
// context is deleted before the old bitmap; the new context exists first.
void CreateDIB(int cx, int cy, WORD bit_count) {
  WC_ASSERT(cx > 0);
  WC_ASSERT(cy > 0);
  cxDIB = cx;
  cyDIB = cy;
  ZeroMemory(&BIH, sizeof BIH);
  BIH.biSize = sizeof BIH;
  BIH.biWidth = cx;
  BIH.biHeight = cy;
  BIH.biPlanes = 1;
  BIH.biBitCount = bit_count;
  BIH.biCompression = BI_RGB;
  if (pdcDIB && !::DeleteDC(pdcDIB)) WC_ASSERT(0);
  pdcDIB = ::CreateCompatibleDC(nullptr);
  WC_ASSERT(pdcDIB);
  if (hbmpDIB && !::DeleteObject(hbmpDIB)) WC_ASSERT(0);
  hbmpDIB = ::CreateDIBSection(pdcDIB, reinterpret_cast<const BITMAPINFO*>(&BIH), DIB_RGB_COLORS,
                               &bmp_cnt, nullptr, 0);
  WC_ASSERT(hbmpDIB);
  WC_ASSERT(bmp_cnt);
  ::SelectObject(pdcDIB, hbmpDIB);
}

PIXELFORMATDESCRIPTOR BitmapFormatRequest(BYTE colour_bits) {
  PIXELFORMATDESCRIPTOR pfd;
  ZeroMemory(&pfd, sizeof pfd);
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = colour_bits;
  pfd.cDepthBits = 32;
  pfd.iLayerType = PFD_MAIN_PLANE;
  return pfd;
}

// Whether the pixels of the format are laid out as the bitmap stores them:
// its depth, with blue in the lowest byte and red above green.
bool FitsBitmap(const PIXELFORMATDESCRIPTOR& format) {
  return format.cColorBits == BIH.biBitCount && format.cRedBits == 8 && format.cRedShift == 16 &&
         format.cGreenShift == 8 && format.cBlueShift == 0;
}

// Chooses and sets the bitmap pixel format on pdcDIB and creates m_hrc. The
// 24-bit request is what the system's own renderer serves into a 24-bit
// bitmap. Other OpenGL implementations (Wine's) choose a format whose pixels
// do not match the bitmap (another depth, red and blue swapped, rows without
// the bitmap's padding), which shows as stripes; the bitmap is then rebuilt
// at 32 bits, a layout every implementation draws correctly, and the format
// chosen again for it.
BOOL CreateHGLRC() {
  PIXELFORMATDESCRIPTOR request = BitmapFormatRequest(24);
  int format = ::ChoosePixelFormat(pdcDIB, &request);
  if (format == 0) WC_ASSERT(0);
  PIXELFORMATDESCRIPTOR chosen;
  if (::DescribePixelFormat(pdcDIB, format, sizeof chosen, &chosen) != 0 && !FitsBitmap(chosen)) {
    CreateDIB(cxDIB, cyDIB, 32);
    request = BitmapFormatRequest(32);
    format = ::ChoosePixelFormat(pdcDIB, &request);
    if (format == 0) WC_ASSERT(0);
  }
  if (!::SetPixelFormat(pdcDIB, format, &request)) WC_ASSERT(0);
  m_hrc = ::wglCreateContext(pdcDIB);
  if (!m_hrc) WC_ASSERT(0);
  return TRUE;
}

// The part of the bitmap from the pixel (x, y) counted bottom-up, onto the
// same place of the destination (device coordinates count rows top-down). A
// failed copy leaves the window as it is; the next frame copies again.
void DrawPart(HDC pdcDest, int x, int y, int width, int height) {
  const int top = cyDIB - y - height;
  ::BitBlt(pdcDest, x, top, width, height, pdcDIB, x, top, SRCCOPY);
}

}  // namespace

namespace win32 {

void PresentSurfaceIfBuilt() {
  if (pdcDIB) platform::PresentSurfacePart(0, 0, cxDIB, cyDIB);
}

}  // namespace win32

namespace platform {

void CreateSurface(int width, int height) {
  ::wglMakeCurrent(nullptr, nullptr);
  if (m_hrc) ::wglDeleteContext(m_hrc);
  m_hrc = nullptr;
  CreateDIB(width, height, 24);
  CreateHGLRC();
  if (!::wglMakeCurrent(pdcDIB, m_hrc)) WC_ASSERT(0);
}

// OpenGL has drawn into the section by the time glFlush returns: nothing to
// wait for, whoever wrote the pixels. The window's colour key cuts its shape
// in the system: there is no shape to take or hand back.
void PresentSurfacePart(int x, int y, int width, int height, bool, const SurfaceShape*, SurfaceShape*) {
  WC_ASSERT(pdcDIB);
  const int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
  const int x1 = x + width > cxDIB ? cxDIB : x + width, y1 = y + height > cyDIB ? cyDIB : y + height;
  if (x1 <= x0 || y1 <= y0) return;
  if (win32::hDC) {
    DrawPart(win32::hDC, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  HDC window_dc = ::GetDC(win32::host_hwnd);
  if (!window_dc) return;
  DrawPart(window_dc, x0, y0, x1 - x0, y1 - y0);
  ::ReleaseDC(win32::host_hwnd, window_dc);
}

// The section's rows are bottom-up and padded to whole 32-bit words.
// Drawing GDI may have queued is done first.
bool SurfacePixels(SurfaceMemory* out) {
  if (!bmp_cnt) return false;
  ::GdiFlush();
  const int pixel_bytes = BIH.biBitCount / 8;
  out->bottom_row = static_cast<uint8_t*>(bmp_cnt);
  out->row_step = static_cast<ptrdiff_t>((cxDIB * pixel_bytes + 3) & ~3);
  out->pixel_bytes = pixel_bytes;
  out->width = cxDIB;
  out->height = cyDIB;
  return true;
}

void ReleaseSurfaceContext() {
  if (!m_hrc) return;
  ::wglMakeCurrent(nullptr, nullptr);
  ::wglDeleteContext(m_hrc);
  m_hrc = nullptr;
}

}  // namespace platform

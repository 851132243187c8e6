// Reading the idle floor's pictures: each PNG is decoded by WIC into 32-bit
// blue-green-red pixels (the layout of the surface's DIB section) and cut to
// the box of its non-black pixels.
#include "floor_pictures.h"

#include <wincodec.h>

#include <algorithm>

namespace {

// Releases a COM interface at the end of its scope.
template <typename T>
struct Held {
  T* p = nullptr;
  ~Held() {
    if (p) p->Release();
  }
  T** operator&() { return &p; }
  T* operator->() const { return p; }
};

std::wstring Wide(const std::string& text) {
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(n > 0 ? static_cast<size_t>(n) : 1u, L'\0');
  if (n > 0) ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &out[0], n);
  out.resize(out.size() - 1);
  return out;
}

bool Decode(IWICImagingFactory* factory, const std::string& path, int* width, int* height,
            std::vector<uint32_t>* pixels) {
  Held<IWICBitmapDecoder> decoder;
  Held<IWICBitmapFrameDecode> frame;
  Held<IWICFormatConverter> converter;
  if (FAILED(factory->CreateDecoderFromFilename(Wide(path).c_str(), nullptr, GENERIC_READ,
                                                WICDecodeMetadataCacheOnDemand, &decoder)) ||
      FAILED(decoder->GetFrame(0, &frame)) || FAILED(factory->CreateFormatConverter(&converter)) ||
      FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return false;
  }
  UINT w = 0, h = 0;
  if (FAILED(converter->GetSize(&w, &h)) || w == 0 || h == 0 || w > 4096 || h > 4096) return false;
  pixels->assign(static_cast<size_t>(w) * h, 0u);
  if (FAILED(converter->CopyPixels(nullptr, w * 4u, w * h * 4u, reinterpret_cast<BYTE*>(pixels->data())))) {
    return false;
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  return true;
}

// The colour key is black: a pixel is drawn when its colour bytes are not all 0.
bool Drawn(uint32_t pixel) { return (pixel & 0x00FFFFFFu) != 0; }

FloorPicture CutToDrawn(const std::vector<uint32_t>& whole, int width, int height) {
  FloorPicture picture;
  PixelBox box{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!Drawn(whole[static_cast<size_t>(y) * width + x])) continue;
      box.x0 = std::min(box.x0, x);
      box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x + 1);
      box.y1 = std::max(box.y1, y + 1);
    }
  }
  if (box.Empty()) return picture;
  picture.box = box;
  for (int y = box.y0; y < box.y1; ++y) {
    const uint32_t* row = whole.data() + static_cast<size_t>(y) * width;
    picture.pixels.insert(picture.pixels.end(), row + box.x0, row + box.x1);
  }
  // Drawn pixels are opaque: Wine's UpdateLayeredWindow takes the alpha byte
  // of a 32-bit source even with the colour key alone (a copy to the
  // window's context ignores it).
  for (uint32_t& p : picture.pixels) p |= 0xFF000000u;
  return picture;
}

}  // namespace

bool FloorPicture::SameAs(const FloorPicture& other) const { return box == other.box && pixels == other.pixels; }

bool LoadFloorPictures(const std::string& folder, FloorPictures* out, std::string* error) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA((folder + "\\*-bird.png").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      names.push_back(found.cFileName);
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  if (names.empty()) {
    *error = "no *-bird.png in " + folder;
    return false;
  }
  std::sort(names.begin(), names.end());
  Held<IWICImagingFactory> factory;
  if (FAILED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) ||
      FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory)))) {
    *error = "no imaging component (WIC)";
    return false;
  }
  out->pictures.clear();
  std::vector<uint32_t> whole;
  for (const std::string& name : names) {
    int width = 0, height = 0;
    if (!Decode(factory.p, folder + "\\" + name, &width, &height, &whole)) {
      *error = "cannot read " + name;
      return false;
    }
    if (out->pictures.empty()) {
      out->width = width;
      out->height = height;
    } else if (width != out->width || height != out->height) {
      *error = name + " differs in size from the first picture";
      return false;
    }
    out->pictures.push_back(CutToDrawn(whole, width, height));
  }
  return true;
}

// GIF output through giflib: each picture gets its own 256-colour map from
// giflib's quantizer and a graphics control block carrying its delay.
#include "tools/sim/movie.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>

namespace {

// Writes an animated GIF one picture behind its caller. Add copies a picture into the colour
// planes and holds it back, because its delay is known only when the next one arrives; then
// WritePending encodes it. Open must succeed before the first Add, since it creates the writer and
// sizes the planes. Close writes the last picture and reports errors, while the destructor only
// releases what is still open.
std::string GifError(const char* what, int code) {
  const char* text = GifErrorString(code);
  return std::string(what) + ": " + (text ? text : "GIF error " + std::to_string(code));
}

// giflib writes through this, so the file is an ordinary stdio file.
int WriteToFile(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* file = static_cast<std::FILE*>(gif->UserData);
  // giflib compares the returned count with length, so a short write surfaces as a GIF error.
  return static_cast<int>(std::fwrite(bytes, 1, static_cast<size_t>(length), file));
}

}  // namespace

GifMovie::~GifMovie() {
  // The encoder goes first because closing it still writes to the file. A picture not yet written
  // is dropped.
  if (gif_) EGifCloseFile(gif_, nullptr);
  if (file_) std::fclose(file_);
}

bool GifMovie::Open(const std::string& path, int width, int height, std::string* error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    *error = "cannot create " + path;
    return false;
  }
  path_ = path;
  int code = 0;
  gif_ = EGifOpen(file_, WriteToFile, &code);
  if (!gif_) {
    *error = GifError("GIF writer", code);
    // File and encoder stay in their members after a failure, and the destructor closes them.
    return false;
  }
  width_ = width;
  height_ = height;
  // The loop and delay extensions need GIF89, and the version has to be chosen before the screen
  // descriptor writes the header.
  EGifSetGifVersion(gif_, true);
  // No global colour map is given, as each picture brings its own.
  if (EGifPutScreenDesc(gif_, width, height, 8, 0, nullptr) == GIF_ERROR) {
    *error = GifError("GIF screen", gif_->Error);
    return false;
  }
  // Loop for ever: the application extension "NETSCAPE2.0" with count 0.
  const unsigned char loop[3] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, 3, loop) == GIF_ERROR || EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    *error = GifError("GIF loop extension", gif_->Error);
    return false;
  }
  const size_t n = static_cast<size_t>(width) * height;
  red_.assign(n, 0);
  green_.assign(n, 0);
  blue_.assign(n, 0);
  return true;
}

bool GifMovie::Add(cairo_surface_t* image, uint32_t t_ms, std::string* error) {
  // Must come before the copying below, which overwrites the planes of the waiting picture. Times
  // are expected in rising order, since the difference is unsigned.
  if (pending_ && !WritePending(t_ms - pending_t_ms_, error)) return false;
  cairo_surface_flush(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  // A larger picture is cropped; with a smaller one the rest of the planes keeps what was there.
  const int w = std::min(width_, cairo_image_surface_get_width(image));
  const int h = std::min(height_, cairo_image_surface_get_height(image));
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * width_ + x;
      // The casts keep the low 8 bits: 0xFF4D85A8 splits into 0x4D, 0x85 and 0xA8.
      red_[i] = static_cast<uint8_t>(row[x] >> 16);
      green_[i] = static_cast<uint8_t>(row[x] >> 8);
      blue_[i] = static_cast<uint8_t>(row[x]);
    }
  }
  pending_ = true;
  pending_t_ms_ = t_ms;
  return true;
}

bool GifMovie::WritePending(uint32_t delay_ms, std::string* error) {
  int colours = 256;
  GifColorType palette[256] = {};
  std::vector<GifByteType> indices(red_.size());
  if (GifQuantizeBuffer(static_cast<unsigned>(width_), static_cast<unsigned>(height_), &colours, red_.data(),
                        green_.data(), blue_.data(), indices.data(), palette) == GIF_ERROR) {
    *error = "GIF colour quantization failed";
    return false;
  }
  // giflib wants a power of two as map size, so all 256 entries are passed even if the quantizer
  // used fewer; the rest stay black.
  ColorMapObject* map = GifMakeMapObject(256, palette);
  GraphicsControlBlock gcb{};
  gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
  gcb.UserInputFlag = false;
  // Rounds to the nearest hundredth and never goes below 2: 33 ms gives 3, and 5 ms gives 1,
  // raised to 2.
  gcb.DelayTime = static_cast<int>(std::max<uint32_t>(2, (delay_ms + 5) / 10));  // hundredths of a second
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  EGifGCBToExtension(&gcb, extension);
  // The control block applies to the image that follows it, so it is written first. A map that
  // could not be made stops the chain before anything is written.
  bool ok = map && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) != GIF_ERROR &&
            EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) != GIF_ERROR;
  for (int y = 0; ok && y < height_; ++y)
    ok = EGifPutLine(gif_, indices.data() + static_cast<size_t>(y) * width_, width_) != GIF_ERROR;
  // giflib copied the map for the image descriptor, so this one is freed whether or not the
  // writing worked.
  GifFreeMapObject(map);
  pending_ = false;
  if (!ok) *error = GifError("GIF frame", gif_->Error);
  return ok;
}

bool GifMovie::Close(std::string* error) {
  // Makes a second Close, or one without an open movie, succeed without doing anything.
  if (!gif_) return true;
  // The last picture has no successor to time it, so it is shown for 100 ms.
  if (pending_ && !WritePending(100, error)) return false;
  int code = 0;
  const int result = EGifCloseFile(gif_, &code);
  // Cleared, like file_ below, so the destructor does not close it again.
  gif_ = nullptr;
  // Asked before fclose, which ends the stream. fclose is checked too, because buffered bytes may
  // fail to reach the disk only then.
  const bool written = !std::ferror(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (result == GIF_ERROR) {
    *error = GifError("closing the GIF", code);
    return false;
  }
  if (!written || !closed) {
    *error = "cannot write " + path_;
    return false;
  }
  return true;
}

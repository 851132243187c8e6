// Texture creation from the pack's _info/_data records, and the row flip.
#include "render/texture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "math/dynstr.h"
#include "platform/platform.h"
#include "resources/textures_db.h"

namespace {

// The pack the program opens at start-up (Textures_db).
constexpr const char* kPackName = "Data/textures_pack";

[[noreturn]] void FailOnPackImage(const char* label, const char* what) {
  char text[1024];
  std::snprintf(text, sizeof text,
                "The texture pack \"%s\" (.db and .pl) %s for the image \"%s\".\n"
                "Windcourier cannot start without it. Please reinstall the Data folder.",
                kPackName, what, label);
  platform::ShowMessageBox(nullptr, text, "Windcourier [Error]", platform::MessageIcon::kError);
  std::exit(EXIT_FAILURE);
}

}  // namespace

bool LoadTexture(GLuint* texid, const char* szPathName, bool mipmap, bool /*alpha_channel*/) {
  if (glIsTexture(*texid)) {
    glDeleteTextures(1, texid);
    *texid = 0;
  }
  return LoadTextureFromDB(texid, szPathName, mipmap);
}

bool LoadTextureFromDB(GLuint* tex_id, const char* label, bool mipmap) {
  // Decoded from the raw bytes: any non-zero flag byte means RGBA.
  unsigned char raw[sizeof(TextureInfo)] = {};
  if (!Textures_db.Read(dynstr("%s_info", label), sizeof raw, raw))
    FailOnPackImage(label, "has no valid 12-byte \"_info\" record");
  TextureInfo info;
  std::memcpy(&info.w, raw, 4);
  std::memcpy(&info.h, raw + 4, 4);
  info.alpha_channel = raw[8] != 0;

  const int channels = info.alpha_channel ? 4 : 3;
  // Computed wide: a product beyond 2^31 - 1 is as unusable as an empty one.
  const uint64_t image_size = uint64_t{info.w} * info.h * channels;
  if (image_size == 0 || image_size > INT32_MAX) return false;

  unsigned char* buffer = new (std::nothrow) unsigned char[image_size];
  if (!buffer) return false;
  if (!Textures_db.Read(dynstr("%s_data", label), static_cast<unsigned>(image_size), buffer)) {
    delete[] buffer;
    char what[128];
    std::snprintf(what, sizeof what, "has no \"_data\" record of %u bytes",
                  static_cast<unsigned>(image_size));
    FailOnPackImage(label, what);
  }

  const GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
  glGenTextures(1, tex_id);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, *tex_id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  if (mipmap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), static_cast<GLint>(info.w),
                      static_cast<GLint>(info.h), format, GL_UNSIGNED_BYTE, buffer);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(info.w),
                 static_cast<GLsizei>(info.h), 0, format, GL_UNSIGNED_BYTE, buffer);
  }
  delete[] buffer;
  return true;
}

int Flip_Image_Y(unsigned char* image, int bytes_per_line, int height) {
  if (bytes_per_line < 0 || height < 0) return 0;
  const size_t line = static_cast<size_t>(bytes_per_line);
  const size_t total = line * static_cast<size_t>(height);
  unsigned char* copy = new (std::nothrow) unsigned char[total + 1];
  if (!copy) return 0;
  if (total > 0) std::memcpy(copy, image, total);
  for (int i = 0; i < height; ++i)
    std::memcpy(image + line * static_cast<size_t>(height - 1 - i), copy + line * static_cast<size_t>(i), line);
  delete[] copy;
  return 1;
}

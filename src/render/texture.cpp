// Texture creation from the pack's _info/_data records, and the row flip.
#include "render/texture.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "math/dynstr.h"
#include "platform/platform.h"
#include "resources/texture_crop.h"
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

// The part each texture name holds, indexed by the name; names beyond the
// table hold their whole picture.
std::vector<TexturePart> texture_parts;

void SetTexturePart(GLuint texture, const TexturePart& part) {
  if (texture >= texture_parts.size()) {
    if (part.Whole()) return;
    texture_parts.resize(texture + 1);
  }
  texture_parts[texture] = part;
}

bool PowerOfTwo(uint64_t v) { return v && !(v & (v - 1)); }

// The "_crop" record of label, when the pack has one that fits the stored
// w x h; a record that does not fit is refused like a damaged header.
TexturePart ReadTexturePart(const char* label, GLuint w, GLuint h) {
  const char* key = dynstr("%s_crop", label);
  if (!Textures_db.IsKey(key)) return TexturePart();
  unsigned char raw[kTextureCropBytes];
  if (!Textures_db.Read(key, sizeof raw, raw)) FailOnPackImage(label, "has a \"_crop\" record that is not 16 bytes");
  const TextureCrop crop = DecodeTextureCrop(raw);
  if (!CropFits(crop, w, h) || !PowerOfTwo(crop.full_w) || !PowerOfTwo(crop.full_h) || !PowerOfTwo(w) ||
      !PowerOfTwo(h))
    FailOnPackImage(label, "has a \"_crop\" record that does not fit its picture");
  const float fw = static_cast<float>(crop.full_w), fh = static_cast<float>(crop.full_h);
  TexturePart part;
  part.x0 = static_cast<float>(crop.x) / fw;
  part.y0 = static_cast<float>(crop.y) / fh;
  part.x1 = static_cast<float>(crop.x + w) / fw;
  part.y1 = static_cast<float>(crop.y + h) / fh;
  part.scale_s = fw / static_cast<float>(w);
  part.scale_t = fh / static_cast<float>(h);
  part.texel_w = 1.0f / fw;
  part.texel_h = 1.0f / fh;
  return part;
}

}  // namespace

const TexturePart& TexturePartOf(GLuint texture) {
  static const TexturePart whole;
  return texture < texture_parts.size() ? texture_parts[texture] : whole;
}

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

  const TexturePart part = ReadTexturePart(label, info.w, info.h);

  // Straight from the held pack when there is one; else a copy of the record.
  const char* data_key = dynstr("%s_data", label);
  const unsigned char* pixels =
      static_cast<const unsigned char*>(Textures_db.View(data_key, static_cast<unsigned>(image_size)));
  unsigned char* buffer = nullptr;
  if (!pixels) {
    buffer = new (std::nothrow) unsigned char[image_size];
    if (!buffer) return false;
    if (!Textures_db.Read(data_key, static_cast<unsigned>(image_size), buffer)) {
      delete[] buffer;
      char what[128];
      std::snprintf(what, sizeof what, "has no \"_data\" record of %u bytes",
                    static_cast<unsigned>(image_size));
      FailOnPackImage(label, what);
    }
    pixels = buffer;
  }

  const GLenum format = channels == 4 ? GL_RGBA : GL_RGB;
  glGenTextures(1, tex_id);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, *tex_id);
  SetTexturePart(*tex_id, part);
  // A wrapped part repeats along the sides where it is narrower than its picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, part.scale_s > 1.0f ? GL_REPEAT : GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, part.scale_t > 1.0f ? GL_REPEAT : GL_CLAMP);
  if (mipmap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), static_cast<GLint>(info.w),
                      static_cast<GLint>(info.h), format, GL_UNSIGNED_BYTE, pixels);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(info.w),
                 static_cast<GLsizei>(info.h), 0, format, GL_UNSIGNED_BYTE, pixels);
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

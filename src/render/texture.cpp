// Texture creation from the pack's _info/_data records (uploaded, or kept
// packed and unpacked into a shared texture when bound), and the row flip.
#include "render/texture.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "common/program_state.h"
#include "math/dynstr.h"
#include "render/packed_pixels.h"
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
#define WC_TEXTURE_PART_STATE(X) X(std::vector<TexturePart>, texture_parts, )
WC_TEXTURE_PART_STATE(WC_DEFINE_STATE)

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

WC_REGISTER_STATE(texture_parts, WC_TEXTURE_PART_STATE)

const TexturePart& TexturePartOf(GLuint texture) {
  static const TexturePart whole;
  return texture < texture_parts.size() ? texture_parts[texture] : whole;
}

namespace {

// A picture as the pack stores it: its header, the part of the whole picture
// it holds and its texels, viewed in the held data or copied into buffer.
struct PackPicture {
  TextureInfo info;
  int channels = 0;
  TexturePart part;
  const unsigned char* pixels = nullptr;
  std::unique_ptr<unsigned char[]> buffer;
  GLenum Format() const { return channels == 4 ? GL_RGBA : GL_RGB; }
  GLenum WrapS() const { return part.scale_s > 1.0f ? GL_REPEAT : GL_CLAMP; }
  GLenum WrapT() const { return part.scale_t > 1.0f ? GL_REPEAT : GL_CLAMP; }
};

// False for an empty or oversized picture; a missing or damaged record ends
// the program (FailOnPackImage).
bool ReadPackPicture(const char* label, PackPicture* out) {
  // Decoded from the raw bytes: any non-zero flag byte means RGBA.
  unsigned char raw[sizeof(TextureInfo)] = {};
  if (!Textures_db.Read(dynstr("%s_info", label), sizeof raw, raw))
    FailOnPackImage(label, "has no valid 12-byte \"_info\" record");
  TextureInfo& info = out->info;
  std::memcpy(&info.w, raw, 4);
  std::memcpy(&info.h, raw + 4, 4);
  info.alpha_channel = raw[8] != 0;

  out->channels = info.alpha_channel ? 4 : 3;
  // Computed wide: a product beyond 2^31 - 1 is as unusable as an empty one.
  const uint64_t image_size = uint64_t{info.w} * info.h * static_cast<unsigned>(out->channels);
  if (image_size == 0 || image_size > INT32_MAX) return false;

  out->part = ReadTexturePart(label, info.w, info.h);

  // Straight from the held pack when there is one; else a copy of the record.
  const char* data_key = dynstr("%s_data", label);
  out->pixels = static_cast<const unsigned char*>(Textures_db.View(data_key, static_cast<unsigned>(image_size)));
  if (!out->pixels) {
    out->buffer.reset(new (std::nothrow) unsigned char[image_size]);
    if (!out->buffer) return false;
    if (!Textures_db.Read(data_key, static_cast<unsigned>(image_size), out->buffer.get())) {
      char what[128];
      std::snprintf(what, sizeof what, "has no \"_data\" record of %u bytes", static_cast<unsigned>(image_size));
      FailOnPackImage(label, what);
    }
    out->pixels = out->buffer.get();
  }
  return true;
}

// Packed textures: their texels in the program's memory, drawn through one
// OpenGL texture per size and layout (a slot), into which BindTexture
// unpacks the one it is asked for when another one was there.
struct Slot {
  GLuint name = 0;
  GLsizei w = 0, h = 0;
  GLenum format = GL_RGBA;
  GLuint current = 0;  // the packed texture its texels are now, or 0
};

struct Packed {
  bool in_use = false;
  PackedPixels pixels;
  size_t slot = 0;
  GLenum wrap_s = GL_CLAMP, wrap_t = GL_CLAMP;
};

// The slots, the packed textures indexed by texture name, and room for the
// largest packed texture. A reset forgets them, not their OpenGL names, as
// ForgetPackedTextures does: the names belong to a context that is gone.
#define WC_PACKED_TEXTURE_STATE(X)            \
  X(std::vector<Slot>, slots, )               \
  X(std::vector<Packed>, packed, )            \
  X(std::vector<unsigned char>, unpacked, )
WC_PACKED_TEXTURE_STATE(WC_DEFINE_STATE)

Packed* PackedOf(GLuint texture) {
  return texture < packed.size() && packed[texture].in_use ? &packed[texture] : nullptr;
}

// Forgets what the name held as a packed texture (not the OpenGL name).
void DropPacked(GLuint texture) {
  Packed* p = PackedOf(texture);
  if (!p) return;
  if (slots[p->slot].current == texture) slots[p->slot].current = 0;
  *p = Packed();
}

// Deletes what *texture names, an OpenGL or a packed texture, leaving 0.
void DeleteTexture(GLuint* texture) {
  if (PackedOf(*texture) || glIsTexture(*texture)) {
    DropPacked(*texture);
    glDeleteTextures(1, texture);
    *texture = 0;
  }
}

// Whether the slot's texture still lives: names belong to a context, and a
// process may make another one (the tests do), in which the names of the
// old one are free or name other textures.
bool SlotLives(const Slot& slot) {
  if (!glIsTexture(slot.name)) return false;
  glBindTexture(GL_TEXTURE_2D, slot.name);
  GLint w = 0, h = 0, format = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
  return w == slot.w && h == slot.h && format == static_cast<GLint>(slot.format);
}

// A name glGenTextures just gave: a live slot's name is never given, so a
// slot bearing it belongs to a context that is gone, as do all of them.
void NoteNewName(GLuint name) {
  for (const Slot& slot : slots)
    if (slot.name == name) {
      ForgetPackedTextures();
      break;
    }
  DropPacked(name);
}

// The slot of w x h texels in format, made (with its storage) on first need,
// so that drawing never makes one.
size_t SlotFor(GLsizei w, GLsizei h, GLenum format) {
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].w != w || slots[i].h != h || slots[i].format != format) continue;
    if (SlotLives(slots[i])) return i;
    ForgetPackedTextures();
    break;
  }
  Slot slot;
  slot.w = w;
  slot.h = h;
  slot.format = format;
  glGenTextures(1, &slot.name);
  NoteNewName(slot.name);
  glBindTexture(GL_TEXTURE_2D, slot.name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
  slots.push_back(slot);
  return slots.size() - 1;
}

}  // namespace

WC_REGISTER_STATE(packed_textures, WC_PACKED_TEXTURE_STATE)

bool LoadTexture(GLuint* texid, const char* szPathName, bool mipmap, bool /*alpha_channel*/) {
  DeleteTexture(texid);
  return LoadTextureFromDB(texid, szPathName, mipmap);
}

bool LoadTextureFromDB(GLuint* tex_id, const char* label, bool mipmap) {
  PackPicture picture;
  if (!ReadPackPicture(label, &picture)) return false;
  const TextureInfo& info = picture.info;
  const GLenum format = picture.Format();
  glGenTextures(1, tex_id);
  NoteNewName(*tex_id);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, *tex_id);
  SetTexturePart(*tex_id, picture.part);
  // A wrapped part repeats along the sides where it is narrower than its picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(picture.WrapS()));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(picture.WrapT()));
  if (mipmap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), static_cast<GLint>(info.w),
                      static_cast<GLint>(info.h), format, GL_UNSIGNED_BYTE, picture.pixels);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(info.w),
                 static_cast<GLsizei>(info.h), 0, format, GL_UNSIGNED_BYTE, picture.pixels);
  }
  return true;
}

bool LoadPackedTexture(GLuint* texid, const char* label) {
  DeleteTexture(texid);
  PackPicture picture;
  if (!ReadPackPicture(label, &picture)) return false;
  const GLsizei w = static_cast<GLsizei>(picture.info.w), h = static_cast<GLsizei>(picture.info.h);
  if (w > 0xFFFF) return LoadTextureFromDB(texid, label, false);  // wider than a packed row
  const size_t slot = SlotFor(w, h, picture.Format());
  glGenTextures(1, texid);
  NoteNewName(*texid);
  SetTexturePart(*texid, picture.part);
  if (*texid >= packed.size()) packed.resize(*texid + 1);
  Packed& p = packed[*texid];
  p.pixels = PackedPixels(picture.pixels, w, h, picture.channels);
  p.slot = slot;
  p.wrap_s = picture.WrapS();
  p.wrap_t = picture.WrapT();
  p.in_use = true;
  // OpenGL reads rows padded to 4 bytes (GL_UNPACK_ALIGNMENT), as it reads
  // the pack's own texels in LoadTextureFromDB: room for that many.
  const size_t row_bytes = (static_cast<size_t>(w) * static_cast<size_t>(picture.channels) + 3) & ~size_t{3};
  const size_t room = std::max(p.pixels.UnpackedBytes(), row_bytes * static_cast<size_t>(h));
  if (unpacked.size() < room) unpacked.resize(room);
  return true;
}

void BindTexture(GLuint texture) {
  const Packed* p = PackedOf(texture);
  if (!p) {
    glBindTexture(GL_TEXTURE_2D, texture);
    return;
  }
  Slot& slot = slots[p->slot];
  glBindTexture(GL_TEXTURE_2D, slot.name);
  if (slot.current == texture) return;
  p->pixels.Unpack(unpacked.data());
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, slot.w, slot.h, slot.format, GL_UNSIGNED_BYTE, unpacked.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(p->wrap_s));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(p->wrap_t));
  slot.current = texture;
}

bool IsTextureLoaded(GLuint texture) { return PackedOf(texture) || glIsTexture(texture); }

size_t PackedTextureBytes() {
  size_t bytes = 0;
  for (const Packed& p : packed)
    if (p.in_use) bytes += p.pixels.PackedBytes();
  return bytes;
}

void ForgetPackedTextures() {
  packed.clear();
  slots.clear();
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

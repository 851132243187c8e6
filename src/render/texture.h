// Textures from the texture pack: each image is a 12-byte TextureInfo header
// under "<path>_info" and its raw bottom-up pixels under "<path>_data" in
// Textures_db. Loading runs on the main thread with the surface's context current.
#pragma once

#include <cstddef>

#include "render/gl.h"
#include "render/texture_part.h"

// The "_info" record: width, height and whether the pixels are RGBA (else RGB).
struct TextureInfo {
  GLuint w = 0;
  GLuint h = 0;
  bool alpha_channel = false;

  TextureInfo() = default;
  TextureInfo(GLuint w, GLuint h, bool alpha_channel) : w(w), h(h), alpha_channel(alpha_channel) {}
};

static_assert(sizeof(TextureInfo) == 12, "the pack's _info record is 12 bytes");

// Deletes the texture *texid names (if any, leaving 0), then loads szPathName
// into it. The channel count comes from the stored header; alpha_channel is
// ignored. False when the header describes an empty or oversized image.
bool LoadTexture(GLuint* texid, const char* szPathName, bool mipmap, bool alpha_channel);

// Creates a texture from the pack's records for label: clamped, nearest
// filtered, or mipmapped through GLU when mipmap is set. The pixels go to
// OpenGL in the layout they are stored in (RGB or RGBA), straight from the
// pack's held data when Textures_db holds it. The new texture stays
// bound and GL_TEXTURE_2D enabled. A pack without a readable header or pixel
// record for label cannot show the bird: the user is told which pack and image
// are at fault and the process ends with a non-zero status.
bool LoadTextureFromDB(GLuint* tex_id, const char* label, bool mipmap);

// Loads label like LoadTexture (not mipmapped) but keeps its texels packed in
// the program's memory (PackedPixels): the name holds no OpenGL storage of
// its own. Drawn through BindTexture, it gives the pixels the uploaded
// texture gives. False as LoadTexture; a damaged pack ends the process as
// there.
bool LoadPackedTexture(GLuint* texid, const char* label);

// Binds texture to GL_TEXTURE_2D for drawing. A packed texture is unpacked
// into the shared texture of its size and layout, with its wrap modes, unless
// that holds it already (so an unchanged picture costs nothing); allocates
// nothing.
void BindTexture(GLuint texture);

// Whether texture names a loaded texture, uploaded or packed.
bool IsTextureLoaded(GLuint texture);

// The bytes the packed textures keep.
size_t PackedTextureBytes();

// Drops every packed texture and shared texture without an OpenGL call: for a
// new context, in which the old names mean nothing.
void ForgetPackedTextures();

// The part of its picture that a loaded texture holds: whole unless the pack
// stores the picture cropped (a "_crop" record beside "_info" and "_data").
const TexturePart& TexturePartOf(GLuint texture);

// Reverses the order of height rows of bytes_per_line bytes in place.
// 1 on success, 0 when the working copy cannot be made (or the sizes are negative).
int Flip_Image_Y(unsigned char* image, int bytes_per_line, int height);

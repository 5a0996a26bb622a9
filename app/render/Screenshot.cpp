/*
 * Reads the bound framebuffer into tightly packed RGBA rows, and encodes such rows as a PNG in
 * memory before the disk is touched. A bad size gives an empty buffer, which the writer refuses.
 */
#include "app/render/Screenshot.h"

#include <cstring>
#include <string>

#include "engine/core/FileIO.h"

#include <GLES3/gl3.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace brindle::render {

std::vector<uint8_t> ReadFramebuffer(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
  // Keeps rows unpadded: at an alignment of 8, a 3-pixel row of 12 bytes would take 16 and overrun
  // the buffer. The setting persists after the call.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL reads bottom row first.
  std::vector<uint8_t> flipped(pixels.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(&flipped[static_cast<size_t>(y) * row], &pixels[static_cast<size_t>(height - 1 - y) * row], row);
  }
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;  // the window is opaque
  return flipped;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error) {
  // Widened before multiplying, so a large picture cannot overflow int and pass the check.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "no picture to write";
    return false;
  }
  // Encoded in memory, then written as any output is: a new file renamed over a regular one or nothing.
  std::string png;
  // Captures nothing, so it converts to the C callback stb expects; the string arrives through
  // context.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
  };
  if (!stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot encode the picture for " + path;
    return false;
  }
  std::string why;
  if (!engine::WriteFileAtomic(path, png, false, &why)) {
    if (error) *error = "cannot write " + path + " (" + why + ")";
    return false;
  }
  return true;
}

}  // namespace brindle::render

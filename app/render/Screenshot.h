#pragma once
// Screenshot: reads back the bound framebuffer and writes it as a PNG
// (stb_image_write). The path is the one the player gave; a directory that
// does not exist or cannot be written is reported, not a crash.
#include <cstdint>
#include <string>
#include <vector>

namespace brindle::render {

/// RGBA pixels of the bound framebuffer, top row first (as image files expect).
std::vector<uint8_t> ReadFramebuffer(int width, int height);

/// Writes top-row-first RGBA pixels as a PNG; false and `error` on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string* error);

}  // namespace brindle::render

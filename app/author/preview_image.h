#pragma once
// A picture held in memory for the level previews: 8-bit RGBA pixels, rows from the top down
// (the order PNG stores them in), and what the tool does with pictures: reading the window's
// frame, putting two side by side, and writing a PNG file whole.

#include <cstdint>
#include <string>
#include <vector>

namespace author {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4 bytes, top row first

  // The picture of a GL frame read back with rows bottom to top; alpha is set opaque (blending
  // leaves it anything in the framebuffer, and a preview is never see-through).
  static RgbaImage FromBottomUpRows(int width, int height, const std::vector<std::uint8_t>& rows);
};

// `left` and `right` next to each other; both must have the same height.
RgbaImage SideBySide(const RgbaImage& left, const RgbaImage& right);

// Encodes `image` as PNG and writes it through a temporary file, so `path` holds either what it
// held before or the whole new picture. Throws engine::FileWriteError naming the file.
void WritePng(const RgbaImage& image, const std::string& path);

}  // namespace author

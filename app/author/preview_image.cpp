/*
 * Carries a rendered frame from GL's row order to a PNG file. FromBottomUpRows turns the rows
 * over, SideBySide joins two pictures into one, and WritePng encodes a picture in memory before
 * the disk is touched. All of them rely on tightly packed rows of width * 4 bytes.
 */
#include "app/author/preview_image.h"

#include <algorithm>
#include <stdexcept>

#include <stb_image_write.h>

#include "engine/core/atomic_file.h"

namespace author {

RgbaImage RgbaImage::FromBottomUpRows(int width, int height, const std::vector<std::uint8_t>& rows) {
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // The exact size matters because the loop below copies height full rows without further checks.
  // A negative width makes stride a huge number, but the first test refuses it before stride is
  // used.
  if (width <= 0 || height <= 0 || rows.size() != stride * static_cast<std::size_t>(height))
    throw std::runtime_error("the rendered frame holds " + std::to_string(rows.size()) + " bytes, not a " +
                             std::to_string(width) + "x" + std::to_string(height) + " picture");
  RgbaImage image{width, height, std::vector<std::uint8_t>(rows.size())};
  // With a height of 3, output rows 0, 1 and 2 come from input rows 2, 1 and 0.
  for (int row = 0; row < height; ++row)
    std::copy_n(rows.data() + stride * static_cast<std::size_t>(height - 1 - row), stride,
                image.pixels.data() + stride * static_cast<std::size_t>(row));
  for (std::size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  return image;
}

RgbaImage SideBySide(const RgbaImage& left, const RgbaImage& right) {
  if (left.height != right.height) throw std::logic_error("SideBySide: the pictures differ in height");
  RgbaImage both{left.width + right.width, left.height, {}};
  // The cast comes first so that the whole product is computed in std::size_t and not in int.
  both.pixels.resize(static_cast<std::size_t>(both.width) * both.height * 4);
  const std::size_t leftStride = static_cast<std::size_t>(left.width) * 4;
  const std::size_t rightStride = static_cast<std::size_t>(right.width) * 4;
  for (int row = 0; row < both.height; ++row) {
    std::uint8_t* out = both.pixels.data() + (leftStride + rightStride) * static_cast<std::size_t>(row);
    std::copy_n(left.pixels.data() + leftStride * static_cast<std::size_t>(row), leftStride, out);
    std::copy_n(right.pixels.data() + rightStride * static_cast<std::size_t>(row), rightStride, out + leftStride);
  }
  return both;
}

void WritePng(const RgbaImage& image, const std::string& path) {
  std::string png;
  png.reserve(image.pixels.size() / 2);
  // The lambda captures nothing, as a C callback must, so the string reaches it through the
  // context pointer. It appends, so the data may arrive in several pieces.
  const int encoded = stbi_write_png_to_func(
      [](void* context, void* data, int length) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(length));
      },
      &png, image.width, image.height, 4, image.pixels.data(), image.width * 4);
  if (!encoded || png.empty()) throw engine::FileWriteError("cannot write '" + path + "': the picture could not be encoded as PNG");
  engine::WriteFileAtomically(path, png);
}

}  // namespace author

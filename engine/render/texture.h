#pragma once
// A 2D RGBA8 image used as a material texture. Rows run from the bottom up (as GL samples them).
// Loaded from PNG files under content/ by path; the renderer uploads it on first use and again
// whenever `version()` changes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  Texture(int width, int height, std::vector<std::uint8_t> rgba);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  void SetPixels(std::vector<std::uint8_t> rgba);  // width x height x 4 bytes
  std::uint64_t version() const { return version_; }

  // Reads a PNG (or any image stb can read) under content/; throws std::runtime_error naming it.
  static std::shared_ptr<Texture> Load(const std::string& path);

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_;
};

}  // namespace engine

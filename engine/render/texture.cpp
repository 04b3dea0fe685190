/*
 * Holds RGBA pixels whose byte count matches the image size, and decodes image files into them.
 * The constructor checks the size and SetPixels accepts only the same number of bytes, so the
 * match lasts. Both take a new version number, which tells the renderer to upload again.
 */
#include "engine/render/texture.h"

#include <stdexcept>

#include <stb_image.h>

#include "engine/core/asset_ref.h"
#include "engine/core/file_read.h"
#include "engine/core/version_counter.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)), version_(NextRenderVersion()) {
  // A 2 x 3 image needs 24 bytes. The cast comes before the multiplication so that large sizes do
  // not overflow int.
  if (width_ <= 0 || height_ <= 0 || pixels_.size() != static_cast<std::size_t>(width_) * height_ * 4)
    throw std::invalid_argument("Texture: " + std::to_string(pixels_.size()) + " bytes do not make a " +
                                std::to_string(width_) + " x " + std::to_string(height_) + " RGBA image");
}

void Texture::SetPixels(std::vector<std::uint8_t> rgba) {
  if (rgba.size() != pixels_.size())
    throw std::invalid_argument("Texture: new pixels must have the same size as the image");
  pixels_ = std::move(rgba);
  version_ = NextRenderVersion();
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  const std::string file = Assets::ResolvePath(path);
  std::vector<std::uint8_t> bytes;
  try {
    bytes = ReadWholeFileBytes(file, FileKind::kTexture);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Texture '" + path + "' cannot be read: " + error.problem());
  }
  int width = 0, height = 0, channels = 0;
  // This stb setting is global, so it is switched on for this decode only and then reset for other
  // users.
  stbi_set_flip_vertically_on_load(1);
  // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count.
  unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 4);
  stbi_set_flip_vertically_on_load(0);
  if (!data) throw std::runtime_error("Texture '" + path + "' cannot be read: " + stbi_failure_reason());
  std::vector<std::uint8_t> pixels(data, data + static_cast<std::size_t>(width) * height * 4);
  stbi_image_free(data);
  return std::make_shared<Texture>(width, height, std::move(pixels));
}

}  // namespace engine

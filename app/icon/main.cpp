// slicerun-icon OUT_DIR: paints the desktop icon at every size a desktop looks up and writes
// OUT_DIR/<size>x<size>/apps/slicerun.png (the layout of share/icons/hicolor/). Run by the build;
// the package installs what it writes.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include <stb_image_write.h>

#include "app/icon/icon_painter.h"
#include "engine/core/atomic_file.h"

namespace {

// Encodes the whole picture into memory before touching the disk, so a failed encoding leaves no
// folder or file behind.
void WriteIcon(const icon::IconImage& image, const std::filesystem::path& path) {
  std::string png;
  // The callback appends, so the bytes stay in order however many pieces the encoder hands over.
  // The last argument is the row length in bytes: rows are packed, so 16 pixels take 64.
  const int encoded = stbi_write_png_to_func(
      [](void* context, void* data, int length) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(length));
      },
      &png, image.size, image.size, 4, image.rgba.data(), image.size * 4);
  if (!encoded || png.empty()) throw engine::FileWriteError("cannot write '" + path.string() + "': PNG encoding failed");
  std::error_code error;
  // A folder that already exists is not an error here, so the tool can run again over its own
  // output.
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) throw engine::FileWriteError("cannot make the folder '" + path.parent_path().string() + "': " + error.message());
  engine::WriteFileAtomically(path.string(), png);
}

}  // namespace

int main(int argc, char** argv) {
  // A leading dash is refused so that a mistyped option does not become a folder name.
  if (argc != 2 || std::string(argv[1]).empty() || std::string(argv[1]).starts_with("-")) {
    std::cerr << "usage: slicerun-icon OUT_DIR   (writes OUT_DIR/<size>x<size>/apps/slicerun.png)\n";
    return 2;
  }
  try {
    // The first failure ends the loop; sizes already written stay in place.
    for (const int size : icon::kIconSizes) {
      const std::string folder = std::to_string(size) + "x" + std::to_string(size);
      WriteIcon(icon::PaintIcon(size), std::filesystem::path(argv[1]) / folder / "apps" / "slicerun.png");
    }
  } catch (const std::exception& failure) {
    std::cerr << "slicerun-icon: " << failure.what() << "\n";
    return 2;
  }
  return 0;
}

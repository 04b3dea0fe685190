// Writes the figures of content/characters/ from code: `slicerun-figures [CONTENT_DIR]`.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "app/figures/figure_models.h"
#include "engine/mesh/gltf.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: %s [CONTENT_DIR]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::path(argc == 2 ? argv[1] : "content") / "characters";
  try {
    std::filesystem::create_directories(folder);
    for (const figures::Figure& figure : figures::AllFigures()) {
      engine::SaveGltfMesh(figure.make(), (folder / figure.file).string());
      std::printf("%s\n", (folder / figure.file).string().c_str());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}

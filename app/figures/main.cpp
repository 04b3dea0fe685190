// Writes the figures of content/characters/ from code, or draws pictures of the figure prefabs:
//   slicerun-figures [CONTENT_DIR]
//   slicerun-figures --preview OUT_DIR [CONTENT_DIR]
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "engine/core/standard_output.h"
#include "app/figures/figure_models.h"
#include "app/figures/figure_preview.h"
#include "engine/core/asset_ref.h"
#include "engine/mesh/gltf.h"

namespace {

int Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [CONTENT_DIR]\n       %s --preview OUT_DIR [CONTENT_DIR]\n", program, program);
  return 2;
}

void WriteFigures(const std::filesystem::path& content) {
  const std::filesystem::path folder = content / "characters";
  std::filesystem::create_directories(folder);
  for (const figures::Figure& figure : figures::AllFigures()) {
    engine::SaveGltfMesh(figure.make(), (folder / figure.file).string());
    std::printf("%s\n", (folder / figure.file).string().c_str());
  }
}

void Preview(const std::string& outDirectory, const std::string& content) {
  engine::Assets::SetContentDirectory(content);
  const figures::FigurePreview preview;
  for (const std::string& file : preview.Render(figures::FigurePreview::CharacterPrefabs(content), outDirectory))
    std::printf("%s\n", file.c_str());
}

}  // namespace

namespace {
int Run(int argc, char** argv) {
  const bool preview = argc > 1 && std::string(argv[1]) == "--preview";
  if (preview ? (argc < 3 || argc > 4) : argc > 2) return Usage(argv[0]);
  // An option where a folder belongs ("--help") is not a folder to write figures into.
  if (!preview && argc == 2 && std::string(argv[1]).rfind("-", 0) == 0) {
    Usage(argv[0]);
    return std::string(argv[1]) == "--help" ? 0 : 2;
  }
  try {
    if (preview) Preview(argv[2], argc == 4 ? argv[3] : "content");
    else WriteFigures(argc == 2 ? argv[1] : "content");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
}  // namespace

// What was printed must have arrived: a failed standard output is exit code 2.
int main(int argc, char** argv) { return engine::FinishStandardOutput("slicerun-figures", Run(argc, argv)); }

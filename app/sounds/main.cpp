// slicerun-sounds [OUT_DIR]: writes the game's sound effects as WAV files into OUT_DIR
// (content/sounds when not given): tap_left, tap_right, explosion, stack_up, stack_down.

#include <exception>
#include <filesystem>
#include <iostream>

#include "engine/core/standard_output.h"
#include "app/sounds/sound_synth.h"

namespace {
int Run(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
    std::cerr << "usage: slicerun-sounds [OUT_DIR]   (default: content/sounds)\n";
    return argc > 2 ? 2 : 0;
  }
  const std::filesystem::path folder = argc == 2 ? argv[1] : "content/sounds";
  try {
    std::filesystem::create_directories(folder);
    for (const auto& effect : sounds::kEffects) {
      const auto file = folder / (std::string(effect.name) + ".wav");
      sounds::WriteWav(file, effect.make());
      std::cout << file.string() << "\n";
    }
  } catch (const std::exception& error) {
    std::cerr << "slicerun-sounds: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
}  // namespace

// What was printed must have arrived: a failed standard output is exit code 2.
int main(int argc, char** argv) { return engine::FinishStandardOutput("slicerun-sounds", Run(argc, argv)); }

#pragma once
// The desktop icon of the game, painted in code so the package needs no image made elsewhere: a
// rounded square with the track running to the horizon between its yellow rails, a build-coloured
// block cut in two by the runner's blade, the halves pushed apart along the cut. Colours are the
// game's own materials (content/materials/). Pictures are 8-bit RGBA, straight alpha, top row first.

#include <cstdint>
#include <vector>

namespace icon {

struct IconImage {
  int size = 0;                     // width and height in pixels
  std::vector<std::uint8_t> rgba;   // size * size * 4 bytes
};

// The sizes a desktop looks up under share/icons/hicolor/<size>x<size>/apps/.
inline constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256, 512};
inline constexpr int kMinSize = 16;
inline constexpr int kMaxSize = 1024;

// Paints the icon at `size` pixels square (kMinSize to kMaxSize), antialiased by sampling each
// pixel on a grid. Throws std::invalid_argument naming the size when it is out of that range.
IconImage PaintIcon(int size);

}  // namespace icon

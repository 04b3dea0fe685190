// The desktop icon at every size the package installs: a rounded square (clear corners, solid
// middle, smooth edges) that shows the game's motif in the game's colours.

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "app/icon/icon_painter.h"

namespace {

// Paints the icon at several sizes and judges the pixels by counting, not against a stored
// picture. PixelAt reads one pixel, ShareNear turns a colour into a share of the picture, and the
// tests set limits for transparency, for the motif's colours and for the sizes that are accepted.
struct Rgba {
  int r, g, b, a;
};

Rgba PixelAt(const icon::IconImage& image, int x, int y) {
  // Rows follow one another with four bytes a pixel. Nothing checks the range, so x and y must lie
  // in [0, size).
  const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.size + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The share of opaque pixels within `tolerance` (per channel, 0-255) of the colour.
double ShareNear(const icon::IconImage& image, Rgba colour, int tolerance) {
  int near = 0;
  for (int y = 0; y < image.size; ++y)
    for (int x = 0; x < image.size; ++x) {
      // Half-clear edge pixels are left out, whatever their colour.
      const Rgba p = PixelAt(image, x, y);
      if (p.a == 255 && std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
          std::abs(p.b - colour.b) <= tolerance)
        ++near;
    }
  // Divides by the whole square, clear corners included.
  return static_cast<double>(near) / (image.size * image.size);
}

TEST(IconPainterTest, EverySizeIsARoundedSquareWithClearCornersAndASolidMiddle) {
  for (const int size : icon::kIconSizes) {
    SCOPED_TRACE("size " + std::to_string(size));
    const icon::IconImage image = icon::PaintIcon(size);
    ASSERT_EQ(image.size, size);
    ASSERT_EQ(image.rgba.size(), static_cast<std::size_t>(size) * size * 4);
    for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}})
      EXPECT_EQ(PixelAt(image, x, y).a, 0) << "corner " << x << "," << y;
    int partial = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        const int alpha = PixelAt(image, x, y).a;
        // Integer division sets the margin: at size 32 it is 4, so columns and rows 4 to 27 must
        // be solid.
        if (x >= size / 8 && x < size - size / 8 && y >= size / 8 && y < size - size / 8) {
          ASSERT_EQ(alpha, 255) << "hole in the middle at " << x << "," << y;
        }
        if (alpha > 0 && alpha < 255) ++partial;
      }
    EXPECT_GT(partial, size / 2) << "the rounded edge is not antialiased";
  }
}

TEST(IconPainterTest, ShowsTheBuildBlockTheBladeAndTheTrackRailsInTheGamesColours) {
  // Colours of content/materials/: CollectableBuildMat, blade, the track's yellow rails.
  const struct {
    const char* what;
    Rgba colour;
    // The smallest share that passes: 0.08 at size 32 asks for 82 of 1024 pixels.
    double least;
  } motifs[] = {
      {"build-coloured block", {51, 209, 89, 255}, 0.08},
      {"blade", {140, 242, 255, 255}, 0.005},
      {"yellow rails", {250, 214, 51, 255}, 0.01},
  };
  for (const int size : {32, 128, 512}) {
    const icon::IconImage image = icon::PaintIcon(size);
    for (const auto& motif : motifs)
      EXPECT_GE(ShareNear(image, motif.colour, 12), motif.least) << motif.what << " at size " << size;
  }
}

TEST(IconPainterTest, RefusesSizesOutsideItsRangeNamingTheSize) {
  // One step outside each limit, then zero and a negative size.
  for (const int size : {icon::kMinSize - 1, 0, -16, icon::kMaxSize + 1}) {
    try {
      icon::PaintIcon(size);
      ADD_FAILURE() << "size " << size << " was accepted";
    } catch (const std::invalid_argument& error) {
      // The space after the number keeps a longer number that starts with the same digits from
      // matching.
      EXPECT_NE(std::string(error.what()).find("icon size " + std::to_string(size) + " "), std::string::npos) << error.what();
    }
  }
}

}  // namespace

#pragma once
// A picture as a list of shapes in pixel coordinates (origin top left, y down), written out two
// ways: as SVG text, and drawn by a small software rasteriser into an RGB image saved as PNG.
// Both show the same shapes; the PNG's labels use a 5 x 7 pixel font.

#include <cstdint>
#include <string>
#include <vector>

namespace balance {

struct Colour {
  std::uint8_t r = 0, g = 0, b = 0;
};

struct Chart {
  struct Rect {
    float x, y, width, height;
    Colour fill;
  };
  struct Line {
    float x1, y1, x2, y2, width;
    Colour stroke;
  };
  struct Dot {
    float x, y, radius;
    Colour fill;
  };
  enum class Anchor { Start, Middle, End };
  struct Label {
    float x, y;  // the baseline's anchor point
    float size;  // pixels of a capital's height
    std::string text;
    Colour fill;
    Anchor anchor = Anchor::Start;
  };

  int width = 0, height = 0;
  Colour background{255, 255, 255};
  // Drawn in this order: rectangles, lines, dots, labels.
  std::vector<Rect> rects;
  std::vector<Line> lines;
  std::vector<Dot> dots;
  std::vector<Label> labels;
};

std::string ChartSvg(const Chart& chart);

// The chart drawn into width x height RGB pixels, row after row from the top.
std::vector<std::uint8_t> RasteriseChart(const Chart& chart);

// The rasterised chart as PNG file bytes.
std::vector<std::uint8_t> ChartPng(const Chart& chart);

}  // namespace balance

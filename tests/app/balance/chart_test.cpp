// The chart's rasteriser puts shapes where the SVG does: rectangles, strokes, dots and labels at
// their pixel coordinates (origin top left), drawn in order.

#include <gtest/gtest.h>

#include "app/balance/chart.h"

namespace {

balance::Colour At(const std::vector<std::uint8_t>& pixels, const balance::Chart& chart, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * chart.width + x) * 3;
  return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

TEST(Chart, TheRasteriserDrawsEachShapeWhereItLies) {
  balance::Chart chart;
  chart.width = 60;
  chart.height = 40;
  const balance::Colour red{255, 0, 0}, blue{0, 0, 255}, green{0, 200, 0}, black{0, 0, 0}, white{255, 255, 255};
  chart.rects.push_back({0.0f, 0.0f, 20.0f, 10.0f, red});
  chart.lines.push_back({30.0f, 5.0f, 55.0f, 5.0f, 3.0f, blue});  // drawn over nothing
  chart.lines.push_back({10.0f, 0.0f, 10.0f, 10.0f, 2.0f, blue});  // over the rectangle: lines come after
  chart.dots.push_back({45.0f, 25.0f, 4.0f, green});
  chart.labels.push_back({2.0f, 35.0f, 7.0f, "1", black});
  const std::vector<std::uint8_t> pixels = balance::RasteriseChart(chart);
  ASSERT_EQ(pixels.size(), 60u * 40u * 3u);
  struct Case {
    int x, y;
    balance::Colour colour;
  };
  const Case cases[] = {{2, 2, red}, {19, 9, red}, {21, 2, white},  // the rectangle and just beside it
                        {40, 5, blue}, {40, 8, white},              // a horizontal stroke 3 wide
                        {9, 5, blue}, {10, 5, blue}, {13, 5, red},  // a stroke over the rectangle
                        {45, 25, green}, {45, 31, white},           // a dot
                        {4, 28, black}, {2, 28, white}};            // the "1": its stem, clear to its left
  for (const Case& c : cases) {
    const balance::Colour got = At(pixels, chart, c.x, c.y);
    EXPECT_TRUE(got.r == c.colour.r && got.g == c.colour.g && got.b == c.colour.b)
        << "at " << c.x << "," << c.y << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
  }
  EXPECT_EQ(balance::ChartPng(chart).size() > 8, true);
  const std::string svg = balance::ChartSvg(chart);
  EXPECT_NE(svg.find("<rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" fill=\"#ff0000\"/>"), std::string::npos) << svg;
  EXPECT_NE(svg.find("<circle cx=\"45\" cy=\"25\" r=\"4\" fill=\"#00c800\"/>"), std::string::npos) << svg;
}

}  // namespace

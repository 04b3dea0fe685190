/*
 * Turns one chart into two outputs that must agree. The SVG route writes each shape as an element,
 * while the PNG route draws the same shapes into a canvas and hands its RGB bytes to
 * stb_image_write. Both go through rectangles, lines, dots and labels in that order, so later
 * kinds cover earlier ones. Rectangles and strokes reach the pixels as fractional coverage, which
 * smooths their edges, and text is copied from a bitmap font at whole-number scales. A canvas is
 * filled first and then emptied once by its final call.
 */
#include "app/balance/chart.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/balance/pixel_font.h"

namespace balance {
namespace {

// Eight bytes hold the hash sign, six digits and the terminating zero exactly. The colour 46, 160,
// 67 becomes #2ea043.
std::string Hex(Colour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  return text;
}

// Works in one pass, so the ampersands it writes are not escaped again. Quotes pass through
// unchanged, which suits element content but not attribute values.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// An RGB image stored row after row, three bytes per pixel with no padding, the layout the PNG
// writer is told to expect.
class Canvas {
 public:
  Canvas(int width, int height, Colour background)
      : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 3) {
    for (std::size_t i = 0; i < pixels_.size(); i += 3) {
      pixels_[i] = background.r;
      pixels_[i + 1] = background.g;
      pixels_[i + 2] = background.b;
    }
  }

  // Mixes `colour` into the pixel by `coverage` (0 to 1).
  void Blend(int x, int y, Colour colour, float coverage) {
    // Shapes may overhang the picture because outside pixels are dropped here. Stroke also relies
    // on this test, since it passes negative coverage for pixels beyond its edge.
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
    // Stroke passes values above 1 near the middle of a thick line; unclamped, they would
    // overshoot the colour.
    coverage = std::min(coverage, 1.0f);
    std::uint8_t* pixel = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    const std::uint8_t channels[3] = {colour.r, colour.g, colour.b};
    // Moves each channel part of the way to the new colour: from 255 towards 40 at half coverage
    // gives 147.5, stored as 148.
    for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(std::lround(pixel[c] + (channels[c] - pixel[c]) * coverage));
  }

  // Edges may fall between pixels. With x 1.25 and width 2, columns 1, 2 and 3 are covered by
  // 0.75, 1 and 0.25.
  void FillRect(float x, float y, float width, float height, Colour colour) {
    const int x0 = static_cast<int>(std::floor(x)), x1 = static_cast<int>(std::ceil(x + width));
    const int y0 = static_cast<int>(std::floor(y)), y1 = static_cast<int>(std::ceil(y + height));
    for (int py = y0; py < y1; ++py)
      for (int px = x0; px < x1; ++px) {
        const float cover = Overlap(px, x, x + width) * Overlap(py, y, y + height);
        Blend(px, py, colour, cover);
      }
  }

  // A segment `width` wide with round ends, its edge smoothed over one pixel.
  void Stroke(float ax, float ay, float bx, float by, float width, Colour colour) {
    const float half = 0.5f * width;
    // The box is one pixel larger than the stroke on each side so that the smoothed edge is not
    // cut off.
    const int x0 = static_cast<int>(std::floor(std::min(ax, bx) - half - 1)), x1 = static_cast<int>(std::ceil(std::max(ax, bx) + half + 1));
    const int y0 = static_cast<int>(std::floor(std::min(ay, by) - half - 1)), y1 = static_cast<int>(std::ceil(std::max(ay, by) + half + 1));
    const float dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    for (int py = y0; py <= y1; ++py)
      for (int px = x0; px <= x1; ++px) {
        const float cx = px + 0.5f, cy = py + 0.5f;
        // Finds the nearest point of the segment to the pixel's centre, from 0 at the start to 1
        // at the end. The clamp makes the ends round, and a segment of no length uses its start,
        // which avoids a division by zero.
        const float t = length2 > 0.0f ? std::clamp(((cx - ax) * dx + (cy - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
        const float distance = std::hypot(cx - (ax + t * dx), cy - (ay + t * dy));
        // For a width of 3, coverage is full up to 1 pixel from the centre line and reaches zero
        // at 2.
        Blend(px, py, colour, half + 0.5f - distance);
      }
  }

  // A segment of no length with round ends is a disc, so dots share the smoothing of lines.
  void FillDot(float x, float y, float radius, Colour colour) { Stroke(x, y, x, y, 2.0f * radius, colour); }

  void Write(const Chart::Label& label) {
    // Glyphs are 7 dots high and scale by whole numbers: size 10 gives scale 1 and size 14 gives
    // scale 2.
    const int scale = std::max(1, static_cast<int>(std::lround(label.size / 7.0f)));
    const float advance = 6.0f * scale;
    // Each character takes five dots and a gap of one; the gap after the last is left out so that
    // centring is exact. Three characters at scale 2 are 34 pixels wide.
    const float textWidth = advance * static_cast<float>(label.text.size()) - scale;
    float x = label.x;
    if (label.anchor == Chart::Anchor::Middle) x -= 0.5f * textWidth;
    if (label.anchor == Chart::Anchor::End) x -= textWidth;
    // The label's y is the baseline, so the glyph's seven rows end just above it.
    const int top = static_cast<int>(std::lround(label.y)) - 7 * scale;
    for (std::size_t i = 0; i < label.text.size(); ++i) {
      // Bit 4 of a row is its leftmost column, and each set bit becomes a square of scale by scale
      // pixels.
      const auto& rows = Glyph(label.text[i]);
      const int left = static_cast<int>(std::lround(x + advance * static_cast<float>(i)));
      for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 5; ++column)
          if (rows[row] & (0x10 >> column))
            for (int sy = 0; sy < scale; ++sy)
              for (int sx = 0; sx < scale; ++sx) Blend(left + column * scale + sx, top + row * scale + sy, label.fill, 1.0f);
    }
  }

  // Moves the buffer out, so nothing may be drawn on this canvas afterwards.
  std::vector<std::uint8_t> Take() { return std::move(pixels_); }

 private:
  // How much of pixel [p, p + 1) lies within [low, high).
  static float Overlap(int p, float low, float high) {
    // Pixel 3 against 1.25 to 3.25 gives 0.25; ranges that don't meet give a negative difference,
    // clamped to 0.
    return std::clamp(std::min(high, p + 1.0f) - std::max(low, static_cast<float>(p)), 0.0f, 1.0f);
  }

  int width_, height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace

std::string ChartSvg(const Chart& chart) {
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << chart.width << "\" height=\"" << chart.height
      << "\" viewBox=\"0 0 " << chart.width << ' ' << chart.height << "\" font-family=\"DejaVu Sans, sans-serif\">\n";
  svg << "<rect width=\"100%\" height=\"100%\" fill=\"" << Hex(chart.background) << "\"/>\n";
  for (const Chart::Rect& rect : chart.rects)
    svg << "<rect x=\"" << rect.x << "\" y=\"" << rect.y << "\" width=\"" << rect.width << "\" height=\"" << rect.height
        << "\" fill=\"" << Hex(rect.fill) << "\"/>\n";
  for (const Chart::Line& line : chart.lines)
    svg << "<line x1=\"" << line.x1 << "\" y1=\"" << line.y1 << "\" x2=\"" << line.x2 << "\" y2=\"" << line.y2
        << "\" stroke=\"" << Hex(line.stroke) << "\" stroke-width=\"" << line.width << "\" stroke-linecap=\"round\"/>\n";
  for (const Chart::Dot& dot : chart.dots)
    svg << "<circle cx=\"" << dot.x << "\" cy=\"" << dot.y << "\" r=\"" << dot.radius << "\" fill=\"" << Hex(dot.fill) << "\"/>\n";
  // Labels give the height of a capital while SVG wants the font size, so size 10 is written as
  // about 13.9.
  for (const Chart::Label& label : chart.labels) {
    const char* anchor = label.anchor == Chart::Anchor::Middle ? "middle" : label.anchor == Chart::Anchor::End ? "end" : "start";
    // A capital is about 0.72 of the font size.
    svg << "<text x=\"" << label.x << "\" y=\"" << label.y << "\" font-size=\"" << label.size / 0.72f << "\" fill=\""
        << Hex(label.fill) << "\" text-anchor=\"" << anchor << "\">" << Escaped(label.text) << "</text>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

std::vector<std::uint8_t> RasteriseChart(const Chart& chart) {
  Canvas canvas(chart.width, chart.height, chart.background);
  for (const Chart::Rect& rect : chart.rects) canvas.FillRect(rect.x, rect.y, rect.width, rect.height, rect.fill);
  for (const Chart::Line& line : chart.lines) canvas.Stroke(line.x1, line.y1, line.x2, line.y2, line.width, line.stroke);
  for (const Chart::Dot& dot : chart.dots) canvas.FillDot(dot.x, dot.y, dot.radius, dot.fill);
  for (const Chart::Label& label : chart.labels) canvas.Write(label);
  return canvas.Take();
}

std::vector<std::uint8_t> ChartPng(const Chart& chart) {
  const std::vector<std::uint8_t> pixels = RasteriseChart(chart);
  std::vector<std::uint8_t> png;
  // The callback appends to the vector passed as context. The 3 is the number of channels, and the
  // last argument is the byte length of a row.
  const int written = stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
      },
      &png, chart.width, chart.height, 3, pixels.data(), chart.width * 3);
  // An empty result is how callers learn that encoding failed.
  if (!written) png.clear();
  return png;
}

}  // namespace balance

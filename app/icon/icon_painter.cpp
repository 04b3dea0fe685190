#include "app/icon/icon_painter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

namespace icon {
namespace {

// Picture coordinates: the unit square, x to the right, y down.
struct Point {
  double x = 0;
  double y = 0;
};
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double s) { return {a.x * s, a.y * s}; }
double Dot(Point a, Point b) { return a.x * b.x + a.y * b.y; }

struct Rgb {
  double r = 0, g = 0, b = 0;
};
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scaled(Rgb c, double s) { return {std::min(1.0, c.r * s), std::min(1.0, c.g * s), std::min(1.0, c.b * s)}; }

// The game's colours, from content/materials/.
constexpr Rgb kSky{0.80, 0.92, 1.0};
constexpr Rgb kGrass{0.42, 0.72, 0.5};                // grass.json
constexpr Rgb kTrack{0.93, 0.92, 0.89};               // the lit ground under the sun
constexpr Rgb kRail{0.98, 0.84, 0.2};                 // the track's yellow edges
constexpr Rgb kBuild{0.2, 0.82, 0.35};                // CollectableMats/CollectableBuildMat.json
constexpr Rgb kBlade{0.55, 0.95, 1.0};                // blade.json
constexpr Rgb kGuard{0.95, 0.78, 0.2};                // pole.json
constexpr Rgb kHandle{0.22, 0.45, 0.95};              // runner_body.json
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kShadow{0.1, 0.12, 0.16};

using Polygon = std::vector<Point>;

// Even-odd crossing test: true inside a simple polygon.
bool Inside(const Polygon& polygon, Point p) {
  bool inside = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// The part of `polygon` where Dot(p, normal) >= offset (one pass of Sutherland-Hodgman).
Polygon ClipToHalfPlane(const Polygon& polygon, Point normal, double offset) {
  Polygon kept;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const Point a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    const double da = Dot(a, normal) - offset, db = Dot(b, normal) - offset;
    if (da >= 0) kept.push_back(a);
    if ((da >= 0) != (db >= 0)) kept.push_back(a + (b - a) * (da / (da - db)));
  }
  return kept;
}

// `polygon` turned by `radians` about `pivot` (clockwise on screen, y being down), then moved.
Polygon Placed(Polygon polygon, Point pivot, double radians, Point by) {
  const double c = std::cos(radians), s = std::sin(radians);
  for (Point& p : polygon) {
    const Point d = p - pivot;
    p = pivot + Point{d.x * c - d.y * s, d.x * s + d.y * c} + by;
  }
  return polygon;
}

// A quad of `width` along the segment from `a` to `b`.
Polygon Bar(Point a, Point b, double width) {
  const Point along = b - a;
  const double length = std::sqrt(Dot(along, along));
  const Point side = Point{-along.y, along.x} * (width / 2 / length);
  return {a + side, b + side, b - side, a - side};
}

struct Layer {
  std::function<bool(Point)> covers;
  Rgb colour;
  double opacity = 1;
};

// The icon's layers, back to front, for a picture `size` pixels across.
std::vector<Layer> Scene(int size) {
  std::vector<Layer> layers;
  const auto polygon = [&layers](Polygon shape, Rgb colour, double opacity = 1) {
    layers.push_back({[shape = std::move(shape)](Point p) { return Inside(shape, p); }, colour, opacity});
  };

  // The track between its rails, running to the horizon.
  constexpr double horizon = 0.3;
  polygon({{0.43, horizon}, {0.57, horizon}, {1.05, 1.05}, {-0.05, 1.05}}, kRail);
  polygon({{0.445, horizon}, {0.555, horizon}, {0.94, 1.05}, {0.06, 1.05}}, kTrack);
  // The block's shadow on the track.
  layers.push_back({[](Point p) {
                      const double dx = (p.x - 0.54) / 0.27, dy = (p.y - 0.83) / 0.045;
                      return dx * dx + dy * dy <= 1;
                    },
                    kShadow, 0.22});

  // A build-coloured block seen from the front and above: front, top and right faces, cut along
  // the blade's line, its halves pushed apart across the cut and the upper one tipping away.
  const Point centre{0.52, 0.6};
  const Point along = Point{0.78, -0.62} * (1 / std::sqrt(0.78 * 0.78 + 0.62 * 0.62));
  const Point across{along.y * -1, along.x};  // points down-right of the cut: the lower half's side
  const double cut = Dot(centre, across);
  const double apart = 0.05;
  const Polygon front{{0.29, 0.46}, {0.65, 0.46}, {0.65, 0.82}, {0.29, 0.82}};
  const Polygon top{{0.29, 0.46}, {0.37, 0.37}, {0.73, 0.37}, {0.65, 0.46}};
  const Polygon right{{0.65, 0.46}, {0.73, 0.37}, {0.73, 0.73}, {0.65, 0.82}};
  const std::pair<Polygon, Rgb> faces[] = {
      {front, kBuild}, {top, Mix(kBuild, kWhite, 0.35)}, {right, Scaled(kBuild, 0.72)}};
  for (const double side : {-1.0, 1.0}) {
    for (const auto& [face, colour] : faces) {
      const Polygon half = ClipToHalfPlane(face, across * side, cut * side);
      const double tip = side < 0 ? -0.09 : 0.0;
      if (half.size() >= 3) polygon(Placed(half, centre, tip, across * (side * apart)), colour);
    }
  }

  // The blade in the cut: handle at the lower left, guard, and a tapering blade with a light edge.
  const Point handleEnd = centre - along * 0.43;
  const Point guardAt = centre - along * 0.29;
  const Point tip = centre + along * 0.41;
  // At least a pixel on each side of the blade's middle, so small icons still show it.
  const double half = std::max(0.022, 1.0 / size);
  polygon(Bar(handleEnd, guardAt, 0.045), kHandle);
  polygon(Bar(guardAt - across * 0.065, guardAt + across * 0.065, 0.035), kGuard);
  polygon({guardAt + across * half, guardAt - across * half, tip - across * 0.004, tip + across * 0.004}, kBlade);
  // The light edge only where it is more than a pixel wide: below that it would wash the blade out.
  if (size >= 64) polygon({guardAt - across * (half * 0.2), guardAt - across * half, tip - across * 0.004, tip}, kWhite, 0.85);
  return layers;
}

// Inside the icon's rounded square (a margin of 2 % around it, as desktop icons have).
bool InsideRoundedSquare(Point p) {
  constexpr double low = 0.02, high = 0.98, radius = 0.19;
  const double qx = std::max({low + radius - p.x, p.x - (high - radius), 0.0});
  const double qy = std::max({low + radius - p.y, p.y - (high - radius), 0.0});
  return p.x >= low && p.x <= high && p.y >= low && p.y <= high && qx * qx + qy * qy <= radius * radius;
}

Rgb Background(Point p) {
  constexpr double horizon = 0.3;
  return p.y < horizon ? Mix(kSky, kWhite, 0.35 * (1 - p.y / horizon)) : kGrass;
}

std::uint8_t Byte(double value) { return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 1.0) * 255)); }

}  // namespace

IconImage PaintIcon(int size) {
  if (size < kMinSize || size > kMaxSize)
    throw std::invalid_argument("icon size " + std::to_string(size) + " is outside " + std::to_string(kMinSize) + " to " +
                                std::to_string(kMaxSize) + " pixels");
  const std::vector<Layer> layers = Scene(size);
  // More samples per pixel where pixels are few, so small icons keep their edges smooth.
  const int grid = size <= 64 ? 8 : 4;
  IconImage image{size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4)};
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Rgb sum;
      int covered = 0;
      for (int sy = 0; sy < grid; ++sy) {
        for (int sx = 0; sx < grid; ++sx) {
          const Point p{(px + (sx + 0.5) / grid) / size, (py + (sy + 0.5) / grid) / size};
          if (!InsideRoundedSquare(p)) continue;
          Rgb colour = Background(p);
          for (const Layer& layer : layers)
            if (layer.covers(p)) colour = Mix(colour, layer.colour, layer.opacity);
          sum = {sum.r + colour.r, sum.g + colour.g, sum.b + colour.b};
          ++covered;
        }
      }
      std::uint8_t* out = image.rgba.data() + (static_cast<std::size_t>(py) * size + px) * 4;
      if (covered > 0) {
        out[0] = Byte(sum.r / covered);
        out[1] = Byte(sum.g / covered);
        out[2] = Byte(sum.b / covered);
      }
      out[3] = Byte(static_cast<double>(covered) / (grid * grid));
    }
  }
  return image;
}

}  // namespace icon

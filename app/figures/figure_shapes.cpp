/*
 * Builds triangle meshes from 2D outlines, and matrices that place them. A radius-and-height
 * profile is swept round the y axis or a flat outline is given thickness along z; both add
 * vertices and triangles to a local MeshBuilder, which Finish turns into the returned mesh.
 * Frustums are two-point lathes, and the star generator only makes corners for the prism. The
 * placement functions share one rotation helper and touch no mesh. Nothing is kept between calls,
 * and most unusable input is refused with std::invalid_argument.
 */
#include "app/figures/figure_shapes.h"

#include <cmath>
#include <stdexcept>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/mesh/mesh_builder.h"

namespace figures {
namespace {

// Angle 0 lies on +x and a quarter turn on +z. It also sweeps normals, with their radial part as
// `radius`.
glm::vec3 Around(float radius, float y, float angle) { return {radius * std::cos(angle), y, radius * std::sin(angle)}; }

// The rotation that turns unit vector `from` onto unit vector `to`.
glm::quat TurnOnto(const glm::vec3& from, const glm::vec3& to) {
  const float cosine = glm::dot(from, to);
  // Nearly parallel vectors have a cross product close to zero, which could not be normalised into
  // an axis; the identity (w first) stands in.
  if (cosine > 0.99999f) return glm::quat(1, 0, 0, 0);
  if (cosine < -0.99999f) {
    // Half a turn about any axis square to `from`.
    glm::vec3 axis = glm::cross(from, glm::vec3(1, 0, 0));
    // If `from` itself lies along x, the first cross product vanishes, so z is used instead.
    if (glm::length(axis) < 1e-3f) axis = glm::cross(from, glm::vec3(0, 0, 1));
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  return glm::angleAxis(std::acos(cosine), glm::normalize(glm::cross(from, to)));
}

}  // namespace

std::shared_ptr<engine::Mesh> CreateLatheMesh(std::span<const glm::vec2> profile, int segments, const glm::vec4& color,
                                              float smoothDegrees) {
  if (profile.size() < 2) throw std::invalid_argument("lathe profile needs at least two points");
  if (segments < 3) throw std::invalid_argument("lathe needs at least three segments around");
  for (const glm::vec2& point : profile)
    if (point.x < 0.0f) throw std::invalid_argument("lathe profile has a negative radius");
  const std::size_t bands = profile.size() - 1;
  // Outward normal of each band in the (radius, y) plane: the band's direction turned a quarter
  // turn away from the axis (the outline runs bottom to top with the solid on the axis side).
  std::vector<glm::vec2> bandNormals(bands);
  for (std::size_t i = 0; i < bands; ++i) {
    const glm::vec2 along = profile[i + 1] - profile[i];
    if (glm::length(along) < 1e-6f) throw std::invalid_argument("lathe profile repeats a point");
    // A band going straight up, (0, 1), gives (1, 0), pointing away from the axis. A profile
    // listed top to bottom would turn this inwards.
    bandNormals[i] = glm::normalize(glm::vec2(along.y, -along.x));
  }
  const float smoothCosine = std::cos(glm::radians(smoothDegrees));
  // Both bands meeting at a point compute the same half-way normal, so shading runs on across it.
  // Otherwise each keeps its own: normals 45 degrees apart have a dot product of 0.707, below cos
  // 35 = 0.819, and leave a crease. This works because bands never share vertices.
  auto blended = [&](std::size_t band, std::size_t neighbour) {
    const glm::vec2 a = bandNormals[band], b = bandNormals[neighbour];
    return glm::dot(a, b) >= smoothCosine ? glm::normalize(a + b) : a;
  };

  engine::MeshBuilder b;
  const float step = glm::two_pi<float>() / static_cast<float>(segments);
  for (std::size_t i = 0; i < bands; ++i) {
    const glm::vec2 p0 = profile[i], p1 = profile[i + 1];
    if (p0.x == 0.0f && p1.x == 0.0f) continue;  // a stretch along the axis has no surface
    const glm::vec2 n0 = i > 0 ? blended(i, i - 1) : bandNormals[i];
    const glm::vec2 n1 = i + 1 < bands ? blended(i, i + 1) : bandNormals[i];
    const int first = static_cast<int>(b.positions.size());
    // One column more than there are segments: the last repeats the first position with u = 1, so
    // the texture does not run backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      // A point of the outline on the axis gets one vertex per segment, half way round it, so the
      // tip of a cone is shaded from the side it belongs to.
      const float lower = (static_cast<float>(s) + (p0.x == 0.0f ? 0.5f : 0.0f)) * step;
      const float upper = (static_cast<float>(s) + (p1.x == 0.0f ? 0.5f : 0.0f)) * step;
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      b.Add(Around(p0.x, p0.y, lower), Around(n0.x, n0.y, lower), {u, static_cast<float>(i) / bands});
      b.Add(Around(p1.x, p1.y, upper), Around(n1.x, n1.y, upper), {u, static_cast<float>(i + 1) / bands});
    }
    for (int s = 0; s < segments; ++s) {
      // Each column added its lower vertex, then its upper one: a and c are lower and upper at s,
      // bNext and d the same at s + 1.
      const int a = first + 2 * s, c = a + 1, bNext = a + 2, d = a + 3;
      const float middle = (static_cast<float>(s) + 0.5f) * step;
      const glm::vec3 outward = Around(bandNormals[i].x, bandNormals[i].y, middle);
      if (p0.x > 0.0f && p1.x > 0.0f) {
        b.Triangle(a, bNext, d, outward);
        b.Triangle(a, d, c, outward);
      } else if (p1.x == 0.0f) {
        // The upper end is a tip, so one triangle per segment is enough. With 4 segments, tip
        // vertex c of segment 0 sits at 45 degrees, between a at 0 and bNext at 90.
        b.Triangle(a, bNext, c, outward);
      } else {
        b.Triangle(a, d, c, outward);
      }
    }
  }
  // Flat caps where an end lies off the axis: facing down at the bottom, up at the top.
  for (const auto& [point, down] : {std::pair{profile.front(), true}, std::pair{profile.back(), false}}) {
    if (point.x == 0.0f) continue;
    const glm::vec3 normal(0.0f, down ? -1.0f : 1.0f, 0.0f);
    // Caps get vertices of their own, because their flat normal differs from that of the side at
    // the same rim.
    const int center = b.Add({0.0f, point.y, 0.0f}, normal, glm::vec2(0.5f));
    const int ring = static_cast<int>(b.positions.size());
    for (int s = 0; s < segments; ++s) {
      const float angle = static_cast<float>(s) * step;
      b.Add(Around(point.x, point.y, angle), normal, glm::vec2(std::cos(angle), std::sin(angle)) * 0.5f + 0.5f);
    }
    // The ring has exactly `segments` vertices, without a seam copy, so the modulo closes the fan.
    for (int s = 0; s < segments; ++s) b.Triangle(center, ring + s, ring + (s + 1) % segments, normal);
  }
  if (b.triangles.empty()) throw std::invalid_argument("lathe profile lies on the axis: no surface");
  return b.Finish("Lathe", color);
}

// The height must be positive, or the profile runs downwards and the side normals point inwards.
// Radii are checked by CreateLatheMesh.
std::shared_ptr<engine::Mesh> CreateFrustumMesh(float bottom, float top, float height, int segments, const glm::vec4& color) {
  const glm::vec2 profile[] = {{bottom, -height * 0.5f}, {top, height * 0.5f}};
  return CreateLatheMesh(profile, segments, color);
}

std::shared_ptr<engine::Mesh> CreatePrismMesh(std::span<const glm::vec2> outline, float thickness, const glm::vec4& color) {
  if (outline.size() < 3) throw std::invalid_argument("prism outline needs at least three corners");
  // The fan centre is the mean of the corners, not the centre of area; corners crowded on one side
  // pull it that way.
  glm::vec2 center(0.0f);
  for (const glm::vec2& corner : outline) center += corner;
  center /= static_cast<float>(outline.size());
  const int count = static_cast<int>(outline.size());
  const float half = thickness * 0.5f;

  engine::MeshBuilder b;
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 normal(0.0f, 0.0f, side);
    const int hub = b.Add({center, half * side}, normal, glm::vec2(0.5f));
    const int ring = static_cast<int>(b.positions.size());
    for (const glm::vec2& corner : outline) b.Add({corner, half * side}, normal, corner);
    for (int i = 0; i < count; ++i) b.Triangle(hub, ring + i, ring + (i + 1) % count, normal);
  }
  // Every edge gets four vertices of its own, so each side wall is shaded flat. Neighbouring
  // corners must differ, as a zero-length edge has no direction to normalise.
  for (int i = 0; i < count; ++i) {
    const glm::vec2 p = outline[i], q = outline[(i + 1) % count];
    glm::vec2 across = glm::normalize(glm::vec2(q.y - p.y, p.x - q.x));
    // The quarter turn points outwards for only one outline direction. For the edge (1, 1) to (1,
    // -1) of a square about the origin it gives (-1, 0), against the midpoint (1, 0), so it is
    // flipped.
    if (glm::dot(across, (p + q) * 0.5f - center) < 0.0f) across = -across;
    const glm::vec3 normal(across, 0.0f);
    const int a = b.Add({p, -half}, normal, {0, 0}), c = b.Add({q, -half}, normal, {1, 0});
    const int d = b.Add({q, half}, normal, {1, 1}), e = b.Add({p, half}, normal, {0, 1});
    b.Triangle(a, c, d, normal);
    b.Triangle(a, d, e, normal);
  }
  return b.Finish("Prism", color);
}

std::vector<glm::vec2> StarOutline(int points, float outer, float inner) {
  std::vector<glm::vec2> corners;
  for (int i = 0; i < points * 2; ++i) {
    // Tips and notches alternate half a tip spacing apart: five points give steps of 36 degrees,
    // with tips at 90, 162 and so on.
    const float angle = glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(i) / static_cast<float>(points);
    const float radius = i % 2 == 0 ? outer : inner;
    corners.emplace_back(radius * std::cos(angle), radius * std::sin(angle));
  }
  return corners;
}

glm::mat4 Between(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 along = to - from;
  const float length = glm::length(along);
  if (length < 1e-6f) throw std::invalid_argument("a shape between two points needs two different points");
  // The matrix applies right to left: stretch along y, turn, then move to the midpoint. From (0,
  // 0, 0) to (0, 2, 0), y = -0.5 becomes -1 and lands on 0.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), (from + to) * 0.5f);
  m *= glm::mat4_cast(TurnOnto(glm::vec3(0, 1, 0), along / length));
  return glm::scale(m, glm::vec3(1.0f, length, 1.0f));
}

// `normal` may have any length but zero. For a horizontal normal the turn is about the y axis, so
// the shape's +y stays up, even when facing -z.
glm::mat4 Facing(const glm::vec3& position, const glm::vec3& normal, const glm::vec3& scale) {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position);
  m *= glm::mat4_cast(TurnOnto(glm::vec3(0, 0, 1), glm::normalize(normal)));
  return glm::scale(m, scale);
}

}  // namespace figures

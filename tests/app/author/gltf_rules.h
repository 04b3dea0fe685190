/*
 * Decodes the file's single embedded buffer first, then follows each primitive from its attributes
 * through accessors and buffer views to the raw bytes, and finally checks the references from
 * nodes and scenes. Two helpers inside the checker share the decoded bytes and the list of faults:
 * one resolves an accessor to a byte range, the other copies that range out as floats. Most faults
 * are added to the list and checking goes on. A few that leave nothing sensible to read end the
 * check at once, and then the result holds that one message without those collected before it.
 */
#pragma once
// The structural rules a glTF validator holds a mesh file to, checked on the JSON and the
// embedded buffer: buffer and view extents, accessor sizes, POSITION bounds equal to the data,
// unit normals, equal attribute counts, indices in range, no degenerate triangles, valid node and
// scene references. Returns the broken rules, one line each (empty when the file keeps them all).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace authortest {

// Collects 6 bits per character and emits a byte whenever 8 or more are waiting. For "TQ==", T is
// 19 and Q is 16, giving 19 * 64 + 16 = 1232 in 12 bits; shifted right by 4 that is 77, the letter
// M. The 4 bits left over are dropped.
inline std::vector<unsigned char> DecodeBase64(const std::string& text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::vector<unsigned char> out;
  int bits = 0, buffer = 0;
  for (char c : text) {
    const int v = value(c);
    // Padding and any character outside the alphabet are skipped, not reported; damage of that
    // kind shows up as a length that differs from byteLength.
    if (v < 0) continue;
    buffer = (buffer << 6) | v;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // The mask removes the bits of bytes already emitted, which are still in `buffer` above the
      // new ones.
      out.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

inline std::vector<std::string> BrokenGltfRules(const nlohmann::json& gltf) {
  std::vector<std::string> broken;
  auto fail = [&broken](const std::string& rule) { broken.push_back(rule); };
  // value() with a JSON pointer falls back to the default when the path is missing, so a file
  // without an asset block breaks this same rule.
  if (gltf.value("/asset/version"_json_pointer, std::string()) != "2.0") fail("asset.version is not 2.0");
  if (!gltf.contains("buffers") || gltf["buffers"].size() != 1) return {"expected one buffer"};
  const std::string uri = gltf["buffers"][0].value("uri", "");
  const std::string prefix = "data:application/octet-stream;base64,";
  if (uri.rfind(prefix, 0) != 0) return {"the buffer is not embedded"};
  const std::vector<unsigned char> data = DecodeBase64(uri.substr(prefix.size()));
  if (gltf["buffers"][0].value("byteLength", 0u) != data.size()) fail("buffer byteLength differs from its data");

  // Sets `offset` from the start of the whole buffer, view and accessor offsets added together,
  // and `length` to the size of the whole view. It only records faults, so callers compare their
  // own extent with both the view and the data before copying.
  auto view = [&](int accessorIndex, std::size_t& offset, std::size_t& length) {
    const auto& accessor = gltf["accessors"].at(accessorIndex);
    const auto& bufferView = gltf["bufferViews"].at(accessor.value("bufferView", -1));
    offset = bufferView.value("byteOffset", 0u) + accessor.value("byteOffset", 0u);
    length = bufferView["byteLength"].get<std::size_t>();
    if (bufferView.value("byteOffset", 0u) + length > data.size()) fail("a buffer view reaches past the buffer");
    if (offset % 4 != 0) fail("an accessor is not aligned to 4 bytes");
  };
  // Reads the values as tightly packed; a byteStride is not looked at. For 25 positions of 3
  // components the extent is 25 * 3 * 4 = 300 bytes.
  auto floats = [&](int accessorIndex, int components) {
    std::size_t offset = 0, length = 0;
    view(accessorIndex, offset, length);
    const auto& accessor = gltf["accessors"][accessorIndex];
    const std::size_t count = accessor["count"];
    std::vector<float> values(count * components);
    if (accessor["componentType"] != 5126) fail("a float attribute is not stored as floats");
    if (count * components * 4 > length || offset + count * components * 4 > data.size()) {
      fail("an accessor reaches past its view");
      // An empty result tells the caller that there is nothing to compare, and the copy below is
      // not reached.
      return std::vector<float>();
    }
    std::memcpy(values.data(), data.data() + offset, values.size() * 4);
    return values;
  };

  for (const auto& mesh : gltf.value("meshes", nlohmann::json::array()))
    for (const auto& primitive : mesh["primitives"]) {
      // In glTF mode 4 is a triangle list, and it is also the default when mode is absent.
      if (primitive.value("mode", 4) != 4) fail("a primitive is not a triangle list");
      const auto& attributes = primitive["attributes"];
      const int position = attributes.value("POSITION", -1);
      if (position < 0) return {"a primitive has no POSITION"};
      const std::size_t count = gltf["accessors"][position]["count"];
      for (const auto& [name, index] : attributes.items())
        if (gltf["accessors"][index.get<int>()]["count"] != count) fail(name + " has another count than POSITION");

      const std::vector<float> positions = floats(position, 3);
      const auto& accessor = gltf["accessors"][position];
      if (!accessor.contains("min") || !accessor.contains("max")) fail("POSITION has no min and max");
      for (int axis = 0; axis < 3 && accessor.contains("min") && !positions.empty(); ++axis) {
        // Starting from the two opposite extremes lets the first vertex replace both values.
        float low = std::numeric_limits<float>::max(), high = -low;
        for (std::size_t i = 0; i < count; ++i) {
          low = std::min(low, positions[3 * i + axis]);
          high = std::max(high, positions[3 * i + axis]);
        }
        // The comparison is exact, so the writer must print bounds with enough digits to read back
        // as the same float.
        if (accessor["min"][axis].get<float>() != low || accessor["max"][axis].get<float>() != high)
          fail("POSITION min/max differ from the data on axis " + std::to_string(axis));
      }
      if (attributes.contains("NORMAL")) {
        const std::vector<float> normals = floats(attributes["NORMAL"], 3);
        for (std::size_t i = 0; i + 2 < normals.size(); i += 3) {
          const float length = std::sqrt(normals[i] * normals[i] + normals[i + 1] * normals[i + 1] + normals[i + 2] * normals[i + 2]);
          // Allows for rounding: a length of 1.0004 passes and 1.001 does not. Only the first bad
          // normal is reported, to keep the list short.
          if (std::abs(length - 1.0f) > 5e-4f) {
            fail("normal " + std::to_string(i / 3) + " is not of unit length");
            break;
          }
        }
      }
      // A primitive without indices is finished here; its triangles are not tested for area.
      if (!primitive.contains("indices")) continue;
      std::size_t offset = 0, length = 0;
      const int indicesAccessor = primitive["indices"];
      view(indicesAccessor, offset, length);
      const std::size_t indexCount = gltf["accessors"][indicesAccessor]["count"];
      if (gltf["accessors"][indicesAccessor]["componentType"] != 5125) fail("indices are not unsigned ints");
      if (indexCount % 3 != 0) fail("the index count is not a multiple of 3");
      if (offset + indexCount * 4 > data.size() || indexCount * 4 > length) return {"indices reach past their view"};
      std::vector<std::uint32_t> indices(indexCount);
      std::memcpy(indices.data(), data.data() + offset, indexCount * 4);
      // The bound leaves out an incomplete last triple, which the multiple-of-3 rule has already
      // reported.
      for (std::size_t t = 0; t + 2 < indexCount; t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Has to come before the corners are looked up, since the index is used directly as a
        // position in the vertex data.
        if (a >= count || b >= count || c >= count) {
          fail("an index is out of range");
          break;
        }
        auto at = [&](std::uint32_t i, int axis) { return positions[3 * i + axis]; };
        const float ux = at(b, 0) - at(a, 0), uy = at(b, 1) - at(a, 1), uz = at(b, 2) - at(a, 2);
        const float vx = at(c, 0) - at(a, 0), vy = at(c, 1) - at(a, 1), vz = at(c, 2) - at(a, 2);
        // The cross product of two edges is zero when the corners lie on one line. For (0,0,0),
        // (1,0,0) and (2,0,0) the edges are (1,0,0) and (2,0,0), and all three components come out
        // 0. A very thin triangle with a nonzero result passes.
        const float cx = uy * vz - uz * vy, cy = uz * vx - ux * vz, cz = ux * vy - uy * vx;
        if (a == b || b == c || a == c || cx * cx + cy * cy + cz * cz == 0.0f) {
          fail("triangle " + std::to_string(t / 3) + " is degenerate");
          break;
        }
      }
    }
  for (const auto& node : gltf.value("nodes", nlohmann::json::array()))
    if (node.contains("mesh") && node["mesh"].get<std::size_t>() >= gltf["meshes"].size()) fail("a node names a missing mesh");
  for (const auto& scene : gltf.value("scenes", nlohmann::json::array()))
    for (const auto& node : scene["nodes"])
      if (node.get<std::size_t>() >= gltf["nodes"].size()) fail("a scene names a missing node");
  return broken;
}

}  // namespace authortest

// glTF 2.0 through tinygltf: the first primitive of the first mesh, read with every offset and
// count checked against its buffer; written as one buffer (embedded in .gltf, binary in .glb).
// Images are neither decoded nor loaded: only geometry is read.

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cstring>

#include "app/slice/mesh_file.h"
#include "engine/render/mesh_normals.h"

namespace slicetool {
namespace {

// Reporting success for an image it leaves untouched lets tinygltf carry on to the geometry,
// whatever the image holds.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

// Folds a loader message into one line for use inside an exception text. The end is trimmed first
// so that final line breaks do not turn into spaces: "a\nb\n" becomes "a b".
std::string OneLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  for (auto& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

// True when `count` elements of `element` bytes, `stride` bytes apart (stride >= element > 0),
// starting `offset` bytes in, lie within `length` bytes; no step can overflow.
bool Fits(std::size_t offset, std::size_t count, std::size_t stride, std::size_t element, std::size_t length) {
  if (count == 0) return true;
  // Each subtraction is guarded by the comparison before it, so the unsigned values cannot wrap
  // below zero.
  if (offset > length || element > length - offset) return false;
  // The last element starts (count - 1) * stride bytes after the first; dividing the room left
  // avoids that product, which could overflow. With length 36, offset 0 and stride and element 12,
  // (36 - 12) / 12 = 2, so three elements fit and a fourth does not.
  return count - 1 <= (length - offset - element) / stride;
}

// True when the view's bytes lie within its buffer of `size` bytes.
bool ViewFits(const tinygltf::BufferView& view, std::size_t size) {
  // Compares by subtraction because byteOffset + byteLength could wrap round. In a buffer of 100
  // bytes, a view of 40 may start at 60 at the latest.
  return view.byteLength <= size && view.byteOffset <= size - view.byteLength;
}

// Reads accessor `index` as `components` floats per element (normalised integers allowed where
// `allowNormalized`), checking every range.
std::vector<float> ReadFloats(const std::string& path, const tinygltf::Model& model, int index, int type,
                              const char* what, bool allowNormalized) {
  if (index < 0 || index >= static_cast<int>(model.accessors.size()))
    throw MeshFileError(path + ": " + what + " accessor " + std::to_string(index) + " does not exist");
  const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
  if (a.sparse.isSparse) throw MeshFileError(path + ": sparse " + std::string(what) + " accessors are not supported");
  if (a.type != type) throw MeshFileError(path + ": " + what + " accessor has the wrong type");
  const int components = tinygltf::GetNumComponentsInType(static_cast<uint32_t>(type));
  // An unknown component type gives no usable size here; the type check below throws before the
  // size is used.
  const int componentSize = tinygltf::GetComponentSizeInBytes(static_cast<uint32_t>(a.componentType));
  const bool isFloat = a.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
  // Only unsigned bytes and shorts flagged as normalised qualify, and only if the caller allows
  // them. ReadGltf does so for texture coordinates, while positions and normals must be floats.
  const bool isNormalized = allowNormalized && a.normalized &&
                            (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                             a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
  if (!isFloat && !isNormalized) throw MeshFileError(path + ": " + what + " accessor has an unsupported component type");
  // An empty accessor returns before its buffer view is looked at, so a bad view reference goes
  // unreported in that case.
  if (a.count == 0) return {};
  if (a.bufferView < 0) return std::vector<float>(a.count * static_cast<std::size_t>(components), 0.0f);  // as glTF defines
  if (a.bufferView >= static_cast<int>(model.bufferViews.size()))
    throw MeshFileError(path + ": " + what + " accessor refers to a missing buffer view");
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
    throw MeshFileError(path + ": buffer view refers to a missing buffer");
  const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
  // Bytes in one packed element: 12 for three floats, 4 for two unsigned shorts.
  const std::size_t element = static_cast<std::size_t>(components * componentSize);
  // A stride of zero means packed elements. Interleaved data sets it larger: at stride 32, a
  // 12-byte position is followed by 20 bytes belonging to other attributes.
  const std::size_t stride = view.byteStride ? view.byteStride : element;
  const std::size_t start = view.byteOffset + a.byteOffset;
  // The checks nest: the view must lie in the buffer, then the elements in the view. The stride
  // test comes first because Fits relies on stride >= element. Once all three pass, start and
  // every read below stay inside data.
  if (stride < element || !ViewFits(view, data.size()) || !Fits(a.byteOffset, a.count, stride, element, view.byteLength))
    throw MeshFileError(path + ": " + what + " accessor reaches past the end of its buffer");
  std::vector<float> out(a.count * static_cast<std::size_t>(components), 0.0f);
  for (std::size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = data.data() + start + i * stride;
    for (int c = 0; c < components; ++c) {
      float value;
      if (isFloat) {
        // Copied rather than read through a float pointer, since the file's offsets and stride
        // need not leave the value aligned for a float.
        std::memcpy(&value, p + 4 * c, 4);
      } else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
        // The full integer range maps to 0 to 1: byte 255 gives 1.0 and byte 51 gives 0.2. Shorts
        // are divided by 65535 in the same way below.
        value = static_cast<float>(p[c]) / 255.0f;
      } else {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * c, 2);
        value = static_cast<float>(v) / 65535.0f;
      }
      // The output is packed whatever the source stride was: component c of element i lands at i *
      // components + c.
      out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = value;
    }
  }
  return out;
}

// Reads the index accessor and widens its values to 32 bits. The index must not be negative:
// ReadGltf calls this only when the primitive names an accessor. The values are not compared with
// the vertex count here; ReadGltf does that for indexed and unindexed meshes alike.
std::vector<std::uint32_t> ReadIndices(const std::string& path, const tinygltf::Model& model, int index) {
  if (index >= static_cast<int>(model.accessors.size()))
    throw MeshFileError(path + ": index accessor " + std::to_string(index) + " does not exist");
  const tinygltf::Accessor& a = model.accessors[static_cast<std::size_t>(index)];
  if (a.sparse.isSparse) throw MeshFileError(path + ": sparse index accessors are not supported");
  if (a.type != TINYGLTF_TYPE_SCALAR) throw MeshFileError(path + ": index accessor is not scalar");
  // The byte width doubles as the type test: 0 marks a component type that is not accepted, and
  // also picks the copy branch in the loop below.
  const int size = a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                   : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                   : a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                               : 0;
  if (size == 0) throw MeshFileError(path + ": index accessor has an unsupported component type");
  if (a.count == 0) return {};
  // ReadFloats fills in zeros when there is no buffer view; for indices that is an error, as
  // all-zero indices could only give triangles without area.
  if (a.bufferView < 0 || a.bufferView >= static_cast<int>(model.bufferViews.size()))
    throw MeshFileError(path + ": index accessor refers to a missing buffer view");
  const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(a.bufferView)];
  if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
    throw MeshFileError(path + ": buffer view refers to a missing buffer");
  const std::vector<unsigned char>& data = model.buffers[static_cast<std::size_t>(view.buffer)].data;
  const std::size_t stride = view.byteStride ? view.byteStride : static_cast<std::size_t>(size);
  if (stride < static_cast<std::size_t>(size) || !ViewFits(view, data.size()) ||
      !Fits(a.byteOffset, a.count, stride, static_cast<std::size_t>(size), view.byteLength))
    throw MeshFileError(path + ": index accessor reaches past the end of its buffer");
  std::vector<std::uint32_t> out(a.count);
  // Formed only after the range checks, which bound both offsets by the size of the buffer.
  const unsigned char* base = data.data() + view.byteOffset + a.byteOffset;
  for (std::size_t i = 0; i < a.count; ++i) {
    const unsigned char* p = base + i * stride;
    if (size == 1) {
      out[i] = *p;
    } else if (size == 2) {
      std::uint16_t v;
      std::memcpy(&v, p, 2);
      out[i] = v;
    } else {
      std::memcpy(&out[i], p, 4);
    }
  }
  return out;
}

}  // namespace

// Reads the attributes into parallel arrays, then the indices, and unrolls strips and fans so that
// the result is always a plain triangle list. Normals come last because computing them needs the
// finished positions and triangles. Each failure found here throws MeshFileError, with the path
// leading the message.
MeshData ReadGltf(const std::string& path, bool binary) {
  tinygltf::TinyGLTF loader;
  // Must be set before the load call, since tinygltf is built here without its own image decoder.
  loader.SetImageLoader(SkipImage, nullptr);
  tinygltf::Model model;
  std::string error, warning;
  const bool ok = binary ? loader.LoadBinaryFromFile(&model, &error, &warning, path)
                         : loader.LoadASCIIFromFile(&model, &error, &warning, path);
  // The loader's text may span several lines, so it is folded into one. Warnings are collected but
  // not reported.
  if (!ok) throw MeshFileError(path + ": cannot read glTF" + (error.empty() ? "" : ": " + OneLine(error)));
  if (model.meshes.empty() || model.meshes[0].primitives.empty()) throw MeshFileError(path + ": no mesh");
  const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
  // A negative mode means none was set; glTF's default is triangles.
  const int mode = primitive.mode < 0 ? TINYGLTF_MODE_TRIANGLES : primitive.mode;
  if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN)
    throw MeshFileError(path + ": the first primitive is not made of triangles");
  // Gives -1 for a missing attribute, which the callers below test for before reading.
  const auto attribute = [&](const char* name) {
    const auto it = primitive.attributes.find(name);
    return it == primitive.attributes.end() ? -1 : it->second;
  };
  if (attribute("POSITION") < 0) throw MeshFileError(path + ": the first primitive has no POSITION");
  const std::vector<float> p = ReadFloats(path, model, attribute("POSITION"), TINYGLTF_TYPE_VEC3, "POSITION", false);
  // The number of positions sets the vertex count that normals, texture coordinates and indices
  // are held to.
  const std::size_t count = p.size() / 3;
  MeshData mesh;
  mesh.positions.resize(count);
  for (std::size_t i = 0; i < count; ++i) mesh.positions[i] = {p[3 * i], p[3 * i + 1], p[3 * i + 2]};
  // Without this attribute mesh.normals stays empty, which is the signal further down to compute
  // them.
  if (attribute("NORMAL") >= 0) {
    const std::vector<float> n = ReadFloats(path, model, attribute("NORMAL"), TINYGLTF_TYPE_VEC3, "NORMAL", false);
    if (n.size() / 3 != count)
      throw MeshFileError(path + ": attribute counts do not match (" + std::to_string(count) + " positions, " +
                          std::to_string(n.size() / 3) + " normals)");
    mesh.normals.resize(count);
    for (std::size_t i = 0; i < count; ++i) mesh.normals[i] = {n[3 * i], n[3 * i + 1], n[3 * i + 2]};
  }
  if (attribute("TEXCOORD_0") >= 0) {
    const std::vector<float> t = ReadFloats(path, model, attribute("TEXCOORD_0"), TINYGLTF_TYPE_VEC2, "TEXCOORD_0", true);
    if (t.size() / 2 != count)
      throw MeshFileError(path + ": attribute counts do not match (" + std::to_string(count) + " positions, " +
                          std::to_string(t.size() / 2) + " texture coordinates)");
    mesh.uvs.resize(count);
    for (std::size_t i = 0; i < count; ++i) mesh.uvs[i] = {t[2 * i], t[2 * i + 1]};
  } else {
    // Zeros keep the array as long as the positions, which Validate requires.
    mesh.uvs.assign(count, glm::vec2(0.0f));
  }
  std::vector<std::uint32_t> indices;
  if (primitive.indices >= 0) {
    indices = ReadIndices(path, model, primitive.indices);
  } else {
    // An unindexed primitive uses its vertices in stored order, so 0, 1, 2 and so on lets the code
    // below treat both kinds alike.
    indices.resize(count);
    for (std::size_t i = 0; i < count; ++i) indices[i] = static_cast<std::uint32_t>(i);
  }
  // Has to come before any triangle is used: ComputeNormals looks up positions by these indices
  // without checking them.
  for (std::uint32_t index : indices)
    if (index >= count)
      throw MeshFileError(path + ": index " + std::to_string(index) + " is out of range (" + std::to_string(count) +
                          " vertices)");
  auto add = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.triangles.insert(mesh.triangles.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
  };
  if (mode == TINYGLTF_MODE_TRIANGLES) {
    if (indices.size() % 3 != 0) throw MeshFileError(path + ": the index count is not a multiple of 3");
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) add(indices[i], indices[i + 1], indices[i + 2]);
  } else if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
    // Each index from the third on forms a triangle with the two before it. Every second triangle
    // has its first two corners swapped, or it would face the other way: indices 0 1 2 3 give
    // (0,1,2) and (2,1,3).
    for (std::size_t i = 0; i + 2 < indices.size(); ++i) {
      if (i % 2 == 0) add(indices[i], indices[i + 1], indices[i + 2]);
      else add(indices[i + 1], indices[i], indices[i + 2]);
    }
  } else {
    // All triangles share the first index: 0 1 2 3 gives (0,1,2) and (0,2,3). With no indices the
    // loop never runs, so indices[0] is not read.
    for (std::size_t i = 1; i + 1 < indices.size(); ++i) add(indices[0], indices[i], indices[i + 1]);
  }
  // Reached by an empty index list, or by a strip or fan of fewer than three indices.
  if (mesh.triangles.empty()) throw MeshFileError(path + ": no mesh (no triangles)");
  if (mesh.normals.empty()) mesh.normals = ComputeNormals(mesh);
  // Runs on normals from the file and on computed ones alike.
  engine::RepairNormals(mesh.positions, mesh.triangles, mesh.normals);
  return mesh;
}

// Packs positions, normals, texture coordinates and indices into one buffer in that order, each
// with its own view and accessor. Normals and texture coordinates must have as many entries as
// positions, because the position count decides how many bytes are copied from each.
void WriteGltf(const std::string& path, const MeshData& mesh, bool binary) {
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "slicerun-slice";
  tinygltf::Buffer buffer;
  // Pads to a multiple of 4 before taking the offset, because glTF wants accessor data aligned to
  // its component size. The blocks written today are all multiples of 4 bytes, so padding matters
  // only if a narrower type is added.
  auto append = [&](const void* data, std::size_t bytes) {
    while (buffer.data.size() % 4 != 0) buffer.data.push_back(0);
    const std::size_t offset = buffer.data.size();
    const auto* p = static_cast<const unsigned char*>(data);
    buffer.data.insert(buffer.data.end(), p, p + bytes);
    return offset;
  };
  auto view = [&](std::size_t offset, std::size_t bytes, int target) {
    tinygltf::BufferView v;
    // Names the single buffer, which joins the model only after all the views are made.
    v.buffer = 0;
    v.byteOffset = offset;
    v.byteLength = bytes;
    v.target = target;
    model.bufferViews.push_back(v);
    return static_cast<int>(model.bufferViews.size()) - 1;
  };
  // The accessor's own byte offset stays 0, as each one has a view to itself.
  auto accessor = [&](int bufferView, int componentType, std::size_t count, int type) {
    tinygltf::Accessor a;
    a.bufferView = bufferView;
    a.componentType = componentType;
    a.count = count;
    a.type = type;
    model.accessors.push_back(a);
    return static_cast<int>(model.accessors.size()) - 1;
  };
  const std::size_t n = mesh.positions.size();
  std::vector<std::uint32_t> indices(mesh.triangles.begin(), mesh.triangles.end());
  // The calls run from the inside out: bytes are appended, a view is made over them, then an
  // accessor over the view. A position takes 12 bytes, three packed floats.
  const int positions = accessor(view(append(mesh.positions.data(), n * 12), n * 12, TINYGLTF_TARGET_ARRAY_BUFFER),
                                 TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC3);
  // glTF requires minimum and maximum on the POSITION accessor. The search starts from the first
  // vertex, not from zero, so a mesh away from the origin gets tight bounds; an empty mesh gets
  // zeros.
  glm::vec3 low(0.0f), high(0.0f);
  if (n > 0) {
    low = high = mesh.positions[0];
    for (const auto& q : mesh.positions) low = glm::min(low, q), high = glm::max(high, q);
  }
  model.accessors[static_cast<std::size_t>(positions)].minValues = {low.x, low.y, low.z};
  model.accessors[static_cast<std::size_t>(positions)].maxValues = {high.x, high.y, high.z};
  const int normals = accessor(view(append(mesh.normals.data(), n * 12), n * 12, TINYGLTF_TARGET_ARRAY_BUFFER),
                               TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC3);
  const int uvs = accessor(view(append(mesh.uvs.data(), n * 8), n * 8, TINYGLTF_TARGET_ARRAY_BUFFER),
                           TINYGLTF_COMPONENT_TYPE_FLOAT, n, TINYGLTF_TYPE_VEC2);
  const int index = accessor(view(append(indices.data(), indices.size() * 4), indices.size() * 4,
                                  TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER),
                             TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, indices.size(), TINYGLTF_TYPE_SCALAR);
  // The buffer is moved away here, so every append must come before this line.
  model.buffers.push_back(std::move(buffer));
  tinygltf::Primitive primitive;
  primitive.attributes["POSITION"] = positions;
  primitive.attributes["NORMAL"] = normals;
  primitive.attributes["TEXCOORD_0"] = uvs;
  primitive.indices = index;
  primitive.mode = TINYGLTF_MODE_TRIANGLES;
  tinygltf::Mesh gltfMesh;
  gltfMesh.name = "half";
  gltfMesh.primitives.push_back(primitive);
  model.meshes.push_back(gltfMesh);
  // A node and a default scene place the mesh in the file's scene; without them a viewer has a
  // mesh but nothing to show.
  tinygltf::Node node;
  node.mesh = 0;
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;
  tinygltf::TinyGLTF writer;
  // The two true arguments embed images and buffers, so the result is a single file. Text output
  // is indented and binary output is not.
  if (!writer.WriteGltfSceneToFile(&model, path, true, true, !binary, binary))
    throw MeshFileError(path + ": cannot be written");
}

}  // namespace slicetool

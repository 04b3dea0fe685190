// glTF 2.0 meshes through tinygltf. Only geometry matters here: images are never decoded, and
// every accessor is checked against its buffer before it is read, since tinygltf leaves that to
// the caller and a damaged file must give an error, not a read past the end.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include "engine/mesh/gltf.h"
#include "engine/mesh/mesh_normals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <limits>
#include <map>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/file_read.h"
#include "engine/core/json_nesting.h"

namespace engine {
namespace {

// Every error in loading and saving that starts here leaves as a GltfError naming the file. Since
// the call does not return, the checks below need no else branch: the code after a check may rely
// on it having passed.
[[noreturn]] void Fail(const std::string& file, const std::string& what) {
  throw GltfError("glTF file '" + file + "': " + what);
}

// Returning true reports the image as loaded, so a file with textures still loads although its
// pixels are never looked at.
bool IgnoreImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
  return true;
}

// Reads one accessor as floats (or integers for indices), checking that every element lies in
// its buffer view and the view in its buffer.
class AccessorReader {
 public:
  AccessorReader(const tinygltf::Model& model, const std::string& file) : model_(model), file_(file) {}

  // Components per element of an accessor of `type`, and bytes per component.
  static int ComponentCount(int type) {
    switch (type) {
      case TINYGLTF_TYPE_SCALAR: return 1;
      case TINYGLTF_TYPE_VEC2: return 2;
      case TINYGLTF_TYPE_VEC3: return 3;
      case TINYGLTF_TYPE_VEC4: return 4;
      // Matrix types end here. Open turns the 0 into an "unsupported element type" error, so no
      // view with zero components gets out.
      default: return 0;
    }
  }
  static int ComponentSize(int componentType) {
    switch (componentType) {
      case TINYGLTF_COMPONENT_TYPE_BYTE:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
      case TINYGLTF_COMPONENT_TYPE_SHORT:
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
      case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
      // Component types that are not listed give 0, which Open refuses before it uses the size to
      // work out a stride.
      default: return 0;
    }
  }

  // A checked window on one accessor: element i starts at data + i * stride. The pointer is
  // borrowed from the model's buffer, so a View must not outlive the model, and data may be read
  // only for elements below count.
  struct View {
    const unsigned char* data = nullptr;
    std::size_t count = 0;
    // Bytes from the start of one element to the start of the next. It is larger than the element
    // where attributes are interleaved.
    std::size_t stride = 0;
    int components = 0;
    int componentType = 0;
    bool normalized = false;
  };

  // All bounds checking happens here, once per accessor. Component and Index check nothing, so
  // their callers must stay below the view's count and components. The role only serves the error
  // messages.
  View Open(int accessorIndex, const std::string& role) const {
    if (accessorIndex < 0 || accessorIndex >= static_cast<int>(model_.accessors.size()))
      Fail(file_, role + " refers to accessor " + std::to_string(accessorIndex) + ", which does not exist");
    const tinygltf::Accessor& accessor = model_.accessors[accessorIndex];
    const std::string name = role + " (accessor " + std::to_string(accessorIndex) + ")";
    // A sparse accessor replaces some of its elements with values stored elsewhere. Reading just
    // its base view would give wrong geometry without any error.
    if (accessor.sparse.isSparse) Fail(file_, name + " is sparse, which is not supported");
    View view;
    view.components = ComponentCount(accessor.type);
    const int componentSize = ComponentSize(accessor.componentType);
    if (view.components == 0 || componentSize == 0) Fail(file_, name + " has an unsupported element type");
    view.componentType = accessor.componentType;
    view.normalized = accessor.normalized;
    view.count = accessor.count;
    // An accessor may leave out its buffer view, which shows as a negative index. There is nothing
    // to point at then, so it is refused like an index that is too large.
    if (accessor.bufferView < 0 || accessor.bufferView >= static_cast<int>(model_.bufferViews.size()))
      Fail(file_, name + " has no valid buffer view");
    const tinygltf::BufferView& bufferView = model_.bufferViews[accessor.bufferView];
    if (bufferView.buffer < 0 || bufferView.buffer >= static_cast<int>(model_.buffers.size()))
      Fail(file_, name + ": buffer view " + std::to_string(accessor.bufferView) + " has no valid buffer");
    const tinygltf::Buffer& buffer = model_.buffers[bufferView.buffer];
    // The offset is tested first so that the subtraction cannot go below zero. Adding offset and
    // length instead could wrap around and let a huge length pass.
    if (bufferView.byteOffset > buffer.data.size() || bufferView.byteLength > buffer.data.size() - bufferView.byteOffset)
      Fail(file_, "buffer view " + std::to_string(accessor.bufferView) + " runs past the end of its buffer (" +
                      std::to_string(buffer.data.size()) + " bytes)");
    const std::size_t elementSize = static_cast<std::size_t>(view.components) * componentSize;
    // A stride of 0 means tightly packed elements. A vec3 of floats then gets 3 * 4 = 12 bytes.
    view.stride = bufferView.byteStride ? bufferView.byteStride : elementSize;
    // Past this line the stride is at least one element, so it is never zero when it divides
    // below.
    if (view.stride < elementSize) Fail(file_, name + ": the buffer view's stride is smaller than one element");
    if (view.count > 0) {
      // Compared without multiplying out the count first: a huge count must not wrap around.
      const std::size_t largest = std::numeric_limits<std::size_t>::max();
      // Each term keeps the subtraction in the next one from wrapping, so their order matters. The
      // last element needs only its own size, not a full stride: with 12-byte elements, stride 16
      // and a view of 44 bytes, (44 - 12) / 16 = 2, so count - 1 may be 2 and three elements fit
      // (32 + 12 = 44).
      const bool fits = accessor.byteOffset <= bufferView.byteLength &&
                        elementSize <= bufferView.byteLength - accessor.byteOffset &&
                        view.count - 1 <= (bufferView.byteLength - accessor.byteOffset - elementSize) / view.stride;
      if (!fits) {
        // This serves the message only: the number of bytes needed may itself be too large for
        // size_t, and a wrapped number would mislead the reader of the error.
        const bool representable = accessor.byteOffset <= largest - elementSize &&
                                   view.count - 1 <= (largest - elementSize - accessor.byteOffset) / view.stride;
        const std::string needed = representable
                                       ? std::to_string(accessor.byteOffset + (view.count - 1) * view.stride + elementSize)
                                       : "more than " + std::to_string(largest);
        Fail(file_, name + " needs " + needed + " bytes but its buffer view holds " + std::to_string(bufferView.byteLength));
      }
    }
    view.data = buffer.data.data() + bufferView.byteOffset + accessor.byteOffset;
    return view;
  }

  // Converts one component to float, whatever its stored type. Normalized integers are scaled to
  // 0..1 or -1..1, others keep their value.
  static float Component(const View& view, std::size_t element, int component) {
    const unsigned char* at = view.data + element * view.stride + component * ComponentSize(view.componentType);
    switch (view.componentType) {
      case TINYGLTF_COMPONENT_TYPE_FLOAT: {
        float value;
        // Copied rather than read through a float pointer, because strides and offsets from the
        // file may leave the address unaligned. The 2-byte and 4-byte integers below are read the
        // same way.
        std::memcpy(&value, at, 4);
        return value;
      }
      // A normalized 255 gives 1.0 and 51 gives 0.2.
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return view.normalized ? *at / 255.0f : *at;
      case TINYGLTF_COMPONENT_TYPE_BYTE: {
        const auto value = static_cast<signed char>(*at);
        // The signed range has one more value below zero than above: -128 / 127 is about -1.008,
        // so it is clamped to -1. The 16-bit case does the same for -32768.
        return view.normalized ? std::max(value / 127.0f, -1.0f) : value;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t value;
        std::memcpy(&value, at, 2);
        return view.normalized ? value / 65535.0f : value;
      }
      case TINYGLTF_COMPONENT_TYPE_SHORT: {
        std::int16_t value;
        std::memcpy(&value, at, 2);
        return view.normalized ? std::max(value / 32767.0f, -1.0f) : value;
      }
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        std::uint32_t value;
        std::memcpy(&value, at, 4);
        // A float holds whole numbers exactly only up to 2^24, which is why vertex indices are
        // read through Index and not through this method.
        return static_cast<float>(value);
      }
      default: return 0.0f;
    }
  }

  // Reads an index without going through float. Any type other than the two smaller unsigned ones
  // is read as 32 bits, so the caller must first have limited the type to unsigned integers, as
  // AddTriangles does.
  static std::uint32_t Index(const View& view, std::size_t element) {
    const unsigned char* at = view.data + element * view.stride;
    switch (view.componentType) {
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *at;
      case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        std::uint16_t value;
        std::memcpy(&value, at, 2);
        return value;
      }
      default: {
        std::uint32_t value;
        std::memcpy(&value, at, 4);
        return value;
      }
    }
  }

 private:
  // Both members are references: the model and the file name must outlive the reader.
  const tinygltf::Model& model_;
  const std::string& file_;
};

// Collected geometry in our (left-handed) space.
struct Geometry {
  // The four vertex arrays run in parallel. AddVertices grows each of them by the same count and
  // fills in a default where a primitive lacks an attribute, so one index fits them all.
  std::vector<glm::vec3> positions, normals;
  std::vector<glm::vec2> uvs;
  std::vector<glm::vec4> colors;
  // One list per primitive, with indices that count from the start of the shared vertex arrays
  // rather than from the primitive's own first vertex.
  std::vector<std::vector<int>> subMeshes;
  // Primitives of one placement that share their attribute accessors (sub-meshes written as
  // one vertex list) share their vertices too: first vertex per (placement, attributes).
  std::map<std::pair<int, std::map<std::string, int>>, std::size_t> sharedVertices;
  // The arrays are padded to full length in any case, so their size cannot tell whether a
  // primitive really supplied the attribute. These flags can.
  bool anyNormals = false, anyUVs = false, anyColors = false;
  bool toGameSpace = true;  // mirror x (and reverse the winding), flip v
};

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

glm::mat4 NodeMatrix(const tinygltf::Node& node) {
  // An explicit matrix takes the place of translation, rotation and scale. glTF and glm both store
  // it column by column, so the 16 values are copied in order.
  if (node.matrix.size() == 16) {
    glm::mat4 matrix;
    for (int i = 0; i < 16; ++i) glm::value_ptr(matrix)[i] = static_cast<float>(node.matrix[i]);
    return matrix;
  }
  // Built as translation * rotation * scale, so a point is scaled first and moved last: with scale
  // 2 and translation 5 along x, x = 1 lands at 7. A part the node leaves out counts as identity.
  glm::mat4 matrix(1.0f);
  if (node.translation.size() == 3)
    matrix = glm::translate(matrix, glm::vec3(node.translation[0], node.translation[1], node.translation[2]));
  // glTF stores a quaternion as x, y, z, w, while this glm constructor takes w first, hence index
  // 3 in front.
  if (node.rotation.size() == 4)
    matrix *= glm::mat4_cast(glm::quat(static_cast<float>(node.rotation[3]), static_cast<float>(node.rotation[0]),
                                       static_cast<float>(node.rotation[1]), static_cast<float>(node.rotation[2])));
  if (node.scale.size() == 3) matrix = glm::scale(matrix, glm::vec3(node.scale[0], node.scale[1], node.scale[2]));
  return matrix;
}

void AddVertices(const AccessorReader& reader, const tinygltf::Primitive& primitive, const std::string& file,
                 const std::string& where, const AccessorReader::View& positions, const glm::mat4& placement,
                 Geometry& out);
void AddTriangles(const AccessorReader& reader, const tinygltf::Primitive& primitive, const std::string& file,
                  const std::string& where, std::size_t count, std::size_t first, const glm::mat4& placement,
                  Geometry& out);

// Adds one primitive as one sub-mesh. Its vertices are appended by AddVertices unless an earlier
// primitive of the same placement already did so, and its triangles are then offset to wherever
// those vertices start.
void AddPrimitive(const tinygltf::Model& model, const std::string& file, int meshIndex, int primitiveIndex,
                  int placementId, const glm::mat4& placement, Geometry& out) {
  const tinygltf::Primitive& primitive = model.meshes[meshIndex].primitives[primitiveIndex];
  const std::string where = "mesh " + std::to_string(meshIndex) + " primitive " + std::to_string(primitiveIndex);
  // An unset mode counts as triangles, which is glTF's default.
  if (primitive.mode != -1 && primitive.mode != TINYGLTF_MODE_TRIANGLES)
    Fail(file, where + " is not a triangle list (mode " + std::to_string(primitive.mode) + ")");
  AccessorReader reader(model, file);
  auto attribute = [&](const char* name) {
    auto found = primitive.attributes.find(name);
    return found == primitive.attributes.end() ? -1 : found->second;
  };
  const int positionIndex = attribute("POSITION");
  if (positionIndex < 0) Fail(file, where + " has no POSITION attribute");
  // Opened even when the vertices turn out to be shared, because the vertex count is still needed
  // to check this primitive's indices.
  const auto positions = reader.Open(positionIndex, where + " POSITION");
  // AddVertices reads components 0 to 2 of this view without checking again, so it depends on this
  // test.
  if (positions.components != 3 || positions.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
    Fail(file, where + " POSITION must be three floats per vertex");
  // glTF accessors hold at least one element; an empty one leaves nothing to draw, collide or cut.
  if (positions.count == 0) Fail(file, where + " POSITION has no vertices");
  const std::size_t count = positions.count;
  // The placement belongs to the key because the same accessors under another node give different
  // positions. Two primitives of node 4 with equal attributes share one block of vertices; the
  // same mesh under node 5 gets its own.
  const auto sharedKey = std::make_pair(placementId, std::map<std::string, int>(primitive.attributes.begin(),
                                                                                 primitive.attributes.end()));
  const auto shared = out.sharedVertices.find(sharedKey);
  const bool reuse = shared != out.sharedVertices.end();
  // Must be taken before AddVertices makes the array longer. With 100 vertices already collected,
  // first is 100 and the primitive's index 5 becomes 105.
  const std::size_t first = reuse ? shared->second : out.positions.size();
  if (!reuse) {
    out.sharedVertices.emplace(sharedKey, first);
    AddVertices(reader, primitive, file, where, positions, placement, out);
  }
  AddTriangles(reader, primitive, file, where, count, first, placement, out);
}

void AddVertices(const AccessorReader& reader, const tinygltf::Primitive& primitive, const std::string& file,
                 const std::string& where, const AccessorReader::View& positions, const glm::mat4& placement,
                 Geometry& out) {
  auto attribute = [&](const char* name) {
    auto found = primitive.attributes.find(name);
    return found == primitive.attributes.end() ? -1 : found->second;
  };
  const std::size_t count = positions.count;
  // Where this primitive's block starts. The attribute arrays are padded to first + count, which
  // keeps them as long as the positions.
  const std::size_t first = out.positions.size();

  // glTF is right-handed: mirroring x turns it into our left-handed frame.
  const float mirror = out.toGameSpace ? -1.0f : 1.0f;
  // Normals need the inverse transpose to stay perpendicular under uneven scaling. With scale (2,
  // 1, 1) the normal (1, 1, 0) becomes (0.5, 1, 0), and the surface direction (1, -1, 0) becomes
  // (2, -1, 0): their dot product is still 0.
  const glm::mat3 normalPlacement = glm::transpose(glm::inverse(glm::mat3(placement)));
  for (std::size_t i = 0; i < count; ++i) {
    glm::vec3 p(reader.Component(positions, i, 0), reader.Component(positions, i, 1), reader.Component(positions, i, 2));
    if (!Finite(p)) Fail(file, where + " POSITION " + std::to_string(i) + " is not finite");
    p = glm::vec3(placement * glm::vec4(p, 1.0f));
    // Checked a second time because finite input can still overflow when multiplied by a large
    // node transform.
    if (!Finite(p)) Fail(file, where + " POSITION " + std::to_string(i) + " is not finite once placed by its node");
    out.positions.emplace_back(mirror * p.x, p.y, p.z);
  }

  if (const int normalIndex = attribute("NORMAL"); normalIndex >= 0) {
    const auto normals = reader.Open(normalIndex, where + " NORMAL");
    // Only shape and count are checked, since Component converts whichever number type the
    // accessor uses. A count that differs from the positions would put the parallel arrays out of
    // step.
    if (normals.components != 3 || normals.count != count) Fail(file, where + " NORMAL must be one vec3 per vertex");
    for (std::size_t i = 0; i < count; ++i) {
      glm::vec3 n(reader.Component(normals, i, 0), reader.Component(normals, i, 1), reader.Component(normals, i, 2));
      n = normalPlacement * n;  // normalised, or replaced where unusable, once the mesh is built
      out.normals.emplace_back(mirror * n.x, n.y, n.z);
    }
    out.anyNormals = true;
  } else {
    out.normals.resize(first + count, glm::vec3(0.0f));  // computed once the mesh is built
  }

  if (const int uvIndex = attribute("TEXCOORD_0"); uvIndex >= 0) {
    const auto uvs = reader.Open(uvIndex, where + " TEXCOORD_0");
    if (uvs.components != 2 || uvs.count != count) Fail(file, where + " TEXCOORD_0 must be one vec2 per vertex");
    // glTF's v runs down the image, GL's up.
    for (std::size_t i = 0; i < count; ++i) {
      const glm::vec2 uv(reader.Component(uvs, i, 0), reader.Component(uvs, i, 1));
      if (!std::isfinite(uv.x) || !std::isfinite(uv.y)) Fail(file, where + " TEXCOORD_0 " + std::to_string(i) + " is not finite");
      out.uvs.emplace_back(uv.x, out.toGameSpace ? 1.0f - uv.y : uv.y);
    }
    out.anyUVs = true;
  } else {
    // Another primitive may have texture coordinates, so this one's vertices get zeros to keep the
    // array aligned with the positions.
    out.uvs.resize(first + count, glm::vec2(0.0f));
  }

  if (const int colorIndex = attribute("COLOR_0"); colorIndex >= 0) {
    const auto colors = reader.Open(colorIndex, where + " COLOR_0");
    // A vec3 colour has no alpha and gets 1, fully opaque.
    if ((colors.components != 3 && colors.components != 4) || colors.count != count)
      Fail(file, where + " COLOR_0 must be one vec3 or vec4 per vertex");
    for (std::size_t i = 0; i < count; ++i)
      out.colors.emplace_back(reader.Component(colors, i, 0), reader.Component(colors, i, 1),
                              reader.Component(colors, i, 2),
                              colors.components == 4 ? reader.Component(colors, i, 3) : 1.0f);
    out.anyColors = true;
  } else {
    // Opaque white rather than zero, so that a primitive without colours does not turn black and
    // transparent when another primitive of the mesh has them.
    out.colors.resize(first + count, glm::vec4(1.0f));
  }
}

// Here count is the number of vertices the primitive itself has, used to check its indices, and
// first is where they start in the shared arrays. The result is one sub-mesh of absolute indices.
void AddTriangles(const AccessorReader& reader, const tinygltf::Primitive& primitive, const std::string& file,
                  const std::string& where, std::size_t count, std::size_t first, const glm::mat4& placement,
                  Geometry& out) {
  std::vector<int> triangles;
  if (primitive.indices >= 0) {
    const auto indices = reader.Open(primitive.indices, where + " indices");
    // The type has to be checked before the loop, because Index would read anything unexpected as
    // a 32-bit number.
    if (indices.components != 1 || (indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                    indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                    indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT))
      Fail(file, where + " indices must be unsigned integers");
    if (indices.count == 0) Fail(file, where + " indices hold no triangle");
    triangles.reserve(indices.count);
    for (std::size_t i = 0; i < indices.count; ++i) {
      const std::uint32_t index = reader.Index(indices, i);
      // Compared before first is added: afterwards an index that is too large could land among the
      // vertices of another primitive and go unnoticed.
      if (index >= count)
        Fail(file, where + " index " + std::to_string(index) + " is outside its " + std::to_string(count) + " vertices");
      triangles.push_back(static_cast<int>(first + index));
    }
  } else {
    // Without an index accessor the vertices are taken in order, each three forming a triangle.
    for (std::size_t i = 0; i < count; ++i) triangles.push_back(static_cast<int>(first + i));
  }
  // The winding swap below touches i + 1 and i + 2 for each triangle, so the list must hold whole
  // triangles.
  if (triangles.size() % 3 != 0)
    Fail(file, where + " has " + std::to_string(triangles.size()) + " indices, not a whole number of triangles");
  // The mirror reverses the winding; a mirroring node transform reverses it back.
  const bool mirrored = glm::determinant(glm::mat3(placement)) < 0.0f;
  // Two reversals cancel out, so the order is swapped only if exactly one of them applies. A plain
  // node in game space turns (0, 1, 2) into (0, 2, 1); a node scaled by -1 along x in game space
  // keeps (0, 1, 2).
  const bool reverse = out.toGameSpace != mirrored;
  if (reverse)
    for (std::size_t i = 0; i < triangles.size(); i += 3) std::swap(triangles[i + 1], triangles[i + 2]);
  out.subMeshes.push_back(std::move(triangles));
}

// tinygltf reads side files (buffers) only through these callbacks, never by itself: a side file
// must lie inside the glTF file's folder (links followed) and be read as every file is
// (engine/core/file_read.h), so a device, a pipe or a folder is refused without being opened.
// tinygltf asks "does it exist?" before it reads, and also looks in the working folder: only
// paths under the glTF file's folder are candidates, and those are looked at without opening.
class SideFiles {
 public:
  explicit SideFiles(const std::string& filePath) {
    std::error_code error;
    // Two forms of the folder are kept. This one is made absolute but its links are not followed,
    // and tinygltf builds its paths from it, so Exists can compare them as text. The resolved form
    // in folder_ is what Problem compares with.
    const std::filesystem::path base = std::filesystem::absolute(filePath, error).lexically_normal().parent_path();
    baseDirectory_ = base.string();
    folder_ = std::filesystem::weakly_canonical(base, error);
  }

  // The callbacks are static and get this object back through the user pointer, so it must stay
  // alive and in place while the loader may call them.
  tinygltf::FsCallbacks Callbacks() { return {&SideFiles::Exists, &SideFiles::Expand, &SideFiles::Read, &SideFiles::Write, this}; }
  // The folder that tinygltf joins buffer URIs to.
  const std::string& baseDirectory() const { return baseDirectory_; }

  std::string refusal;  // why a side file was refused: reported instead of tinygltf's wording

 private:
  static bool Exists(const std::string& path, void* user) {
    auto* self = static_cast<SideFiles*>(user);
    // A path elsewhere, such as one in the working folder, is simply "not there". It is not
    // recorded as a refusal, because that would fail the whole load even if the buffer is found in
    // the right folder.
    if (!path.starts_with(self->baseDirectory_ + "/")) return false;
    return self->Refuse(self->Problem(path));
  }
  // The path is returned unchanged, so a "~" or a variable name in a URI is taken literally.
  static std::string Expand(const std::string& path, void*) { return path; }
  static bool Read(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* user) {
    auto* self = static_cast<SideFiles*>(user);
    // Checked again here, so that reading does not depend on Exists having been asked first.
    if (const std::string problem = self->Problem(path); !problem.empty()) {
      self->Refuse(problem);
      if (error) *error += problem;
      return false;
    }
    try {
      *out = ReadWholeFileBytes(path, FileKind::kMesh);
    } catch (const FileReadError& failure) {
      self->Refuse("the buffer file '" + path + "' " + failure.problem());
      if (error) *error += failure.problem();
      return false;
    }
    return true;
  }
  static bool Write(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error += "reading a glTF file writes nothing";
    return false;
  }

  // Records the first refusal; true when there is none.
  bool Refuse(const std::string& problem) {
    // The first refusal is kept because it names the cause; later ones may merely follow from it.
    if (!problem.empty() && refusal.empty()) refusal = problem;
    return problem.empty();
  }

  std::string Problem(const std::string& path) const {
    std::error_code error;
    // Resolving links and ".." first means that a link inside the folder that leads out of it is
    // judged by its target.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    // Paths are compared part by part, not as text: for the folder /a/mesh, the file
    // /a/mesh2/x.bin differs at the second name, although its text starts the same way. The file
    // is inside only if every part of the folder was matched.
    const auto ends = std::mismatch(folder_.begin(), folder_.end(), resolved.begin(), resolved.end());
    if (error || ends.first != folder_.end()) return "the buffer URI '" + path + "' points outside the glTF file's folder";
    if (const std::string problem = RegularFileProblem(path, FileKind::kMesh); !problem.empty())
      return "the buffer file '" + path + "' " + problem;
    return {};
  }

  std::string baseDirectory_;
  std::filesystem::path folder_;
};

// Put together byte by byte, so neither the machine's byte order nor alignment matters: the bytes
// 10 01 00 00 (hex) give 0x110 = 272. The casts come before the shifts because a byte of 128 or
// more shifted by 24 would overflow an int. The caller must make sure that four bytes exist at the
// offset.
std::uint32_t ReadLittleEndian32(const std::vector<unsigned char>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// What is wrong with a GLB container's header and chunk lengths, or "". tinygltf trusts a BIN
// chunk's length a chunk header too far (it reads 8 bytes past the end of a file whose BIN chunk is
// shorter than its header says), so every length is checked here first, against the file's size.
std::string GlbContainerProblem(const std::vector<unsigned char>& bytes, std::string_view& json) {
  // The size tests come before the reads they cover: 12 bytes for the file header, then 8 for the
  // JSON chunk's length and type, so the JSON text starts at byte 20. On success json points into
  // bytes, which must therefore outlive it.
  const std::size_t size = bytes.size();
  if (size < 12) return "is " + std::to_string(size) + " bytes, too short for a GLB header (12 bytes)";
  if (std::memcmp(bytes.data(), "glTF", 4) != 0) return "does not start as a GLB file does (\"glTF\")";
  if (const std::uint32_t version = ReadLittleEndian32(bytes, 4); version != 2)
    return "is GLB version " + std::to_string(version) + ", not 2";
  // The lengths must be equal, so both a file cut short and one with bytes added at the end are
  // refused.
  if (const std::uint32_t length = ReadLittleEndian32(bytes, 8); length != size)
    return "its GLB header says " + std::to_string(length) + " bytes, the file holds " + std::to_string(size);
  if (size < 20) return "has no JSON chunk after its GLB header";
  const std::size_t jsonLength = ReadLittleEndian32(bytes, 12);
  if (ReadLittleEndian32(bytes, 16) != 0x4E4F534Au) return "its first chunk is not the JSON chunk";
  if (jsonLength == 0) return "its JSON chunk is empty";
  if (jsonLength > size - 20)
    return "its JSON chunk says " + std::to_string(jsonLength) + " bytes, " + std::to_string(size - 20) + " follow its header";
  json = std::string_view(reinterpret_cast<const char*>(bytes.data()) + 20, jsonLength);
  const std::size_t binAt = 20 + jsonLength;
  // The BIN chunk is optional. In a file of 100 bytes with 40 bytes of JSON, binAt is 60; 40 bytes
  // remain, 8 of them for the chunk header, so the BIN chunk may claim up to 32.
  if (binAt == size) return {};
  if (size - binAt < 8)
    return "has " + std::to_string(size - binAt) + " bytes after its JSON chunk, too few for a chunk header (8 bytes)";
  const std::size_t binLength = ReadLittleEndian32(bytes, binAt);
  if (ReadLittleEndian32(bytes, binAt + 4) != 0x004E4942u) return "its second chunk is not the BIN chunk";
  if (binLength > size - binAt - 8)
    return "its BIN chunk says " + std::to_string(binLength) + " bytes, " + std::to_string(size - binAt - 8) +
           " follow its header";
  return {};
}

}  // namespace

// Reads the whole file, checks its container and nesting before tinygltf sees it, parses it,
// collects the geometry of the placed primitives and builds one Mesh with a sub-mesh per
// primitive. Failures found on the way are thrown as GltfError.
std::shared_ptr<Mesh> LoadGltfMesh(const std::string& filePath, const GltfLoadOptions& options) {
  std::vector<unsigned char> bytes;
  try {
    bytes = ReadWholeFileBytes(filePath, FileKind::kMesh);
  } catch (const FileReadError& error) {
    Fail(filePath, "cannot be read: " + error.problem());
  }
  // The file name's ending alone decides between the two formats, and it is compared
  // case-sensitively. SaveGltfMesh uses the same test, so a file is read in the format it was
  // written in.
  const bool binary = filePath.size() >= 4 && filePath.compare(filePath.size() - 4, 4, ".glb") == 0;
  // For a text file this is the whole content. For a GLB file GlbContainerProblem narrows it to
  // the JSON chunk, so that the nesting check does not run over binary data.
  std::string_view json(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (binary)
    if (const std::string problem = GlbContainerProblem(bytes, json); !problem.empty())
      Fail(filePath, "cannot be read as glTF: " + problem);
  // tinygltf's parse and its copy of "extras" recurse once per level.
  if (const std::string problem = JsonNestingProblem(json); !problem.empty()) Fail(filePath, "cannot be read as glTF: " + problem);

  tinygltf::Model model;
  tinygltf::TinyGLTF loader;
  loader.SetImageLoader(&IgnoreImage, nullptr);
  SideFiles sideFiles(filePath);
  loader.SetFsCallbacks(sideFiles.Callbacks());
  std::string error, warning;
  bool loaded = false;
  try {
    const auto size = static_cast<unsigned int>(bytes.size());
    loaded = binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), size, sideFiles.baseDirectory())
                    : loader.LoadASCIIFromString(&model, &error, &warning, json.data(), size, sideFiles.baseDirectory());
  } catch (const std::exception& exception) {
    // Exceptions from parsing are turned into GltfError, so callers have one type to handle.
    Fail(filePath, exception.what());
  }
  // Looked at before the load result, because the recorded refusal says more than tinygltf's
  // message, and a refused side file is an error even if the load reports success.
  if (!sideFiles.refusal.empty()) Fail(filePath, sideFiles.refusal);
  // The parser's message may span several lines. It is trimmed and its line breaks become spaces,
  // so the error stays on one line.
  if (!loaded) {
    while (!error.empty() && (error.back() == '\n' || error.back() == ' ')) error.pop_back();
    for (char& c : error)
      if (c == '\n' || c == '\r') c = ' ';
    Fail(filePath, error.empty() ? "cannot be read as glTF" : "cannot be read as glTF: " + error);
  }
  if (model.meshes.empty()) Fail(filePath, "holds no mesh");
  // Every view must lie in its buffer, used or not, as glTF validators require.
  for (std::size_t v = 0; v < model.bufferViews.size(); ++v) {
    const tinygltf::BufferView& view = model.bufferViews[v];
    if (view.buffer < 0 || view.buffer >= static_cast<int>(model.buffers.size()))
      Fail(filePath, "buffer view " + std::to_string(v) + " has no valid buffer");
    const std::size_t size = model.buffers[static_cast<std::size_t>(view.buffer)].data.size();
    if (view.byteOffset > size || view.byteLength > size - view.byteOffset)
      Fail(filePath, "buffer view " + std::to_string(v) + " runs past the end of its buffer (" + std::to_string(size) + " bytes)");
  }

  Geometry geometry;
  // Must be set before the first addMesh, since AddVertices and AddTriangles read it for
  // mirroring, winding and v.
  geometry.toGameSpace = options.toGameSpace;
  // Adds the primitives of one mesh under one transform. The placement id keeps vertices from
  // being shared between different placements.
  auto addMesh = [&](int meshIndex, int placementId, const glm::mat4& placement) {
    if (meshIndex < 0 || meshIndex >= static_cast<int>(model.meshes.size()))
      Fail(filePath, "a node refers to mesh " + std::to_string(meshIndex) + ", which does not exist");
    const auto& primitives = model.meshes[meshIndex].primitives;
    for (std::size_t p = 0; p < primitives.size(); ++p) {
      AddPrimitive(model, filePath, meshIndex, static_cast<int>(p), placementId, placement, geometry);
      if (options.firstPrimitiveOnly) return;
    }
  };

  if (options.firstPrimitiveOnly) {
    // Without this check an empty mesh 0 would end in the message about the scene placing no mesh,
    // although no scene is consulted here.
    if (model.meshes[0].primitives.empty()) Fail(filePath, "mesh 0 has no primitive");
    addMesh(0, -1, glm::mat4(1.0f));
  } else if (model.scenes.empty()) {
    // Without scenes each mesh is placed once, untransformed. Ids -1, -2, -3 and so on give each
    // mesh its own placement, so two meshes that use the same accessors still get separate
    // vertices.
    for (std::size_t m = 0; m < model.meshes.size(); ++m)
      addMesh(static_cast<int>(m), -1 - static_cast<int>(m), glm::mat4(1.0f));
  } else {
    // A negative default scene means that none was named; the first one is used then.
    const int sceneIndex = model.defaultScene >= 0 ? model.defaultScene : 0;
    if (sceneIndex >= static_cast<int>(model.scenes.size())) Fail(filePath, "the default scene does not exist");
    int depth = 0;
    // Nodes form trees: a node reached a second time (a cycle, or a node shared by two parents,
    // which would place its meshes an exponential number of times) is an error.
    std::vector<bool> reached(model.nodes.size(), false);
    // Walks the tree depth first, carrying the combined transform of all ancestors. It is a
    // std::function because the lambda has to call itself by name.
    std::function<void(int, const glm::mat4&)> visit = [&](int nodeIndex, const glm::mat4& parent) {
      if (nodeIndex < 0 || nodeIndex >= static_cast<int>(model.nodes.size()))
        Fail(filePath, "node " + std::to_string(nodeIndex) + " does not exist");
      if (reached[static_cast<std::size_t>(nodeIndex)])
        Fail(filePath, "node " + std::to_string(nodeIndex) + " is reached twice (the node hierarchy must be a tree)");
      reached[static_cast<std::size_t>(nodeIndex)] = true;
      // Depth counts the nodes on the current path, not all nodes visited: it is lowered again
      // when a node is done. A root has depth 1, so 64 levels pass and the 65th is refused, which
      // bounds the recursion.
      if (++depth > 64) Fail(filePath, "the node hierarchy is too deep");
      const tinygltf::Node& node = model.nodes[nodeIndex];
      // The parent stands on the left, so a point goes through the node's own transform first and
      // then through those of its ancestors.
      const glm::mat4 placement = parent * NodeMatrix(node);
      // The node's index is the placement id. A mesh used by two nodes is thus added twice, each
      // time with its own transform.
      if (node.mesh >= 0) addMesh(node.mesh, nodeIndex, placement);
      for (int child : node.children) visit(child, placement);
      --depth;
    };
    for (int root : model.scenes[sceneIndex].nodes) visit(root, glm::mat4(1.0f));
  }
  // Reached when no visited node has a mesh, or when the meshes have no primitives.
  if (geometry.subMeshes.empty()) Fail(filePath, "its scene places no mesh");

  // The first mesh's name is used, else the file's: "models/crate.glb" gives "crate.glb". Without
  // a slash, find_last_of returns npos and adding 1 wraps to 0, so the whole path is taken.
  auto mesh = std::make_shared<Mesh>(model.meshes[0].name.empty() ? filePath.substr(filePath.find_last_of('/') + 1)
                                                                   : model.meshes[0].name);
  mesh->SetVertices(geometry.positions);
  if (geometry.anyUVs) mesh->SetUVs(geometry.uvs);
  if (geometry.anyColors) mesh->SetColors(geometry.colors);
  mesh->SetSubMeshCount(static_cast<int>(geometry.subMeshes.size()));
  for (std::size_t s = 0; s < geometry.subMeshes.size(); ++s)
    mesh->SetTriangles(geometry.subMeshes[s], static_cast<int>(s));
  // These normals may still have any length, and they are zero where the file gave none.
  // RepairNormals runs last because it works on the mesh with its vertices and triangles in place.
  mesh->SetNormals(geometry.normals);
  RepairNormals(*mesh);
  return mesh;
}

// ---------------------------------------------------------------- writing

namespace {
// Appends the values as raw bytes to the model's single buffer, adds a view over them and returns
// its index. Buffer 0 must already exist, and T must be plain data without padding, since its
// memory is copied as it is.
template <typename T>
int AppendView(tinygltf::Model& model, const std::vector<T>& values, int target) {
  // The buffer is first padded to a multiple of 4, as float and 32-bit accessors need: a buffer of
  // 10 bytes gets two zeros and the view starts at 12.
  tinygltf::Buffer& buffer = model.buffers[0];
  while (buffer.data.size() % 4) buffer.data.push_back(0);
  tinygltf::BufferView view;
  view.buffer = 0;
  view.byteOffset = buffer.data.size();
  view.byteLength = values.size() * sizeof(T);
  view.target = target;
  const auto* bytes = reinterpret_cast<const unsigned char*>(values.data());
  buffer.data.insert(buffer.data.end(), bytes, bytes + view.byteLength);
  model.bufferViews.push_back(view);
  return static_cast<int>(model.bufferViews.size() - 1);
}

// The accessor covers its view from the first byte and the views have no stride, so the data must
// be tightly packed with one accessor per view. Returns the accessor's index.
int AppendAccessor(tinygltf::Model& model, int view, int componentType, int type, std::size_t count) {
  tinygltf::Accessor accessor;
  accessor.bufferView = view;
  accessor.componentType = componentType;
  accessor.type = type;
  accessor.count = count;
  model.accessors.push_back(accessor);
  return static_cast<int>(model.accessors.size() - 1);
}
}  // namespace

// Reverses what loading does: with fromGameSpace it mirrors x, flips v and swaps the winding back.
// Everything goes into one buffer, and the file gets one mesh, one node and one scene.
void SaveGltfMesh(const Mesh& mesh, const std::string& filePath, const GltfSaveOptions& options) {
  const float mirror = options.fromGameSpace ? -1.0f : 1.0f;
  // Besides giving a clear error, this guarantees that positions[0] exists when the bounds are
  // computed.
  if (mesh.vertexCount() == 0) Fail(filePath, "the mesh '" + mesh.name() + "' to write has no vertices");
  tinygltf::Model model;
  model.asset.version = "2.0";
  model.asset.generator = "slicerun";
  model.buffers.emplace_back();

  const std::size_t count = mesh.vertexCount();
  std::vector<glm::vec3> positions(count), normals;
  for (std::size_t i = 0; i < count; ++i) positions[i] = {mirror * mesh.vertices()[i].x, mesh.vertices()[i].y, mesh.vertices()[i].z};
  tinygltf::Primitive primitive;
  {
    const int view = AppendView(model, positions, TINYGLTF_TARGET_ARRAY_BUFFER);
    const int accessor = AppendAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
    // glTF requires the bounds of POSITION. They are taken from the mirrored positions, because
    // they must match the values in the file.
    glm::vec3 low = positions[0], high = positions[0];
    for (const auto& p : positions) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    model.accessors[accessor].minValues = {low.x, low.y, low.z};
    model.accessors[accessor].maxValues = {high.x, high.y, high.z};
    primitive.attributes["POSITION"] = accessor;
  }
  // Normals, texture coordinates and colours are each written only if there is one per vertex.
  // Otherwise the attribute is left out, since its accessor would not match the positions.
  if (mesh.normals().size() == count) {
    normals.resize(count);
    for (std::size_t i = 0; i < count; ++i) normals[i] = {mirror * mesh.normals()[i].x, mesh.normals()[i].y, mesh.normals()[i].z};
    const int view = AppendView(model, normals, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["NORMAL"] = AppendAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC3, count);
  }
  if (mesh.uv().size() == count) {
    std::vector<glm::vec2> uvs(count);
    // The flip is its own inverse: 0.25 is written as 0.75 and loading turns it back into 0.25.
    for (std::size_t i = 0; i < count; ++i) uvs[i] = {mesh.uv()[i].x, options.fromGameSpace ? 1.0f - mesh.uv()[i].y : mesh.uv()[i].y};
    const int view = AppendView(model, uvs, TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["TEXCOORD_0"] = AppendAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC2, count);
  }
  if (mesh.colors().size() == count) {
    // Colours need no conversion between the two spaces, so the stored array is written directly
    // as four floats per vertex.
    const int view = AppendView(model, mesh.colors(), TINYGLTF_TARGET_ARRAY_BUFFER);
    primitive.attributes["COLOR_0"] = AppendAccessor(model, view, TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_TYPE_VEC4, count);
  }
  primitive.mode = TINYGLTF_MODE_TRIANGLES;

  tinygltf::Mesh out;
  out.name = mesh.name();
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& triangles = mesh.GetTriangles(s);
    // An accessor must hold at least one element, so an empty sub-mesh is left out. The later ones
    // move up: if sub-mesh 1 of three is empty, sub-mesh 2 is read back as number 1.
    if (triangles.empty()) continue;
    std::vector<std::uint32_t> indices(triangles.begin(), triangles.end());
    // Mirroring x turns the triangles inside out, so (0, 1, 2) is written as (0, 2, 1), which
    // loading swaps back.
    if (options.fromGameSpace)
      for (std::size_t i = 0; i + 2 < indices.size(); i += 3) std::swap(indices[i + 1], indices[i + 2]);
    const int view = AppendView(model, indices, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    // The copy keeps the same attribute accessors, so the vertices are stored once for all
    // sub-meshes. Loading recognises this through sharedVertices and rebuilds a single vertex
    // list.
    tinygltf::Primitive part = primitive;
    part.indices = AppendAccessor(model, view, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT, TINYGLTF_TYPE_SCALAR, indices.size());
    out.primitives.push_back(part);
  }
  if (out.primitives.empty()) Fail(filePath, "the mesh '" + mesh.name() + "' to write has no triangles");
  model.meshes.push_back(out);
  tinygltf::Node node;
  // The one mesh, node and scene added here all have index 0 in their lists, which is what these
  // references rely on.
  node.mesh = 0;
  node.name = mesh.name();
  model.nodes.push_back(node);
  tinygltf::Scene scene;
  scene.nodes.push_back(0);
  model.scenes.push_back(scene);
  model.defaultScene = 0;

  const bool binary = filePath.size() >= 4 && filePath.compare(filePath.size() - 4, 4, ".glb") == 0;
  tinygltf::TinyGLTF writer;
  std::ostringstream bytes;
  // The last two arguments are pretty printing and binary output: text files are indented, GLB
  // files are not. Encoding into memory first means that a failure here leaves a file already at
  // the path untouched.
  if (!writer.WriteGltfSceneToStream(&model, bytes, !binary, binary)) Fail(filePath, "cannot be encoded");
  try {
    WriteFileAtomically(filePath, bytes.str());
  } catch (const FileWriteError& error) {
    // Only the exception type changes here; the message is passed on as it is, without the prefix
    // Fail would add.
    throw GltfError(error.what());
  }
}

}  // namespace engine

// slicerun-slice: cuts a mesh file by a plane and writes both halves.
//
//   slicerun-slice IN --plane nx ny nz d [--out-positive FILE] [--out-negative FILE] [--json]
//
// IN is OBJ (all faces form one mesh) or glTF (.gltf/.glb: the first primitive of the first mesh).
// The plane n·p + d = 0 is in the mesh's local space; n need not be of unit length (the plane is
// normalised). Halves are written as OBJ or glTF by their extension, only when the mesh was cut.
// --json prints one object: cut, error, positive, negative (each null unless cut, else vertices,
// triangles, surface_area, bounds_min, bounds_max).
// Exit status: 0 whether or not the plane cut the mesh; 1 when the cutter raised an error (its
// message in `error`); 2 with one line on standard error for a file that cannot be read or is
// malformed, for a half that cannot be written (nothing half-written is left behind) or that
// would replace the input, for standard output that cannot be written, or bad arguments.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/standard_output.h"
#include "engine/core/atomic_file.h"
#include "engine/mesh/mesh_file.h"
#include "slicing/mesh_cutter.h"

namespace {

constexpr const char* kUsage =
    "usage: slicerun-slice IN --plane nx ny nz d [--out-positive FILE] [--out-negative FILE] [--json]\n"
    "  IN            mesh file: .obj (all faces as one mesh), .gltf or .glb (first primitive of the first mesh)\n"
    "  --plane       the plane nx*x + ny*y + nz*z + d = 0 in the mesh's local space; the positive half is\n"
    "                where nx*x + ny*y + nz*z + d >= 0\n"
    "  --out-positive, --out-negative\n"
    "                write that half (.obj, .gltf or .glb), when the plane cuts the mesh\n"
    "  --json        print one JSON object: cut, error, positive, negative\n"
    "exit status: 0 cut or not cut, 1 the cutter raised an error, 2 unreadable or malformed input\n";

[[noreturn]] void Refuse(const std::string& message) {
  std::fprintf(stderr, "slicerun-slice: %s\n", message.c_str());
  std::exit(2);
}

// The halves are written in the input file's own coordinates: no handedness change either way.
const engine::GltfLoadOptions kReadAsStored{.firstPrimitiveOnly = true, .toGameSpace = false};
const engine::GltfSaveOptions kWriteAsStored{.fromGameSpace = false};

float ParseNumber(const char* text, const char* what) {
  char* end = nullptr;
  const float value = std::strtof(text, &end);
  if (end == text || *end != '\0' || !std::isfinite(value))
    Refuse(std::string("--plane: ") + what + " '" + text + "' is not a finite number");
  return value;
}

engine::Mesh FromTempMesh(const slicing::TempMesh& m, const std::string& name) {
  engine::Mesh out(name);
  out.SetVertices(std::vector<glm::vec3>(m.vertices.begin(), m.vertices.end()));
  out.SetNormals(std::vector<glm::vec3>(m.normals.begin(), m.normals.end()));
  out.SetUVs(std::vector<glm::vec2>(m.uvs.begin(), m.uvs.end()));
  out.SetTriangles(std::vector<int>(m.triangles.begin(), m.triangles.end()));
  return out;
}

nlohmann::json Summary(const slicing::TempMesh& m) {
  glm::vec3 low(0.0f), high(0.0f);
  if (!m.vertices.empty()) {
    low = high = m.vertices[0];
    for (const auto& p : m.vertices) low = glm::min(low, p), high = glm::max(high, p);
  }
  return {{"vertices", m.vertices.size()},
          {"triangles", m.triangles.size() / 3},
          {"surface_area", m.surfacearea},
          {"bounds_min", {low.x, low.y, low.z}},
          {"bounds_max", {high.x, high.y, high.z}}};
}

}  // namespace

namespace {
int Run(int argc, char** argv) {
  std::string input, outPositive, outNegative;
  std::optional<slicing::Plane> plane;
  bool json = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--plane") {
      if (i + 4 >= argc) Refuse("--plane needs four numbers: nx ny nz d");
      const glm::vec3 n(ParseNumber(argv[i + 1], "nx"), ParseNumber(argv[i + 2], "ny"), ParseNumber(argv[i + 3], "nz"));
      const float d = ParseNumber(argv[i + 4], "d");
      // In double precision every finite float normal can be normalised (its square cannot overflow).
      const double length = std::sqrt(static_cast<double>(n.x) * n.x + static_cast<double>(n.y) * n.y +
                                       static_cast<double>(n.z) * n.z);
      if (!(length > 0.0)) Refuse("--plane: the normal must not be zero");
      if (!std::isfinite(length)) Refuse("--plane: the normal is too large to normalise");
      const glm::vec3 unit(static_cast<float>(n.x / length), static_cast<float>(n.y / length),
                           static_cast<float>(n.z / length));
      plane = slicing::Plane(unit, static_cast<float>(d / length));
      i += 4;
    } else if (arg == "--out-positive" || arg == "--out-negative") {
      if (i + 1 >= argc) Refuse(arg + " needs a file name");
      const std::string file = argv[++i];
      if (engine::MeshFormatOf(file) == engine::MeshFormat::kUnknown)
        Refuse(arg + ": '" + file + "' is not .obj, .gltf or .glb");
      (arg == "--out-positive" ? outPositive : outNegative) = file;
    } else if (arg == "--json") {
      json = true;
    } else if (!arg.empty() && arg[0] == '-') {
      Refuse("unknown option '" + arg + "' (see --help)");
    } else if (input.empty()) {
      input = arg;
    } else {
      Refuse("more than one input file ('" + input + "', '" + arg + "')");
    }
  }
  if (input.empty()) Refuse("no input file (see --help)");
  if (!plane) Refuse("no --plane given (see --help)");
  if (!outPositive.empty() && !outNegative.empty()) {
    // One half would silently replace the other: also through links to one existing file.
    std::error_code ignored;
    const bool same =
        std::filesystem::absolute(outPositive).lexically_normal() == std::filesystem::absolute(outNegative).lexically_normal() ||
        std::filesystem::equivalent(outPositive, outNegative, ignored);
    if (same) Refuse("--out-positive and --out-negative name the same file '" + outPositive + "'");
  }
  // A half written over the input would destroy the mesh it came from: also through a link or
  // another spelling of the same file.
  for (const auto& [option, out] : {std::pair{"--out-positive", &outPositive}, std::pair{"--out-negative", &outNegative}})
    if (!out->empty() && engine::SameFile(*out, input))
      Refuse(std::string(option) + " '" + *out + "' is the input file '" + input + "'; write the halves to other files");
  // What a killed earlier run left half-written beside the outputs goes first.
  for (const std::string* out : {&outPositive, &outNegative})
    if (!out->empty()) {
      const std::string folder = std::filesystem::path(*out).parent_path().string();
      engine::RemoveLeftoverTemporaries(folder.empty() ? "." : folder);
    }
  // An output that cannot be written is found before any work, not after the cut.
  try {
    for (const std::string* out : {&outPositive, &outNegative})
      if (!out->empty()) engine::CheckFileWritable(*out);
  } catch (const engine::FileWriteError& e) {
    Refuse(e.what());
  }

  std::shared_ptr<engine::Mesh> read;
  try {
    read = engine::ReadMeshFile(input, kReadAsStored);
  } catch (const engine::MeshFileError& e) {
    Refuse(e.what());
  } catch (const std::exception& e) {
    Refuse(input + ": " + e.what());
  }
  engine::Mesh& mesh = *read;
  // The cutter carries texture coordinates through; a file without them cuts with zeros.
  if (mesh.uv().size() != mesh.vertexCount()) mesh.SetUVs(std::vector<glm::vec2>(mesh.vertexCount(), glm::vec2(0.0f)));

  slicing::MeshCutter cutter(256);
  bool cut = false;
  std::optional<std::string> error;
  try {
    cut = cutter.SliceMesh(mesh, *plane);
  } catch (const std::exception& e) {
    error = e.what();
  }

  if (cut) {
    try {
      if (!outPositive.empty())
        engine::WriteMeshFile(FromTempMesh(cutter.PositiveMesh(), mesh.name() + " positive"), outPositive, kWriteAsStored);
      if (!outNegative.empty())
        engine::WriteMeshFile(FromTempMesh(cutter.NegativeMesh(), mesh.name() + " negative"), outNegative, kWriteAsStored);
    } catch (const std::exception& e) {
      Refuse(e.what());
    }
  }

  if (json) {
    nlohmann::json out = {{"cut", cut},
                          {"error", error ? nlohmann::json(*error) : nlohmann::json(nullptr)},
                          {"positive", cut ? Summary(cutter.PositiveMesh()) : nlohmann::json(nullptr)},
                          {"negative", cut ? Summary(cutter.NegativeMesh()) : nlohmann::json(nullptr)}};
    std::printf("%s\n", out.dump().c_str());
  } else if (error) {
    std::fprintf(stderr, "slicerun-slice: the cut failed: %s\n", error->c_str());
  } else if (cut) {
    for (const auto* half : {&cutter.PositiveMesh(), &cutter.NegativeMesh()}) {
      std::printf("%s half: %zu vertices, %zu triangles, surface area %g\n",
                  half == &cutter.PositiveMesh() ? "positive" : "negative", half->vertices.size(),
                  half->triangles.size() / 3, static_cast<double>(half->surfacearea));
    }
  } else {
    std::printf("not cut: the plane leaves the whole mesh on one side\n");
  }
  return error ? 1 : 0;
}
}  // namespace

// What was printed must have arrived: a failed standard output is exit code 2.
int main(int argc, char** argv) { return engine::FinishStandardOutput("slicerun-slice", Run(argc, argv)); }

// GLB containers whose lengths lie: a triangle's GLB file (or one around the input's own JSON),
// with its header length, JSON chunk length and BIN chunk length each off by what the input says,
// chunks dropped or mistyped, and the BIN chunk's bytes from the input. The loader must check every
// length against the file before tinygltf reads a chunk: a damaged file ends in GltfError, and
// the sanitizers see any read past the file's bytes.
//
// Input: byte 0, 1, 2: signed amounts added to the header's total length, the JSON chunk's length
// and the BIN chunk's length; byte 3: bit 0 drops the BIN chunk, bit 1 takes the rest as the JSON
// (else as the BIN chunk's bytes), bit 2 mistypes the JSON chunk, bit 3 the BIN chunk.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/mesh/gltf.h"
#include "fuzz/fuzz_files.h"

namespace {

std::string Word(std::uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

const char* kTriangle =
    R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":36}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
    R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"}],)"
    R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}]})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const auto shift = [&](std::size_t at) { return static_cast<std::int8_t>(data[at]); };
  const std::uint8_t flags = data[3];
  const std::string rest(reinterpret_cast<const char*>(data) + 4, size - 4);
  std::string json = (flags & 2) ? rest : std::string(kTriangle);
  json.resize((json.size() + 3) / 4 * 4, ' ');
  const std::string bin = (flags & 2) ? std::string(36, '\0') : rest;

  std::string body = Word(static_cast<std::uint32_t>(json.size() + shift(1))) + ((flags & 4) ? "JSOX" : "JSON") + json;
  if (!(flags & 1)) body += Word(static_cast<std::uint32_t>(bin.size() + shift(2))) + std::string((flags & 8) ? "BIX\0" : "BIN\0", 4) + bin;
  const std::string file = "glTF" + Word(2) + Word(static_cast<std::uint32_t>(12 + body.size() + shift(0))) + body;

  const std::string path =
      fuzz::WriteInput("input.glb", reinterpret_cast<const std::uint8_t*>(file.data()), file.size()).string();
  for (bool firstOnly : {false, true}) {
    try {
      const auto mesh = engine::LoadGltfMesh(path, engine::GltfLoadOptions{firstOnly});
      for (int subMesh = 0; subMesh < mesh->subMeshCount(); ++subMesh)
        for (int index : mesh->GetTriangles(subMesh))
          if (index < 0 || static_cast<std::size_t>(index) >= mesh->vertexCount()) std::abort();
    } catch (const engine::GltfError&) {
    }
  }
  return 0;
}

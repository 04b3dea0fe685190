#pragma once
// A shader by name: the GLSL source of content/shaders/<name>.glsl with its includes expanded.
//
// One file holds both stages: the vertex stage between `#ifdef VERTEX_STAGE` and `#endif`, the
// fragment stage under `FRAGMENT_STAGE`. The engine puts the version line and the stage define
// in front, so the files are GLSL 330 core that is also ES 3.0-clean; a mobile port changes only
// that version line. The shadow pass compiles the same source with SHADOW_PASS defined, so that
// a shader that discards fragments (clip, portion) also discards them from the shadow map.
// A line `#include "file.glsl"` is replaced by that file of content/shaders/ (once per file).
//
// Shaders are loaded once per name and shared. Unknown names and unreadable files throw
// std::runtime_error naming the file.

#include <memory>
#include <string>

namespace engine {

class Shader {
 public:
  Shader(std::string name, std::string source) : name_(std::move(name)), source_(std::move(source)) {}

  const std::string& name() const { return name_; }
  // Both stages, includes expanded, without the version line.
  const std::string& source() const { return source_; }

  // The shader named `name` ("standard", "unlit", "clip", "portion", ...), loaded on first use.
  static std::shared_ptr<Shader> Find(const std::string& name);
  // Reads content/shaders/<name>.glsl (or a path ending in .glsl relative to content/).
  static std::shared_ptr<Shader> Load(const std::string& nameOrPath);

 private:
  std::string name_;
  std::string source_;
};

}  // namespace engine

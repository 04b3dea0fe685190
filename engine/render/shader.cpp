/*
 * Turns a shader name into a Shader that holds a single GLSL text. Find goes through Assets::Load,
 * whose registered loader calls Load; Load reads the file, expands its includes recursively and
 * builds a new object on every call.
 */
#include "engine/render/shader.h"

#include <set>
#include <sstream>
#include <stdexcept>

#include "engine/core/asset_ref.h"
#include "engine/core/file_read.h"

namespace engine {
namespace {
// Errors show the content-relative name, not the resolved path that is opened.
std::string ReadFile(const std::string& path, const std::string& shownName) {
  try {
    return ReadWholeFile(path, FileKind::kShader);
  } catch (const FileReadError& error) {
    throw std::runtime_error("Shader file '" + shownName + "' cannot be read: " + error.problem());
  }
}

// Replaces `#include "name"` lines by the named file of the shaders folder, each file once.
std::string ExpandIncludes(const std::string& source, const std::string& fileName, std::set<std::string>& included,
                           int depth) {
  if (depth > 8) throw std::runtime_error("Shader file '" + fileName + "': includes nest too deeply");
  std::istringstream lines(source);
  std::string line, expanded;
  while (std::getline(lines, line)) {
    const auto start = line.find_first_not_of(" \t");
    if (start != std::string::npos && line.compare(start, 8, "#include") == 0) {
      const auto open = line.find('"', start);
      const auto close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close == std::string::npos)
        throw std::runtime_error("Shader file '" + fileName + "': malformed include line '" + line + "'");
      // For the line #include "light.glsl" the quotes are at 9 and 20, which gives the 10
      // characters from position 10.
      const std::string name = line.substr(open + 1, close - open - 1);
      if (const std::string problem = Assets::ReferenceProblem(name); !problem.empty())
        throw std::runtime_error("Shader file '" + fileName + "': the include " + problem);
      // The name is added before the file is expanded, and the set is shared by all levels, so two
      // files that include each other do not recurse forever.
      if (included.insert(name).second) {
        const std::string shown = "shaders/" + name;
        expanded += ExpandIncludes(ReadFile(Assets::ResolvePath(shown), shown), shown, included, depth + 1);
      }
      continue;
    }
    expanded += line;
    // getline drops the line end. Adding it back even after a last line that had none keeps an
    // included file from running into the text after it.
    expanded += '\n';
  }
  return expanded;
}
}  // namespace

std::shared_ptr<Shader> Shader::Load(const std::string& nameOrPath) {
  const bool isPath = nameOrPath.size() > 5 && nameOrPath.ends_with(".glsl");
  const std::string path = isPath ? nameOrPath : "shaders/" + nameOrPath + ".glsl";
  std::string name = path.substr(path.find_last_of('/') + 1);
  // Both forms of path end in ".glsl", so five characters can be cut: "shaders/clip.glsl" gives
  // "clip".
  name.resize(name.size() - 5);
  std::set<std::string> included;
  return std::make_shared<Shader>(name, ExpandIncludes(ReadFile(Assets::ResolvePath(path), path), path, included, 0));
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
  if (name.empty()) throw std::runtime_error("A shader needs a name");
  // Builds the full path first, so that "clip" and "shaders/clip.glsl" ask for the same asset.
  const std::string path = name.ends_with(".glsl") ? name : "shaders/" + name + ".glsl";
  return Assets::Load<Shader>(path);
}

}  // namespace engine

/*
 * Parses the command line into one of four jobs and runs it: the mesh and preview subcommands, the
 * operation list, or a level edit. Option values land in locals or request structs during the
 * parse; checks that depend on several options follow, and then the worker function is called.
 * Types are registered before any job, as the operation list and the component lookups read the
 * global registry. Failures in the second half are thrown and turned into one error line and exit
 * code 2 in a single place.
 */
#include "app/author/author_command.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/author/level_edit.h"
#include "app/author/level_preview.h"
#include "app/author/mesh_export.h"
#include "authoring/authoring_types.h"
#include "engine/app/engine_types.h"
#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/scene/scene_file.h"
#include "game/game_types.h"

namespace author {
namespace {

// The flag lets RunAuthorCommand be called again in the same process without registering the types
// twice.
void RegisterTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  engine::RegisterEngineTypes(registry);
  game::RegisterGameTypes(registry);
}

// Messages may quote file content; the tool's errors stay on one line.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

std::string FieldKindText(const engine::FieldInfo& field) {
  const std::string kind = engine::FieldKindName(field.kind);
  return field.isList ? "list of " + kind : kind;
}

void ListOperations(std::ostream& out) {
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  for (const auto& operation : authoring::AuthoringOperations()) {
    out << operation.type << "." << operation.operation << ": " << operation.summary << "\n";
    // A type the registry does not know still gets its line, with its fields shown as none.
    const engine::TypeInfo* info = registry.Find(operation.type);
    std::string fields;
    if (info)
      for (const engine::FieldInfo& field : info->fields) fields += (fields.empty() ? "" : ", ") + field.name + " (" + FieldKindText(field) + ")";
    out << "    fields: " << (fields.empty() ? "none" : fields) << "\n";
  }
}

}  // namespace

int RunAuthorCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CLI::App app{"slicerun-author: runs level-authoring operations on level files and writes procedural meshes", "slicerun-author"};
  std::string level, objectPath, operation, outFile;
  std::vector<std::string> assignments;
  bool listOps = false;
  app.add_option("LEVEL", level, "level or prefab file to edit");
  app.add_option("--object", objectPath, "path of names of the object to work on (\"Level/Row\")");
  app.add_option("--op", operation, "operation to run on the object (see --list-ops)");
  // Each --set takes exactly one value, so a LEVEL written after it is not swallowed as another
  // assignment. TakeAll collects repeated uses in order: --set a=1 --set b=2 gives the two entries
  // a=1 and b=2.
  app.add_option("--set", assignments, "field=value of the operation's component, before it runs (repeatable)")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("--out", outFile, "write the result here instead of back into LEVEL");
  app.add_flag("--list-ops", listOps, "list the operations with their fields");

  CLI::App* mesh = app.add_subcommand("mesh", "write a procedural ring mesh as glTF");
  std::string kindName;
  RingMeshRequest request;
  std::string meshOut;
  mesh->add_option("KIND", kindName, "sector, hollow or hollow-flat")->required();
  CLI::Option* angle = mesh->add_option("--angle", request.angle, "swept angle, degrees (above 0, at most 360)")->required();
  mesh->add_option("--radius", request.radius, "inner radius, world units")->required();
  // The Option pointers are kept because count() tells an option that was given from one left out;
  // the value in the request alone cannot.
  CLI::Option* height = mesh->add_option("--height", request.height, "height of a hollow mesh, world units");
  CLI::Option* thickness = mesh->add_option("--thickness", request.thickness, "wall thickness of a hollow mesh, world units");
  mesh->add_option("--out", meshOut, "file to write (.gltf or .glb)")->required();
  (void)angle;

  CLI::App* preview = app.add_subcommand("preview", "draw a level template from above and from the runner's start as a PNG");
  PreviewRequest previewRequest;
  std::string previewLevel, viewName = "both", sizeText;
  preview->add_option("LEVEL", previewLevel, "level template to draw (a prefab file, as content/levels/level0.json)")->required();
  preview->add_option("--out", previewRequest.out, "PNG file to write")->required();
  preview->add_option("--view", viewName, "top (the whole track from above), start (the play camera at the start) or both side by side")
      ->capture_default_str();
  preview->add_option("--size", sizeText, "size of one view in pixels, WIDTHxHEIGHT (default 360x640)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so it has to be caught first; otherwise --help would
    // end as an error with code 2.
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& error) {
    err << "slicerun-author: " << OneLine(error.what()) << "\n";
    return 2;
  }

  // The operations' diagnostic lines are part of what a run prints; errors alone go to `err`.
  const engine::LogSink previous = engine::SetLogSink([&out](std::string_view line) { out << line << "\n"; });
  // The sink installed above refers to the caller's stream, so it must not stay in place after
  // this function. The destructor puts the previous one back on the early returns and after
  // exceptions alike.
  struct RestoreLog {
    engine::LogSink sink;
    ~RestoreLog() { engine::SetLogSink(sink); }
  } restore{previous};

  try {
    RegisterTypes();
    if (mesh->parsed()) {
      request.kind = ParseRingMeshKind(kindName);
      // KIND decides whether the two options are required or refused, which a plain required()
      // cannot express, so it is checked by hand: sector with --height 1 fails, and so does hollow
      // with --height alone.
      if (request.kind == RingMeshKind::Sector && (height->count() > 0 || thickness->count() > 0))
        throw std::runtime_error("--height and --thickness are for the hollow meshes, not a sector");
      if (request.kind != RingMeshKind::Sector && (height->count() == 0 || thickness->count() == 0))
        throw std::runtime_error("a hollow mesh needs --height and --thickness");
      request.out = meshOut;
      const RingMeshSummary summary = WriteRingMesh(request);
      out << "wrote " << meshOut << " (" << summary.vertices << " vertices, " << summary.triangles << " triangles)\n";
      return 0;
    }
    if (preview->parsed()) {
      previewRequest.level = previewLevel;
      previewRequest.view = ParsePreviewView(viewName);
      // Without --size the request keeps the width and height it was created with.
      if (!sizeText.empty()) ParsePreviewSize(sizeText, previewRequest);
      const PreviewSummary summary = WritePreview(previewRequest);
      for (const std::string& note : summary.notes) out << "note: " << note << "\n";
      out << "wrote " << previewRequest.out << " (" << summary.width << "x" << summary.height << ", view " << viewName << ")\n";
      return 0;
    }
    if (listOps) {
      if (!level.empty() || !operation.empty()) throw std::runtime_error("--list-ops takes no level file or operation");
      ListOperations(out);
      return 0;
    }
    // These are not marked required() above because mesh, preview and --list-ops run without them.
    if (level.empty()) throw std::runtime_error("no level file given (slicerun-author LEVEL.json --object PATH --op OPERATION)");
    if (objectPath.empty()) throw std::runtime_error("--object is required: the path of the object to work on");
    if (operation.empty()) throw std::runtime_error("--op is required (slicerun-author --list-ops lists the operations)");

    std::string text;
    {
      // The scope ends the edit, and with it its World, before any file is written; the formatted
      // text is what outlives it.
      LevelEdit edit(level);
      edit.Run(objectPath, operation, assignments);
      text = engine::FormatJsonDocument(edit.Document(), level);
    }
    const std::string target = outFile.empty() ? level : outFile;
    // What a killed earlier run left half-written beside the file goes first.
    const std::string folder = std::filesystem::path(target).parent_path().string();
    // A bare name such as level0.json has an empty parent path, which stands for the current
    // folder.
    engine::RemoveLeftoverTemporaries(folder.empty() ? "." : folder);
    engine::WriteFileAtomically(target, text);
    out << "wrote " << target << " (" << operation << " on '" << objectPath << "')\n";
    return 0;
  } catch (const std::exception& error) {
    err << "slicerun-author: " << OneLine(error.what()) << "\n";
    return 2;
  }
}

}  // namespace author

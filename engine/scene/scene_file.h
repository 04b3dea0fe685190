#pragma once
// Scene files and prefab (template) files: JSON documents that describe objects, their components
// and field values. Paths are relative to the content folder (engine::Assets::ContentDirectory);
// absolute paths are taken as they are.
//
// A scene file holds the root objects of one scene, in order:
//
//   { "objects": [ OBJECT, ... ] }
//
// A prefab file holds exactly one root object (not a prefab instance):
//
//   OBJECT
//
// OBJECT (every key optional; unknown keys are errors):
//
//   { "id": "player",                 // names the object for references inside this file; unique
//     "name": "Player",               // default "GameObject"
//     "tag": "Player",                // default "Untagged"
//     "layer": 0,                     // 0..31
//     "active": true,
//     "position": [0, 0, 0],          // local to the parent, world units
//     "rotation": [0, 90, 0],         // local Euler angles in degrees (x, y, z), applied z, x, y
//     "scale": [1, 1, 1],
//     "components": [ { "type": "Spinner", "enabled": true, "fields": { "speed": 90 } } ],
//     "children": [ OBJECT, ... ] }
//
// An OBJECT entry may instead be an instance of a prefab: a copy of the prefab's template (loaded
// once per World and cached) with some values overridden. The copy keeps the template's name.
//
//   { "prefab": "prefabs/gem.json", "id": "gem1",
//     "overrides": { "name": "Gem 1", "position": [1, 0, 4],
//                    "components": { "Spinner": { "speed": 45 } },
//                    "children": { "Body/Blade": { "active": false } } } }
//
// Overrides may set name, tag, layer, active, position, rotation and scale as in OBJECT; field
// values by component, keyed by the type name ("Spinner#2" for the second Spinner of the object);
// and the same for children, keyed by the child's path of names in the template (a child's
// overrides hold no "children" of their own). The template root carries a PrefabInstance
// component naming its file, and so does every copy of it (see prefab_instance.h).
//
// Field values, by the field's kind (lists are JSON arrays of the element form):
//   int 3 · float 0.5 · bool true · string "text" · vector2/3/4 [x, y(, z(, w))] ·
//   colour [r, g, b] or [r, g, b, a] in 0..1 ·
//   object reference: null, { "ref": "id" } (an object of this file) or { "prefab": "path" } (the
//     template root of a prefab file) ·
//   component reference: null, or { "ref": "id" } / { "prefab": "path" } with
//     "component": "TypeName" (optional: the first component of the field's type) and "index": n
//     (optional: the n-th component of that type, from 0) ·
//   asset reference: null or { "asset": "meshes/x.gltf" }, loaded by engine::Assets for the
//     field's asset type.
//
// Every problem raises engine::SceneError naming the file, the object and the field. Loading
// happens inside World::LifecycleBatch: no callback runs until every object of the file exists
// and every field is set; a file that fails leaves no object of it behind.

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/scene/scene_error.h"
#include "engine/scene/scene_json.h"

namespace engine {

// A parsed file, with the path it came from (for messages and for relative look-ups).
struct SceneDocument {
  std::string path;
  SceneJson content;
  // Its assets were loaded ahead (SceneManager::PrepareScene): building does not look for them.
  bool assetsLoaded = false;
};

// Reads and parses a JSON file; touches no World, so it may run on any thread.
// Throws SceneError for a missing, unreadable or malformed file.
SceneDocument ReadJsonDocument(const std::string& path);
// As ReadJsonDocument, and checks the scene file's outer shape ({"objects": [...]}).
SceneDocument ReadSceneDocument(const std::string& path);

// Builds the objects of a scene document into `world` as scene `sceneIndex`, which becomes the
// active scene. Returns the root objects in file order. Callbacks (Awake, OnEnable) run before it
// returns, after the whole file is built.
std::vector<GameObject*> BuildScene(World& world, const SceneDocument& document, int sceneIndex);
std::vector<GameObject*> LoadSceneFile(World& world, const std::string& path, int sceneIndex);

// Writing back; the result loads to the same values. Objects that are copies of a prefab
// template (loaded instances, and copies made with Instantiate from a template) are written as
// prefab instances with the values that differ from the template, where that can be expressed;
// otherwise in full. Objects that are referred to get their path of names as id ("Level/Row",
// "Level/Row#2" for a second one of the same path). References must stay inside the written
// objects or point at prefab templates; anything else is a SceneError naming the object and
// field. Templates to compare with come from the World's PrefabLibrary (loaded when needed).
SceneJson SaveObject(GameObject& root);             // prefab file form; the root written in full
SceneJson SaveScene(World& world, int sceneIndex);  // scene file form: the scene's roots
SceneJson SaveObjects(const std::vector<GameObject*>& roots);  // scene file form
// The text of a document: two-space indentation, short lists of plain values on one line. A
// number that is not finite (JSON would write it as null, which nothing reads back as a number)
// is a SceneError naming `source`, the object and the field, and no text is made.
std::string FormatJsonDocument(const SceneJson& document, const std::string& source = "");
// Writes FormatJsonDocument's text; throws SceneError when the file cannot be written or the
// document holds a number that is not finite (then nothing is written).
void WriteJsonDocument(const SceneJson& document, const std::string& path);

}  // namespace engine

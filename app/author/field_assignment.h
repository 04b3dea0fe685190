#pragma once
// `--set field=value` of the authoring tool: sets one registered field of a component from
// command-line text. Value forms by field kind:
//   int 3 · float 0.5 · bool true|false · string text · vector2/3/4 and colour 1,2,3 or [1,2,3] ·
//   object reference: a path of names in the file ("Level/Row"), or a prefab file ("prefabs/x.json"),
//     or null · asset reference: a path under content/ ("meshes/cube.gltf"), a material also by
//     its resource path ("CollectableMats/CollectableDestroyMat"), or null ·
//   lists: the JSON form of scene files ([1, 2], [{"asset": "materials/a.json"}]).
// Fields the editing tools keep within limits (the build window fractions, 0..1) are checked.

#include <string>
#include <vector>

#include "engine/core/type_registry.h"

namespace author {

// Sets the field named in `assignment` ("gap=2.5") on `component`, whose registered type is
// `type`; `roots` are the file's root objects, for object references. Throws
// std::runtime_error with a message naming `objectPath` and the field for an unknown field, a
// malformed assignment or a value of the wrong form or out of limits (the field is then unchanged).
void AssignField(engine::Component& component, const engine::TypeInfo& type, const std::string& objectPath,
                 const std::string& assignment, const std::vector<engine::GameObject*>& roots);

// An object by its path of names from one of `roots` ("Level/Row"); for a single root the path
// may also start below it ("Row"). Null when there is none.
engine::GameObject* FindByPath(const std::vector<engine::GameObject*>& roots, const std::string& path);

}  // namespace author

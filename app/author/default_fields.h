#pragma once
// Trims a written scene or prefab document: a component of a plain object (not a prefab
// instance) lists only the fields whose values differ from the type's defaults, since the reader
// gives every field it does not find its default. Prefab instance overrides are left as written:
// they are differences from the template, not from the defaults.

#include "engine/scene/scene_json.h"

namespace author {

// `document` is a scene file ({"objects": [...]}) or a prefab file (one object).
void DropDefaultFields(engine::SceneJson& document);

}  // namespace author

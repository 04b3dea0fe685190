#pragma once
// The UI piece as game code sees it: canvases of rectangles with texts, images, buttons, toggles
// and input fields, texts on 3D objects, and the system that lays them out and routes touches.

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/exclusive_panel.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_text.h"

namespace engine {

class TypeRegistry;

// Registers RectTransform, Canvas, ExclusivePanel, Text, Image, Button, Toggle, InputField and WorldText.
void RegisterUiTypes(TypeRegistry& registry);

}  // namespace engine

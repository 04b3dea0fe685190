#pragma once
// Registers the item components every mode shares (ItemProperties, TriggerData) with their fields.

namespace engine {
class TypeRegistry;
}

namespace items {

void RegisterItemTypes(engine::TypeRegistry& registry);

}  // namespace items

/*
 * Ties the names of the shared item components and their fields to the C++ classes and members
 * behind them, so a renamed member needs its line changed here too.
 */
#include "items/items_types.h"

#include "engine/core/type_registry.h"
#include "engine/physics/rigidbody.h"
#include "items/item_properties.h"
#include "items/trigger_data.h"

namespace items {

void RegisterItemTypes(engine::TypeRegistry& registry) {
  // The edge and length members are left out: Start and DoFakeCut work them out at run time.
  registry.Register<ItemProperties>("ItemProperties")
      .Field("itemType", &ItemProperties::itemType)
      .Field("fakeCut", &ItemProperties::fakeCut)
      .Field("rbLeft", &ItemProperties::rbLeft)
      .Field("rbRight", &ItemProperties::rbRight)
      .Field("forceToBeApplied", &ItemProperties::forceToBeApplied);
  registry.Register<TriggerData>("TriggerData")
      .Field("useCharacterValue", &TriggerData::useCharacterValue)
      .Field("force", &TriggerData::force);
}

}  // namespace items

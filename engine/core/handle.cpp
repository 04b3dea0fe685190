/*
 * Hands out table slots and reuses freed ones, last freed first; the generation tells a slot's
 * successive owners apart.
 */
#include "engine/core/handle.h"

namespace engine {

std::vector<HandleTable::Slot>& HandleTable::Slots() {
  static std::vector<Slot> slots;
  return slots;
}
std::vector<std::uint32_t>& HandleTable::FreeSlots() {
  static std::vector<std::uint32_t> free;
  return free;
}

HandleTable::Id HandleTable::Acquire(EngineObject* object) {
  auto& slots = Slots();
  auto& free = FreeSlots();
  std::uint32_t index;
  if (!free.empty()) {
    index = free.back();
    free.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  slots[index].object = object;
  return Id{index, slots[index].generation};
}

void HandleTable::Release(Id id) {
  auto& slots = Slots();
  // A second release of the same id stops here, so it cannot put the slot on the free list twice.
  if (id.index >= slots.size() || slots[id.index].generation != id.generation) return;
  Slot& slot = slots[id.index];
  slot.object = nullptr;
  // Releasing Id{5, 1} leaves slot 5 at generation 2; a wrap skips 0, which Resolve treats as
  // null.
  if (++slot.generation == 0) slot.generation = 1;
  FreeSlots().push_back(id.index);
}

}  // namespace engine

#include "runner/item_properties.h"

namespace runner {

// The halves' resizing and impulse come with the cutting code.
void ItemProperties::DoFakeCut(float) {}

}  // namespace runner

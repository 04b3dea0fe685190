/*
 * Stores an image's fill amount and brings it into 0..1 through one shared helper.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount = amount; fillAmount = clampedFillAmount(); }

// NaN is tested first because std::clamp would pass it through, its comparisons with NaN being
// false.
float Image::clampedFillAmount() const { return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f); }

}  // namespace engine

/*
 * Maps linear progress to eased progress by handing it to the matching tweeny curve, after
 * settling both ends itself. It keeps no state, so the same input gives the same result.
 */
#include "engine/tween/ease.h"

#include <cstdint>  // tweeny's headers use the fixed-width types without including this

#include <tweeny/easing.h>

namespace engine {

// The result is a factor for the caller to scale: moving from 10 to 30 with a factor of 0.25 gives
// 15. The first test is negated so that NaN, which fails every comparison, also returns 0 instead
// of reaching a curve.
float Evaluate(Ease ease, float progress) {
  // The curves miss their end points by a little (exponential ones by 2^-10), so both ends are
  // exact by definition here.
  if (!(progress > 0.0f)) return 0.0f;
  if (progress >= 1.0f) return 1.0f;
  using e = tweeny::easing;
  // From here p lies strictly between 0 and 1.
  const float p = progress;
  switch (ease) {
    case Ease::Linear: return e::linear.run<float>(p, 0.0f, 1.0f);
    case Ease::InSine: return e::sinusoidalIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutSine: return e::sinusoidalOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutSine: return e::sinusoidalInOut.run<float>(p, 0.0f, 1.0f);
    // In curves start slowly, Out curves end slowly, and InOut curves do both around the midpoint.
    // For the quadratic ones, InQuad turns 0.5 into 0.25, OutQuad turns it into 0.75, and
    // InOutQuad turns 0.25 into 0.125.
    case Ease::InQuad: return e::quadraticIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutQuad: return e::quadraticOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutQuad: return e::quadraticInOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InCubic: return e::cubicIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutCubic: return e::cubicOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutCubic: return e::cubicInOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InQuart: return e::quarticIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutQuart: return e::quarticOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutQuart: return e::quarticInOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InQuint: return e::quinticIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutQuint: return e::quinticOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutQuint: return e::quinticInOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InExpo: return e::exponentialIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutExpo: return e::exponentialOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutExpo: return e::exponentialInOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InCirc: return e::circularIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutCirc: return e::circularOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutCirc: return e::circularInOut.run<float>(p, 0.0f, 1.0f);
    // Back and elastic curves leave the 0 to 1 range on the way: InBack at 0.5 gives about -0.088.
    // Callers must not assume a clamped result.
    case Ease::InBack: return e::backIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutBack: return e::backOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutBack: return e::backInOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InElastic: return e::elasticIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutElastic: return e::elasticOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutElastic: return e::elasticInOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InBounce: return e::bounceIn.run<float>(p, 0.0f, 1.0f);
    case Ease::OutBounce: return e::bounceOut.run<float>(p, 0.0f, 1.0f);
    case Ease::InOutBounce: return e::bounceInOut.run<float>(p, 0.0f, 1.0f);
  }
  // Reached only when ease holds a value with no case above; progress then passes through as if
  // linear.
  return p;
}

}  // namespace engine

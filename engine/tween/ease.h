#pragma once
// Ease types of the tween service: how a tween's progress (0 at its start, 1 at its end) maps to
// the fraction of the way from the start value to the end value.
//
// Evaluate gives exactly 0 at progress 0 and exactly 1 at progress 1 for every ease (some curves,
// the exponential ones, would miss their end points by about 0.001). Back and elastic eases
// overshoot: their fraction leaves 0..1 in between.

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The ease of a tween that is given none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased fraction for `progress`, which is clamped to 0..1.
float Evaluate(Ease ease, float progress);

}  // namespace engine

#pragma once
// What each --autoplay-skill stands for, as the figures the bots play by. Both bots (the runner's
// and the ball sorter's) read them; the expert's figures are those of a bot with no human limits.
//
//   novice: a first-time player. Reacts late, looks only a short way down the track, steers
//           roughly (the finger wobbles and overshoots) and now and then takes an item for the
//           other colour.
//   casual: a regular. Quicker, looks further, steadier, rarely mistakes a colour.
//   expert: a practised player: reacts at once, plans far ahead, steers exactly, never mistakes
//           a colour.
//
// Every draw behind these figures comes from the run's seed, so a skill and a seed replay the
// same run.

#include "options/game_options.h"

namespace options {

struct BotSkill {
  // Seconds between seeing the track and acting on it: the lane the runner's bot steers for now
  // is the one it chose this long ago.
  float reactionSeconds = 0.0f;
  // World units of track ahead of the runner that the bot plans for.
  float lookAhead = 14.0f;
  // Wobble of the steering finger: its standard deviation in "Mouse X" per step (pixels of a
  // 1080-pixel-wide screen) and how many seconds one wobble lasts.
  float steerWobble = 0.0f;
  float wobbleSeconds = 0.4f;
  // Chance that an item on the track is taken for the other colour (a build piece for a destroy
  // piece and the other way round).
  float colourMistakeChance = 0.0f;
  // Ball sorting: seconds the sorter looks at each new front ball before it taps (a person sees
  // the next ball coming, so less than a reaction on the track), and the chance that it takes a
  // ball for the other badge's colour (the ball is seen close and whole, so less often).
  float sortLookSeconds = 0.0f;
  float sortMistakeChance = 0.0f;
};

// The figures of `skill`.
BotSkill BotSkillFigures(AutoplaySkill skill);

}  // namespace options

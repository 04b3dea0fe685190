#include "options/bot_skill.h"

namespace options {

// The novice's figures were set so that on levels 1 and 2 it fails about as often as a person who
// first met the game did; the casual player's lie between it and the expert.
BotSkill BotSkillFigures(AutoplaySkill skill) {
  switch (skill) {
    case AutoplaySkill::Novice: return BotSkill{0.6f, 5.0f, 22.0f, 0.45f, 0.1f, 0.3f, 0.03f};
    case AutoplaySkill::Casual: return BotSkill{0.35f, 8.0f, 11.0f, 0.4f, 0.04f, 0.2f, 0.012f};
    case AutoplaySkill::Expert: return BotSkill{};
  }
  return BotSkill{};
}

}  // namespace options

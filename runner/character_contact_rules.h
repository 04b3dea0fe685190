#pragma once
// The runner's contact rules live in CharacterLogic's three contact handlers
// (character_contact_rules.cpp); this header holds what the rest of the runner calls into them.

namespace runner {

class CharacterLogic;

// Level start: the piece tally counts the build and destroy contacts of the current level only,
// so a destroy-coloured item early in a level removes nothing unless this level built something.
// CharacterLogic::OnLevelStart calls it next to clearing `passedCompletionCheckUp`.
void ResetContactRules(CharacterLogic& runner);

}  // namespace runner

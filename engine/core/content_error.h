#pragma once
// A problem in the game's content that a component finds while it sets itself up (a list the
// scene must fill that is empty, a count outside its list, a template that is not set): the
// content cannot be played, and carrying on would only leave a game that waits for ever.
//
// Thrown from a component callback (Awake, Start, a level-start handler, a routine), it is not
// logged like other errors: the World keeps the first one, runs no further component callbacks
// (so the message stays the only line), and World::Frame throws it when the current step has
// ended. The program then stops with this one line and exit code 1. The message names the
// component, its object and the field.

#include <stdexcept>

namespace engine {

class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine

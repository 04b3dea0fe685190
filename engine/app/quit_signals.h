#pragma once
// SIGTERM and SIGINT (a desktop closing the game, Ctrl-C) as a request to quit: while a
// QuitSignals lives, the first such signal only sets a flag that the main loop reads between
// frames, so the run ends the normal way (the World hears OnApplicationPause(true) and the save
// data is written). A second signal of the same kind gets the default action and ends the process
// at once, for a game that no longer reaches the end of its frame.
//
// One at a time: the handlers in place before are put back when it ends.

#include <csignal>

namespace engine {

class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // The signal that asked to quit since this object was made, or 0.
  static int Received();

 private:
  struct sigaction previousTerm_ {};
  struct sigaction previousInt_ {};
};

}  // namespace engine

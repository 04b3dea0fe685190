#include "engine/app/quit_signals.h"

#include <cstring>

namespace engine {
namespace {
// Written by the handler; sig_atomic_t is the one type a handler may store to safely.
volatile std::sig_atomic_t received = 0;

void OnQuitSignal(int signal) { received = signal; }

void Install(int signal, struct sigaction& previous) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: the second signal takes the default action. SA_RESTART keeps interrupted
  // reads and writes (the save data, log files) from failing with EINTR.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(signal, &action, &previous);
}
}  // namespace

QuitSignals::QuitSignals() {
  received = 0;
  Install(SIGTERM, previousTerm_);
  Install(SIGINT, previousInt_);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGTERM, &previousTerm_, nullptr);
  sigaction(SIGINT, &previousInt_, nullptr);
}

int QuitSignals::Received() { return received; }

}  // namespace engine

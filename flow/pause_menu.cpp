/*
 * Freezes the game by setting the time scale to 0 while the menu is open, and puts the earlier
 * scale back on closing. `paused_` tells whether `timeScaleBefore_` holds a scale still to be
 * restored, so Pause, Resume and OnDisable test it before touching the time. The two switches
 * change the AudioManager, store the new value and then refresh the labels.
 */
#include "flow/pause_menu.h"

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "options/game_options.h"
#include "presentation/audio_manager.h"

namespace flow {
namespace {

presentation::AudioManager* Audio() { return presentation::AudioManager::Instance.get(); }

}  // namespace

void PauseMenu::Awake() {
  if (panel) panel->SetActive(false);
}

void PauseMenu::Start() {
  if (presentation::AudioManager* audio = Audio()) {
    // The present value serves as the default, so a key that was never stored changes nothing.
    audio->soundOn = engine::Prefs::GetInt(kSoundKey, audio->soundOn ? 1 : 0) != 0;
    audio->vibrate = engine::Prefs::GetInt(kVibrationKey, audio->vibrate ? 1 : 0) != 0;
  }
  ShowSwitches();
}

void PauseMenu::Update() {
  if (world().GetSystem<engine::InputSystem>().backPressed()) TogglePause();
  // Another panel that took the screen (they never show over each other) closed this one.
  if (paused_ && panel && !panel->activeSelf()) Resume();
}

void PauseMenu::OnDisable() {
  if (paused_) world().time().timeScale = timeScaleBefore_;
  paused_ = false;
}

void PauseMenu::OnApplicationPause(bool paused) {
  const options::GameOptions& options = options::Options();
  // Only going to the background acts; coming back leaves the menu open until the player closes
  // it.
  if (paused && !options.autoplay && options.replayPath.empty()) Pause();
}

void PauseMenu::Pause() {
  // Showing the panel comes before the guard, so a repeated call can bring back a hidden panel.
  // The guard then keeps the saved scale: a second save would record 0, and Resume would leave the
  // game frozen.
  if (panel) panel->SetActive(true);
  if (paused_) return;
  paused_ = true;
  timeScaleBefore_ = world().time().timeScale;
  world().time().timeScale = 0.0f;
  ShowSwitches();
}

void PauseMenu::Resume() {
  if (panel) panel->SetActive(false);
  if (!paused_) return;
  paused_ = false;
  world().time().timeScale = timeScaleBefore_;
}

void PauseMenu::TogglePause() {
  if (paused_) Resume();
  else Pause();
}

void PauseMenu::ToggleSound() {
  presentation::AudioManager* audio = Audio();
  // Without an AudioManager nothing is switched or stored.
  if (!audio) return;
  audio->soundOn = !audio->soundOn;
  engine::Prefs::SetInt(kSoundKey, audio->soundOn ? 1 : 0);
  ShowSwitches();
}

void PauseMenu::ToggleVibration() {
  presentation::AudioManager* audio = Audio();
  if (!audio) return;
  audio->vibrate = !audio->vibrate;
  engine::Prefs::SetInt(kVibrationKey, audio->vibrate ? 1 : 0);
  ShowSwitches();
}

void PauseMenu::ShowSwitches() {
  const presentation::AudioManager* audio = Audio();
  // A missing AudioManager shows both switches as OFF.
  const bool soundOn = audio && audio->soundOn;
  const bool vibrate = audio && audio->vibrate;
  if (soundButton) soundButton->label = soundOn ? "SOUND: ON" : "SOUND: OFF";
  if (vibrationButton) vibrationButton->label = vibrate ? "VIBRATION: ON" : "VIBRATION: OFF";
}

}  // namespace flow

#pragma once
// The player's menu, behind one small button on every play screen: it pauses the game (time
// scale 0) and shows `panel`, which holds RESUME, the sound and vibration switches and the three
// game modes (buttons wired to ModeSwitch components). The back key (Escape, a phone's back
// button) opens and closes it; the app going to the background (a hidden browser tab, a lost
// focus, a minimised window) opens it, except while a bot or a replay plays.
//
// The switches are the AudioManager's `soundOn` and `vibrate`, stored in the save data under
// "SoundOn" and "VibrationOn" (1 on, 0 off) and applied to the AudioManager before the first
// frame; absent keys keep the scene's values. The switch buttons' labels say the current state
// ("SOUND: ON"). Leaving the scene while paused gives the time scale back.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/button.h"

namespace flow {

class PauseMenu : public engine::Component {
 public:
  static constexpr const char* kSoundKey = "SoundOn";
  static constexpr const char* kVibrationKey = "VibrationOn";

  engine::ObjectRef panel;
  engine::Handle<engine::Button> soundButton;
  engine::Handle<engine::Button> vibrationButton;

  bool paused() const { return paused_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnApplicationPause(bool paused) override;

  void Pause();
  void Resume();
  void TogglePause();
  void ToggleSound();
  void ToggleVibration();

 private:
  void ShowSwitches();

  bool paused_ = false;
  float timeScaleBefore_ = 1.0f;
};

}  // namespace flow

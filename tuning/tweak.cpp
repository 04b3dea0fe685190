/*
 * Keeps one surviving Tweak, refreshes the frame-rate readout each frame and lets the fourth
 * toggle switch that readout.
 */
#include "tuning/tweak.h"

#include <charconv>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tuning {

engine::Handle<Tweak> Tweak::Instance;

void Tweak::Awake() {
  if (!Instance) {
    if (tweakPanel) tweakPanel->SetActive(false);
    HideUnusedSlots();
    Instance = this;
    world().DontDestroyOnLoad(&gameObject());
    ReportMissingControls();
    if (!frameRateText) engine::Log("Tweak on '" + gameObject().name() + "': no frameRateText set in the scene");
  } else {
    world().Destroy(&gameObject());
  }
  // Reached by a duplicate too, but only the published instance reveals the slot. This has to
  // follow HideUnusedSlots, which would hide it again.
  if (tIdentifierList.size() == static_cast<std::size_t>(kSlotCount)) {
    SetLabel(tIdentifierList[3], "FrameRate");
    if (Instance.get() == this) ShowToggleSlot(3);
  }
}

void Tweak::Update() {
  // Real frame time: a paused game (time scale 0) still has a frame rate.
  const float seconds = world().time().unscaledDeltaTime;
  const float perSecond = seconds > 0.0f ? 1.0f / seconds : 0.0f;
  // 0.016 s gives about 62.5, shown as 62. The cap keeps the cast within int range for tiny frame
  // times.
  frameRate = perSecond < 1.0e6f ? static_cast<int>(perSecond) : 1000000;
  if (!frameRateText) return;
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, frameRate);
  frameRateText->text.assign(digits, written.ptr);  // short: no allocation per frame
}

void Tweak::OnValueChanged() {
  TuningPanel::OnValueChanged();
  // The base call comes first because it refreshes tValueList from the toggles.
  if (frameRateText) frameRateText->gameObject().SetActive(tValueList[3]);
}

}  // namespace tuning

#pragma once
// What the two tuning panels (Tweak, Tweak2) share: four numbered input slots and four toggles
// that show gameplay values during play and let a tester change them, and the value-change
// notification through which the values go back to their owners.
//
// Slots are numbered from 1 in SetIF / SetToggle and stored at position slot - 1; subscribers
// read `ifValueList` by position (and the toggle controls or `tValueList`). The lists are created
// with four entries; the scene fills the control lists with the panel's controls and binds them:
// input fields (end of edit) and toggles (value changed) to OnValueChanged, the panel's button to
// ToggleVisibility. `tweakPanel` is the object shown and hidden by ToggleVisibility.
//
// Only slots in use show: the live panel hides every slot's controls when it wakes, and SetIF /
// SetToggle show the slot they register (with its label). `emptyNote`, if set, shows while no
// slot is in use, so an unused panel says so instead of showing blank boxes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tuning/value_change_event.h"

namespace tuning {

// Reads a tester's entry as a number: optional spaces around, an optional sign, decimal digits
// with an optional point and exponent. Nothing else may follow; infinities, NaN and values beyond
// the float range are refused (false, `value` untouched).
bool TryParseValue(std::string_view text, float& value);
// The shortest decimal text that reads back as `value` ("0.2", "4", "-3.9").
std::string ValueText(float value);

class TuningPanel : public engine::Component {
 public:
  static constexpr int kSlotCount = 4;

  ValueChangeEvent valueChange;
  engine::ObjectRef tweakPanel;
  engine::ObjectRef emptyNote;
  std::vector<engine::Handle<engine::InputField>> ifList = std::vector<engine::Handle<engine::InputField>>(kSlotCount);
  std::vector<engine::Handle<engine::Text>> ifTextList = std::vector<engine::Handle<engine::Text>>(kSlotCount);
  std::vector<engine::Handle<engine::Text>> ifIdentifierList = std::vector<engine::Handle<engine::Text>>(kSlotCount);
  std::vector<float> ifValueList = std::vector<float>(kSlotCount, 0.0f);
  std::vector<engine::Handle<engine::Toggle>> tList = std::vector<engine::Handle<engine::Toggle>>(kSlotCount);
  std::vector<engine::Handle<engine::Text>> tIdentifierList = std::vector<engine::Handle<engine::Text>>(kSlotCount);
  std::vector<bool> tValueList = std::vector<bool>(kSlotCount, false);
  float parsedValue = 0.0f;

  // Input slot `index` (1..4): the field's text, the value text and the stored value become
  // `value`, the label `identifierName`. Throws std::out_of_range for another index.
  void SetIF(int index, float value, const std::string& identifierName);
  // Toggle `index` (1..4): the control shows `value` (without notifying) and is labelled
  // `identifierName`. Throws std::out_of_range for another index.
  void SetToggle(int index, bool value, const std::string& identifierName);

  // Reads the panel: entries that parse become the slots' values (others leave their slot as it
  // was), the toggles' states are copied, then `valueChange` is raised.
  virtual void OnValueChanged();
  // Shows the panel when hidden, hides it when shown.
  virtual void ToggleVisibility();

 protected:
  // Hides the controls of every slot (the live panel, when it wakes).
  void HideUnusedSlots();
  void ShowInputSlot(std::size_t slot);
  void ShowToggleSlot(std::size_t slot);
  // Logs once which controls the scene did not fill in.
  void ReportMissingControls() const;
  static void SetLabel(const engine::Handle<engine::Text>& label, const std::string& text);
};

}  // namespace tuning

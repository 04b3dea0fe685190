/*
 * Carries values between gameplay code and a panel's input fields and toggles. SetIF and SetToggle
 * write a value into the controls and reveal the slot; OnValueChanged goes the other way, parsing
 * the fields into ifValueList and copying the toggles into tValueList before it raises
 * valueChange. Both directions look controls up through Entry, so a missing or unset control is
 * skipped. HideUnusedSlots has to run before values are registered, since it hides every slot,
 * including those already shown.
 */
#include "tuning/tuning_panel.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/core/float_text.h"
#include "engine/core/log.h"

namespace tuning {
namespace {

// Turns a slot number into a list position: 1 becomes 0 and 4 becomes 3. SetIF and SetToggle call
// it before touching anything, so a bad index throws with the panel unchanged.
std::size_t CheckedSlot(int index, const char* operation) {
  if (index < 1 || index > TuningPanel::kSlotCount)
    throw std::out_of_range(std::string(operation) + ": slot " + std::to_string(index) + " is outside 1.." +
                            std::to_string(TuningPanel::kSlotCount));
  return static_cast<std::size_t>(index - 1);
}

// The control at `slot`, or none when the scene gave a shorter list.
template <typename Control>
engine::Handle<Control> Entry(const std::vector<engine::Handle<Control>>& list, std::size_t slot) {
  // The empty handle lets callers cover a short list and an unset control with a single test.
  return slot < list.size() ? list[slot] : engine::Handle<Control>();
}

template <typename Control>
void SetShown(const engine::Handle<Control>& control, bool shown) {
  if (control) control->gameObject().SetActive(shown);
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool TryParseValue(std::string_view text, float& value) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  // from_chars takes a minus but not a plus; a plus followed by another sign is not a number.
  if (!text.empty() && text.front() == '+') {
    // " +2.5 " goes to the parser as "2.5". "+-3" is refused below, because the remaining "-3"
    // would otherwise parse.
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
  }
  if (text.empty()) return false;
  float parsed = 0.0f;
  const char* end = text.data() + text.size();
  const auto result = engine::FloatFromChars(text.data(), end, parsed);
  // A parse that stops before the end left characters over, so "1.5x" fails instead of giving 1.5.
  // `value` is written only after this test, so a refused entry cannot disturb the caller's
  // number.
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string ValueText(float value) {
  char buffer[32];
  const auto result = engine::FloatToChars(buffer, buffer + sizeof buffer, value);
  // The length comes from the returned end pointer, so the buffer needs no terminating zero.
  return std::string(buffer, result.ptr);
}

void TuningPanel::SetIF(int index, float value, const std::string& identifierName) {
  const std::size_t slot = CheckedSlot(index, "SetIF");
  const std::string shown = ValueText(value);
  if (auto field = Entry(ifList, slot)) field->text = shown;
  SetLabel(Entry(ifTextList, slot), shown);
  // Stored without raising valueChange here, as registering is not an edit. The index is not
  // checked against the vector, so ifValueList must keep kSlotCount elements.
  ifValueList[slot] = value;
  SetLabel(Entry(ifIdentifierList, slot), identifierName);
  ShowInputSlot(slot);
}

void TuningPanel::SetToggle(int index, bool value, const std::string& identifierName) {
  const std::size_t slot = CheckedSlot(index, "SetToggle");
  // Registering a value is not an edit by the tester: nobody is notified.
  if (auto toggle = Entry(tList, slot)) toggle->SetIsOnWithoutNotify(value);
  SetLabel(Entry(tIdentifierList, slot), identifierName);
  ShowToggleSlot(slot);
}

void TuningPanel::HideUnusedSlots() {
  for (std::size_t slot = 0; slot < static_cast<std::size_t>(kSlotCount); ++slot) {
    SetShown(Entry(ifList, slot), false);
    SetShown(Entry(ifTextList, slot), false);
    SetShown(Entry(ifIdentifierList, slot), false);
    SetShown(Entry(tList, slot), false);
    SetShown(Entry(tIdentifierList, slot), false);
  }
  if (emptyNote) emptyNote->SetActive(true);
}

void TuningPanel::ShowInputSlot(std::size_t slot) {
  SetShown(Entry(ifList, slot), true);
  SetShown(Entry(ifTextList, slot), true);
  SetShown(Entry(ifIdentifierList, slot), true);
  if (emptyNote) emptyNote->SetActive(false);
}

void TuningPanel::ShowToggleSlot(std::size_t slot) {
  SetShown(Entry(tList, slot), true);
  SetShown(Entry(tIdentifierList, slot), true);
  if (emptyNote) emptyNote->SetActive(false);
}

void TuningPanel::OnValueChanged() {
  // Rereads every slot, whichever control called. With "2" in the first field and "abc" in the
  // second, position 0 becomes 2 while position 1 keeps its number and its value text. parsedValue
  // is left holding the last entry that parsed.
  for (std::size_t slot = 0; slot < static_cast<std::size_t>(kSlotCount); ++slot) {
    const auto field = Entry(ifList, slot);
    if (!field || !TryParseValue(field->text, parsedValue)) continue;
    ifValueList[slot] = parsedValue;
    SetLabel(Entry(ifTextList, slot), ValueText(parsedValue));
  }
  for (std::size_t slot = 0; slot < static_cast<std::size_t>(kSlotCount); ++slot)
    if (const auto toggle = Entry(tList, slot)) tValueList[slot] = toggle->isOn;
  // Raised after both loops, so handlers find the values of all slots already updated.
  if (!valueChange.empty()) valueChange.Raise();
}

void TuningPanel::ToggleVisibility() {
  if (tweakPanel) tweakPanel->SetActive(!tweakPanel->activeSelf());
}

void TuningPanel::ReportMissingControls() const {
  std::string missing;
  auto check = [&missing](bool present, const std::string& what) {
    if (!present) missing += (missing.empty() ? "" : ", ") + what;
  };
  check(static_cast<bool>(tweakPanel), "tweakPanel");
  auto checkList = [&check](const auto& list, const char* name) {
    // A list of the wrong length is reported once with its size, as in "tList (3 entries, needs
    // 4)"; one of the right length is checked entry by entry, giving names such as "tList[2]",
    // counted from 0.
    if (list.size() != static_cast<std::size_t>(kSlotCount)) {
      check(false, std::string(name) + " (" + std::to_string(list.size()) + " entries, needs " + std::to_string(kSlotCount) + ")");
      return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) check(static_cast<bool>(list[i]), std::string(name) + "[" + std::to_string(i) + "]");
  };
  checkList(ifList, "ifList");
  checkList(ifTextList, "ifTextList");
  checkList(ifIdentifierList, "ifIdentifierList");
  checkList(tList, "tList");
  checkList(tIdentifierList, "tIdentifierList");
  if (!missing.empty()) engine::Log("Tuning panel on '" + gameObject().name() + "': no " + missing + " set in the scene");
}

void TuningPanel::SetLabel(const engine::Handle<engine::Text>& label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace tuning

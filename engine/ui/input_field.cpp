/*
 * Decides which typed characters a field takes and announces the finished text. Awake checks the
 * binding and the content type once, Accepts judges one character against the current text without
 * changing it, and Commit sends the text out. Focus is kept by the UISystem, which isFocused asks.
 */
#include "engine/ui/input_field.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/bound_method.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {
std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  // Skips UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9, so only C3 counts and the result is
  // 1.
  for (char byte : utf8)
    if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) ++count;
  return count;
}
}  // namespace

bool InputField::isFocused() const { return world().GetSystem<UISystem>().focusedField() == this; }

bool InputField::Accepts(std::string_view character) const {
  if (character.empty()) return false;
  // Zero or a negative limit means no limit; the test comes before the content type, so it binds
  // every type.
  if (characterLimit > 0 && CharacterCount(text) >= static_cast<std::size_t>(characterLimit)) return false;
  const bool integer = contentType == "IntegerNumber";
  const bool decimal = contentType == "DecimalNumber";
  if (!integer && !decimal) return true;
  if (character.size() != 1) return false;
  const char c = character[0];
  if (c >= '0' && c <= '9') return true;
  // Typing adds at the end, so a minus can only lead if nothing precedes it.
  if (c == '-') return text.empty();
  if (c == '.') return decimal && text.find('.') == std::string::npos;
  return false;
}

void InputField::Commit() {
  CallBoundMethod(*this, "on-end-edit", onEndEditTarget, onEndEditMethod);
  // The text is read after the bound method returns, so a change made there reaches these
  // handlers.
  onEndEdit.Raise(text);
}

void InputField::Awake() {
  CheckBoundMethod(*this, "on-end-edit", onEndEditTarget, onEndEditMethod);
  if (contentType != "Standard" && contentType != "IntegerNumber" && contentType != "DecimalNumber")
    Log("InputField '" + name() + "': unknown content type \"" + contentType +
        "\" (use Standard, IntegerNumber or DecimalNumber); accepting any text");
}

void InputField::OnTap() { world().GetSystem<UISystem>().Focus(this); }

}  // namespace engine

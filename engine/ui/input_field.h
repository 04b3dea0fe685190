#pragma once
// A one-line text entry. A tap focuses it (the UISystem then routes typed text to it, and shows
// the on-screen keyboard where there is one); Enter, or a touch anywhere else, ends the edit and
// commits: the method bound in the scene (`onEndEditTarget`, `onEndEditMethod`) is called, then
// the `onEndEdit` handlers with the text. Escape ends the edit and puts the text back as it was,
// committing nothing. Code may write `text` at any time; that notifies nobody.
//
// contentType limits what typing accepts: "Standard" (anything), "IntegerNumber" (digits and a
// leading minus), "DecimalNumber" (digits, a leading minus and one decimal point). An unknown
// name is reported when the field wakes and treated as "Standard". characterLimit > 0 caps the
// number of characters typing can reach.

#include <string>
#include <string_view>

#include "engine/core/color.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/ui/selectable.h"

namespace engine {

class InputField : public Selectable {
 public:
  std::string text;
  std::string placeholder;  // shown, dimmed, while the text is empty
  float fontSize = 48.0f;   // reference pixels
  Color textColor{0.1f, 0.1f, 0.12f, 1.0f};
  Color placeholderColor{0.45f, 0.45f, 0.5f, 1.0f};
  std::string contentType = "Standard";
  int characterLimit = 0;
  Handle<Component> onEndEditTarget;
  std::string onEndEditMethod;
  Event<const std::string&> onEndEdit;

  bool isFocused() const;
  // Whether typing `character` (one UTF-8 character) at the end of the text is accepted.
  bool Accepts(std::string_view character) const;
  // Commits the text as it stands (what Enter does): the bound method, then onEndEdit.
  void Commit();

  void Awake() override;  // logs an unknown content type and a binding that cannot be called

 protected:
  void OnTap() override;
};

}  // namespace engine

/*
 * Tells the type registry which UI components exist and which of their members can be reached by
 * name. Each Register call ties a type name to a C++ type, then chains its fields as member
 * pointers and, for two controls, a method. The strings are the lookup keys, so renaming a C++
 * member leaves them valid, while changing a string breaks data that uses it. Layout results,
 * pressed state and event handler lists are left out.
 */
#include "engine/core/type_registry.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {
// The switch lives in the Selectable base; the registry wants it as a member of each control type.
template <typename Control>
bool Control::*Interactable() {
  // &Selectable::interactable has type bool Selectable::*, even when named through a derived
  // class, so template deduction would see the base. The cast to the derived class's member
  // pointer is valid because Selectable is an unambiguous base.
  return static_cast<bool Control::*>(&Selectable::interactable);
}
}  // namespace

void RegisterUiTypes(TypeRegistry& registry) {
  registry.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
  registry.Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder).Field("fitSafeArea", &Canvas::fitSafeArea);
  // alignment is registered as a plain string, so a misspelt name gets in here and is only caught
  // by Text::Awake.
  registry.Register<Text>("Text")
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("bold", &Text::bold)
      .Field("shadow", &Text::shadow);
  registry.Register<ExclusivePanel>("ExclusivePanel");
  // fillAmount is bound to the raw member, bypassing SetFillAmount; clampedFillAmount still brings
  // a value such as 1.5 down to 1 when read.
  registry.Register<Image>("Image")
      .Field("color", &Image::color)
      .Field("fillAmount", &Image::fillAmount)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("raycastTarget", &Image::raycastTarget);
  registry.Register<Button>("Button")
      .Field("interactable", Interactable<Button>())
      .Field("label", &Button::label)
      .Field("fontSize", &Button::fontSize)
      .Field("labelColor", &Button::labelColor)
      .Field("bold", &Button::bold)
      .Field("onClickTarget", &Button::onClickTarget)
      .Field("onClickMethod", &Button::onClickMethod)
      .Method("Click", &Button::Click);
  // isOn is the bare member, so setting it by this name does not go through SetIsOn and raises no
  // notification.
  registry.Register<Toggle>("Toggle")
      .Field("interactable", Interactable<Toggle>())
      .Field("isOn", &Toggle::isOn)
      .Field("boxColor", &Toggle::boxColor)
      .Field("checkColor", &Toggle::checkColor)
      .Field("onValueChangedTarget", &Toggle::onValueChangedTarget)
      .Field("onValueChangedMethod", &Toggle::onValueChangedMethod);
  // text set by name is not filtered by Accepts, so contentType and characterLimit do not restrict
  // an initial value.
  registry.Register<InputField>("InputField")
      .Field("interactable", Interactable<InputField>())
      .Field("text", &InputField::text)
      .Field("placeholder", &InputField::placeholder)
      .Field("fontSize", &InputField::fontSize)
      .Field("textColor", &InputField::textColor)
      .Field("placeholderColor", &InputField::placeholderColor)
      .Field("contentType", &InputField::contentType)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("onEndEditTarget", &InputField::onEndEditTarget)
      .Field("onEndEditMethod", &InputField::onEndEditMethod)
      .Method("Commit", &InputField::Commit);
  registry.Register<WorldText>("WorldText")
      .Field("faceCamera", &WorldText::faceCamera)
      .Field("unitsPerPixel", &WorldText::unitsPerPixel);
}

}  // namespace engine

/*
 * Describes the two panel types to the engine's registry. PanelFields adds what both share, and
 * RegisterTuningTypes calls it for each type, then adds the one field that only Tweak has.
 */
#include "tuning/tuning_types.h"

#include "tuning/tweak.h"
#include "tuning/tweak2.h"

namespace tuning {
namespace {

// The shared fields live in TuningPanel; the registry wants them as members of each panel type.
template <typename Panel, typename Member>
Member Panel::*Own(Member TuningPanel::*member) {
  // Naming an inherited member through Panel still yields a pointer to a TuningPanel member, so
  // the conversion to Panel's own member type is spelled out.
  return static_cast<Member Panel::*>(member);
}

// Returns the builder so that a caller can chain fields of its own after the shared ones.
template <typename Panel>
engine::TypeBuilder<Panel>& PanelFields(engine::TypeBuilder<Panel>& builder) {
  return builder.Field("tweakPanel", Own<Panel>(&TuningPanel::tweakPanel))
      .Field("emptyNote", Own<Panel>(&TuningPanel::emptyNote))
      .Field("ifList", Own<Panel>(&TuningPanel::ifList))
      .Field("ifTextList", Own<Panel>(&TuningPanel::ifTextList))
      .Field("ifIdentifierList", Own<Panel>(&TuningPanel::ifIdentifierList))
      .Field("tList", Own<Panel>(&TuningPanel::tList))
      .Field("tIdentifierList", Own<Panel>(&TuningPanel::tIdentifierList))
      .Method("OnValueChanged", &Panel::OnValueChanged)
      .Method("ToggleVisibility", &Panel::ToggleVisibility);
}

}  // namespace

void RegisterTuningTypes(engine::TypeRegistry& registry) {
  auto tweak = registry.Register<Tweak>("Tweak");
  // PanelFields takes a non-const reference, which is why the builder is held in a named variable.
  PanelFields(tweak).Field("frameRateText", &Tweak::frameRateText);
  auto tweak2 = registry.Register<Tweak2>("Tweak2");
  PanelFields(tweak2);
}

}  // namespace tuning

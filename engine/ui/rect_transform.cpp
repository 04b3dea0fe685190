#include "engine/ui/rect_transform.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

LocalRectResult LocalRectOf(const Transform& transform) {
  const GameObject& object = transform.gameObject();
  if (const Canvas* canvas = object.GetComponent<Canvas>()) return {canvas->LocalRect(), true};
  if (!transform.parent()) return {};
  const LocalRectResult parent = LocalRectOf(*transform.parent());
  if (!parent.underCanvas) return parent;
  if (const auto* rect = object.GetComponent<RectTransform>()) return {rect->LocalRectFor(rect->SizeIn(parent.rect.size())), true};
  return {parent.rect.Translated(-glm::vec2(transform.localPosition())), true};
}

void RectTransform::Awake() {
  const Transform* parent = transform().parent();
  if (!parent || gameObject().GetComponent<Canvas>()) return;
  const LocalRectResult parentRect = LocalRectOf(*parent);
  if (!parentRect.underCanvas) return;
  // A Transform that was given a place keeps it; one left at the parent's origin is placed by
  // anchoredPosition (scene files and templates normally set only the latter).
  const glm::vec2 local(transform().localPosition());
  if (local != glm::vec2(0.0f)) anchoredPosition = local - AnchorPointIn(parentRect.rect);
  placed_ = false;
  PlaceIn(parentRect.rect);
}

UiRect RectTransform::PlaceIn(const UiRect& parentLocalRect) {
  const glm::vec2 anchorPoint = AnchorPointIn(parentLocalRect);
  const glm::vec3 local = transform().localPosition();
  // Moved by code or a tween since the last layout: the Transform wins.
  if (placed_ && glm::vec2(local) != placedLocal_) anchoredPosition = glm::vec2(local) - anchorPoint;
  const glm::vec2 wanted = anchorPoint + anchoredPosition;
  if (glm::vec2(local) != wanted) transform().SetLocalPosition(glm::vec3(wanted, local.z));
  placed_ = true;
  placedLocal_ = glm::vec2(transform().localPosition());
  return LocalRectFor(SizeIn(parentLocalRect.size()));
}

}  // namespace engine

/*
 * Lays the canvases out into one flat list of nodes, each parent ahead of its children and higher
 * sorting orders last, and answers hits by walking that list from its end. The frame filter given
 * to the input system drives the touches: it lays out afresh, ties each new touch to what it
 * landed on, takes the claimed touches out of the frame and then runs the taps. One input field at
 * a time holds the focus; typed text goes straight into it, and ending the edit either commits or
 * restores. The nodes hold plain pointers from the last layout, while focus, claims and taps go
 * through handles that are asked again before use.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/world_text.h"

namespace engine {
namespace {

// A disabled control is passed over, so an enabled one further on in the same object's components
// still counts.
Selectable* EnabledSelectable(const GameObject& object) {
  for (const auto& component : object.components())
    if (auto* control = dynamic_cast<Selectable*>(component.get()); control && control->enabled()) return control;
  return nullptr;
}

// A control that is enabled but not interactable still takes the touch, and so does an image
// marked as a raycast target with no control at all.
bool TakesTouches(const GameObject& object) {
  if (EnabledSelectable(object)) return true;
  const Image* image = object.GetComponent<Image>();
  return image && image->enabled() && image->raycastTarget;
}

// The control that a touch on `object` works: the first one on it or on its parents, up to the canvas.
Selectable* ControlOnOrAbove(const GameObject& object, const Canvas& canvas) {
  // The canvas's own object is tried before the loop stops, so a control on it counts, while one
  // above the canvas does not.
  for (const Transform* current = &object.transform(); current; current = current->parent()) {
    if (Selectable* control = EnabledSelectable(current->gameObject())) return control;
    if (&current->gameObject() == &canvas.gameObject()) break;
  }
  return nullptr;
}

// All four corners are needed because the matrix may rotate: a quarter turn to the left takes
// (0,0)-(2,1) to (-1,0)-(0,2), which min and max alone would not give in order.
UiRect BoundsOfTransformedRect(const glm::mat4& matrix, const UiRect& rect) {
  const glm::vec2 corners[4] = {rect.min, {rect.max.x, rect.min.y}, rect.max, {rect.min.x, rect.max.y}};
  UiRect bounds{glm::vec2(matrix * glm::vec4(corners[0], 0.0f, 1.0f)), glm::vec2(0.0f)};
  bounds.max = bounds.min;
  for (int i = 1; i < 4; ++i) {
    const glm::vec2 point(matrix * glm::vec4(corners[i], 0.0f, 1.0f));
    bounds.min = glm::min(bounds.min, point);
    bounds.max = glm::max(bounds.max, point);
  }
  return bounds;
}

// Registering twice leaves one entry, so a canvas is not laid out twice.
template <typename T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}
template <typename T>
void Remove(std::vector<T*>& list, T& item) {
  auto found = std::find(list.begin(), list.end(), &item);
  if (found != list.end()) list.erase(found);
}

}  // namespace

UISystem::UISystem(World& world) : world_(world) {
  // Made here, before this system: the input step fills the frame before the UI filters it, and
  // the render system gives the screen size.
  world.GetSystem<RenderSystem>();
  world.GetSystem<InputSystem>().AddFrameFilter([this](InputFrame& frame) { FilterTouches(frame); });
}

glm::vec2 UISystem::screenSize() const { return glm::vec2(world_.GetSystem<RenderSystem>().screenSize()); }

// ---------------------------------------------------------------- layout

void UISystem::Layout() {
  nodes_.clear();
  // Few canvases: an insertion sort keeps equal orders in enabling order and allocates nothing.
  for (std::size_t i = 1; i < canvases_.size(); ++i)
    for (std::size_t j = i; j > 0 && canvases_[j - 1]->sortingOrder > canvases_[j]->sortingOrder; --j)
      std::swap(canvases_[j - 1], canvases_[j]);
  const UiRect screen = ScreenCanvasRect();
  const UiRect safe = SafeCanvasRect();
  for (Canvas* canvas : canvases_) {
    Transform& root = canvas->transform();
    canvas->localRect_ = canvas->fitSafeArea ? safe : screen;
    // The root's rectangle is already in canvas space, hence the scale of 1.
    nodes_.push_back(UiNode{&canvas->gameObject(), canvas, canvas->localRect_, 1.0f});
    LayoutChildren(root, canvas->localRect_, root.worldToLocalMatrix(), *canvas);
  }
  DropFocusIfGone();
}

// `parentLocalRect` is in the parent's own space and `canvasFromWorld` stays the same all the way
// down; each child's matrix is built from its world matrix, not from its parent's result.
void UISystem::LayoutChildren(Transform& parent, const UiRect& parentLocalRect, const glm::mat4& canvasFromWorld,
                              Canvas& canvas) {
  for (Transform* child : parent.children()) {
    GameObject& object = child->gameObject();
    // Skipping a child skips its whole subtree, which then has no nodes and so takes no touches.
    if (!object.activeSelf() || object.GetComponent<Canvas>()) continue;  // a canvas below is a root of its own
    RectTransform* rect = object.GetComponent<RectTransform>();
    // Without a RectTransform the object stands in for its parent's area: at (10,0) under
    // (0,0)-(100,50) it gets (-10,0)-(90,50), which its own position shifts back.
    const UiRect local = rect ? rect->PlaceIn(parentLocalRect) : parentLocalRect.Translated(-glm::vec2(child->localPosition()));
    const glm::mat4 toCanvas = canvasFromWorld * child->localToWorldMatrix();
    const UiRect canvasRect = BoundsOfTransformedRect(toCanvas, local);
    // The second column is where one local unit of y ends up, so its length is the vertical scale
    // whatever the rotation.
    const float scale = glm::length(glm::vec3(toCanvas[1]));
    if (rect) rect->StoreLayout(canvasRect, scale);
    nodes_.push_back(UiNode{&object, &canvas, canvasRect, scale});
    LayoutChildren(*child, local, canvasFromWorld, canvas);
  }
}

// Replaces what `out` held with rectangles in canvas units, as of the last Layout. Empty or nearly
// transparent texts are left out; an enabled button counts even without a text.
void UISystem::CollectWritten(std::vector<WrittenRect>& out) const {
  out.clear();
  constexpr float kFadedOut = 0.05f;
  for (const UiNode& node : nodes_) {
    const GameObject& object = *node.object;
    const Text* text = object.GetComponent<Text>();
    const bool writes = text && text->enabled() && !text->text.empty() && text->color.a > kFadedOut;
    const Button* button = object.GetComponent<Button>();
    if (writes || (button && button->enabled())) out.push_back(WrittenRect{&object, node.canvasRect});
  }
}

UiRect UISystem::SafeCanvasRect() const {
  const CanvasScaling scale = scaling();
  const glm::vec2 screen = scale.size * scale.scale;
  // The insets are in screen pixels. Clamping the high corner to the low one keeps oversized
  // insets from turning the rectangle inside out: on a width of 1000, left 50 and right 2000 give
  // x from 50 to 50.
  const glm::vec2 low(std::clamp(safeInsets_.left, 0.0f, screen.x), std::clamp(safeInsets_.bottom, 0.0f, screen.y));
  const glm::vec2 high(std::clamp(screen.x - safeInsets_.right, low.x, screen.x), std::clamp(screen.y - safeInsets_.top, low.y, screen.y));
  return scale.ToCanvas(UiRect{low, high});
}

UiRect UISystem::ScreenRect(const RectTransform& rect) const { return scaling().ToScreen(rect.canvasRect()); }

// ---------------------------------------------------------------- touches

GameObject* UISystem::HitTest(const glm::vec2& screenPoint) const {
  const glm::vec2 canvasPoint = scaling().ToCanvas(screenPoint);
  for (auto node = nodes_.rbegin(); node != nodes_.rend(); ++node)
    if (node->canvasRect.Contains(canvasPoint) && TakesTouches(*node->object)) return node->object;
  return nullptr;
}

// Only the topmost node that takes touches is asked. A null result with `hitSomething` true means
// a plain panel is in the way, which still keeps the touch from the game.
Selectable* UISystem::ControlAt(const glm::vec2& screenPoint, bool& hitSomething) const {
  const glm::vec2 canvasPoint = scaling().ToCanvas(screenPoint);
  for (auto node = nodes_.rbegin(); node != nodes_.rend(); ++node) {
    if (!node->canvasRect.Contains(canvasPoint) || !TakesTouches(*node->object)) continue;
    hitSomething = true;
    return ControlOnOrAbove(*node->object, *node->canvas);
  }
  hitSomething = false;
  return nullptr;
}

bool UISystem::OwnsTouch(int fingerId) const {
  return std::any_of(claims_.begin(), claims_.end(), [&](const Claim& claim) { return claim.fingerId == fingerId; });
}

void UISystem::FilterTouches(InputFrame& frame) {
  Layout();
  // Each touch below marks its claim again; a claim still unmarked afterwards has lost its touch.
  for (Claim& claim : claims_) claim.seen = false;
  for (const Touch& touch : frame.touches) {
    auto claim = std::find_if(claims_.begin(), claims_.end(), [&](const Claim& c) { return c.fingerId == touch.fingerId; });
    if (touch.phase == TouchPhase::Began) {
      if (claim != claims_.end()) {
        // A finger that begins again while still claimed drops its old claim without a tap.
        if (Selectable* stale = claim->control.get()) stale->pressed_ = false;
        claims_.erase(claim);
      }
      bool hitSomething = false;
      Selectable* control = ControlAt(touch.position, hitSomething);
      // This comes before the check for a miss, so touching empty ground also commits the edit;
      // touching the edited field itself keeps it going.
      if (focused_ && control != static_cast<Selectable*>(focused_.get())) EndEditing(true);
      if (!hitSomething) continue;
      // The claim starts out as seen, or the sweep below would end it in the frame that made it.
      claims_.push_back(Claim{touch.fingerId, control, true, false});
      if (control) control->pressed_ = control->interactable;
      continue;
    }
    // A touch that began off the UI stays the game's, even if it later slides over a button.
    if (claim == claims_.end()) continue;
    Selectable* control = claim->control.get();
    bool hitSomething = false;
    // The press follows the finger: sliding off releases the control and sliding back presses it
    // again. A tap needs the touch to end over the control it began on.
    const bool over = control && ControlAt(touch.position, hitSomething) == control;
    claim->seen = true;
    if (control) control->pressed_ = over && control->interactable;
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
      if (touch.phase == TouchPhase::Ended && over && control->interactable) taps_.emplace_back(control);
      if (control) control->pressed_ = false;
      claim->finished = true;
    }
  }

  const std::size_t before = frame.touches.size();
  // Runs before the finished claims are swept, so the game does not see a claimed touch's last
  // phase either.
  std::erase_if(frame.touches, [&](const Touch& touch) { return OwnsTouch(touch.fingerId); });
  // The mouse movement is zeroed only if the UI took the last touches; with an unclaimed finger
  // left it stays.
  if (frame.touches.size() != before && frame.touches.empty()) frame.mouseX = 0.0f;
  // Claims end with their touch; one whose touch vanished without ending (a provider reset) too.
  std::erase_if(claims_, [](const Claim& claim) {
    const bool gone = claim.finished || !claim.seen;
    if (gone && !claim.finished)
      if (Selectable* control = claim.control.get()) control->pressed_ = false;
    return gone;
  });

  // Taps run once the frame and the claims are settled. Each handle is asked again because an
  // earlier tap's handler may have removed or disabled the control.
  for (Handle<Selectable>& tapped : taps_)
    if (Selectable* control = tapped.get(); control && control->isActiveAndEnabled())
      world_.Dispatch(*control, "a tap", [control] { control->OnTap(); });
  taps_.clear();
}

// ---------------------------------------------------------------- editing

InputField* UISystem::focusedField() const { return focused_.get(); }

void UISystem::Focus(InputField* field) {
  // Focusing the same field again must not overwrite the text that a cancel restores. Null or an
  // unusable field still ends the current edit, leaving none focused.
  if (field == focused_.get()) return;
  if (focused_) EndEditing(true);
  if (!field || !field->isActiveAndEnabled() || !field->interactable) return;
  focused_ = field;
  textBeforeEdit_ = field->text;
}

void UISystem::InsertText(std::string_view utf8) {
  InputField* field = focused_.get();
  if (!field) return;
  // Goes one UTF-8 character at a time, taking continuation bytes (10xxxxxx) along: "aé" is
  // offered as 61, then C3 A9. A refused character is skipped and the rest are still tried.
  for (std::size_t start = 0; start < utf8.size();) {
    std::size_t end = start + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    const std::string_view character = utf8.substr(start, end - start);
    if (field->Accepts(character)) field->text.append(character);
    start = end;
  }
}

void UISystem::DeleteBackward() {
  InputField* field = focused_.get();
  if (!field || field->text.empty()) return;
  // Steps back over continuation bytes to the character's first byte: "aé" is 3 bytes, so `end`
  // goes from 2 to 1 and "a" remains.
  std::size_t end = field->text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(field->text[end]) & 0xC0) == 0x80) --end;
  field->text.erase(end);
}

void UISystem::SubmitEditing() { EndEditing(true); }

void UISystem::CancelEditing() {
  // The old text is put back directly, without a Commit.
  if (InputField* field = focused_.get()) field->text = textBeforeEdit_;
  EndEditing(false);
}

void UISystem::EndEditing(bool commit) {
  InputField* field = focused_.get();
  // The focus is dropped before Commit runs, so a handler that focuses another field keeps that
  // focus.
  focused_.Reset();
  if (commit && field) world_.Dispatch(*field, "the end of an edit", [field] { field->Commit(); });
}

void UISystem::DropFocusIfGone() {
  // A field hidden or disabled while edited stops being edited; what was typed stays, uncommitted.
  if (InputField* field = focused_.get(); field && !field->isActiveAndEnabled()) focused_.Reset();
}

// ---------------------------------------------------------------- registration

void UISystem::Register(Canvas& canvas) {
  // Gives the canvas a usable rectangle before its first Layout.
  canvas.localRect_ = canvas.fitSafeArea ? SafeCanvasRect() : ScreenCanvasRect();
  AddOnce(canvases_, canvas);
}
void UISystem::Unregister(Canvas& canvas) { Remove(canvases_, canvas); }
void UISystem::Register(WorldText& text) { AddOnce(worldTexts_, text); }
void UISystem::Unregister(WorldText& text) { Remove(worldTexts_, text); }

}  // namespace engine

#pragma once
// The UI's part of every frame: layout of the canvases, touches on controls, and the input field
// being edited. It works the same with and without a window; drawing is the UiOverlay's job.
//
// Touches. In the input step of each frame, right after the provider, every touch that begins is
// tested against the controls (Button, Toggle, InputField) and the images that take touches
// (Image.raycastTarget), topmost first. A touch that lands on one is the UI's until it ends: it
// is taken out of the touches game code sees (and "Mouse X" reads 0 while no other touch is
// down), so a tap on a button never also steers the runner or sorts a ball. A touch that begins
// elsewhere stays the game's for its whole life, even when it slides over a control. The control
// hit is the first one on the touched object or above it (a label inside a button presses the
// button). A release over the pressed control is a tap: the control's action runs right there,
// in the input step; an exception from it is logged and the frame goes on.
//
// Layout runs before the touches are tested and again before drawing, so code that moves or
// shows UI objects during a frame is seen the same frame it is drawn.

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/handle.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"

namespace engine {

struct InputFrame;
struct Touch;
class InputField;
class RectTransform;
class Selectable;
class WorldText;

// One laid-out object of a canvas, in drawing order (canvas by canvas, parents before children,
// siblings in order). Valid until the next layout.
struct UiNode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;
  UiRect canvasRect;         // in canvas space (reference pixels)
  float canvasScale = 1.0f;  // own reference pixels to canvas pixels
};

// Screen pixels at each edge that the platform keeps for itself (a notch, rounded corners, a
// home bar): what a canvas's safe area leaves out.
struct SafeInsets {
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
};

// A text or a button that shows, as laid out: one written thing of the HUD.
struct WrittenRect {
  const GameObject* object = nullptr;
  UiRect canvasRect;  // canvas space (reference pixels)
};

class UISystem : public WorldSystem {
 public:
  explicit UISystem(World& world);

  // The screen in pixels (the render system's screen size) and how the canvas maps onto it.
  glm::vec2 screenSize() const;
  CanvasScaling scaling() const { return CanvasScaling::For(screenSize()); }

  // The safe area's insets in screen pixels (0 everywhere until the platform reports them), and
  // the safe area in canvas space.
  void SetSafeInsets(const SafeInsets& insets) { safeInsets_ = insets; }
  const SafeInsets& safeInsets() const { return safeInsets_; }
  UiRect SafeCanvasRect() const;
  // The whole screen in canvas space.
  UiRect ScreenCanvasRect() const { return UiRect{glm::vec2(0.0f), scaling().size}; }

  // Lays out every enabled canvas.
  void Layout();
  const std::vector<UiNode>& nodes() const { return nodes_; }
  // The texts (non-empty, not faded out) and buttons of the latest layout, in drawing order;
  // `out` is cleared first. What layout checks compare: written things must not overlap.
  void CollectWritten(std::vector<WrittenRect>& out) const;
  // The rectangle of a laid-out object in screen pixels (bottom-left origin).
  UiRect ScreenRect(const RectTransform& rect) const;

  // The topmost object under `screenPoint` (pixels, bottom-left origin) that takes touches, or
  // null. Uses the latest layout.
  GameObject* HitTest(const glm::vec2& screenPoint) const;
  // Whether the touch with this finger id belongs to the UI (it began on a control).
  bool OwnsTouch(int fingerId) const;

  // A short line the program shows over everything, at the top of the screen (a problem the
  // player must know of, such as progress that cannot be saved); empty shows none.
  void SetNotice(std::string_view text) {
    if (notice_ != text) notice_ = text;
  }
  const std::string& notice() const { return notice_; }

  // The input field being edited, if any. Focus ends an edit in progress first (committing it).
  InputField* focusedField() const;
  void Focus(InputField* field);
  // Typing into the focused field (the window's text events, or tests): each UTF-8 character the
  // field accepts is appended.
  void InsertText(std::string_view utf8);
  void DeleteBackward();
  // Enter: ends the edit and commits. Escape: ends it and restores the text, committing nothing.
  void SubmitEditing();
  void CancelEditing();

  // Registration, by the components when they are enabled and disabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  void Register(WorldText& text);
  void Unregister(WorldText& text);
  const std::vector<WorldText*>& worldTexts() const { return worldTexts_; }
  // Whether world texts are drawn at all: an end-of-level panel turns them off so that nothing
  // written in the world shows through or around it.
  bool worldTextsShown = true;

 private:
  struct Claim {
    int fingerId = 0;
    Handle<Selectable> control;  // null when the touch landed on an image that only blocks
    bool seen = true;            // the touch is still reported this frame
    bool finished = false;       // it ended this frame
  };

  void FilterTouches(InputFrame& frame);
  void LayoutChildren(Transform& parent, const UiRect& parentLocalRect, const glm::mat4& canvasFromWorld, Canvas& canvas);
  Selectable* ControlAt(const glm::vec2& screenPoint, bool& hitSomething) const;
  void EndEditing(bool commit);
  void DropFocusIfGone();

  World& world_;
  std::vector<Canvas*> canvases_;
  std::vector<WorldText*> worldTexts_;
  std::vector<UiNode> nodes_;
  std::vector<Claim> claims_;
  std::vector<Handle<Selectable>> taps_;  // reused every frame
  Handle<InputField> focused_;
  std::string textBeforeEdit_;
  SafeInsets safeInsets_;
  std::string notice_;
};

// The current world's UI.
inline UISystem& UI() { return World::Current().GetSystem<UISystem>(); }

}  // namespace engine

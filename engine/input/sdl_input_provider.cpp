/*
 * Collects SDL events as they arrive and turns them into touches, "Mouse X" and the back key once
 * per Poll. The window's listener only appends to a shared queue; Poll takes the queue over, and
 * Handle applies each event to pointers_, which holds a record per mouse press or finger. After
 * the events, Poll derives each touch's phase from what that record has already reported. A record
 * is therefore kept past its release until the release has been reported, and is dropped at the
 * start of the following Poll.
 */
#include "engine/input/sdl_input_provider.h"

#include <algorithm>

#include "engine/window/window.h"

namespace engine {

SdlInputProvider::SdlInputProvider(Window& window) : window_(window), queue_(std::make_shared<Queue>()) {
  // The listener holds the queue weakly: it outlives a provider that is replaced or destroyed.
  window.AddEventListener([queue = std::weak_ptr<Queue>(queue_)](const SDL_Event& event) {
    if (auto alive = queue.lock()) alive->events.push_back(event);
  });
}

// Flips y and scales window points to drawable pixels. With a 400x800 window and an 800x1600
// drawable, (100, 200) becomes (100, 600) times 2, so (200, 1200). A window without size uses a
// scale of 1 to avoid dividing by 0.
glm::vec2 SdlInputProvider::FromWindowCoordinates(int x, int y) const {
  const glm::vec2 windowSize(window_.windowSize());
  const glm::vec2 drawableSize(window_.drawableSize());
  const glm::vec2 perPoint = windowSize.x > 0 && windowSize.y > 0 ? drawableSize / windowSize : glm::vec2(1.0f);
  return glm::vec2(static_cast<float>(x), windowSize.y - static_cast<float>(y)) * perPoint;
}

glm::vec2 SdlInputProvider::FromNormalized(float x, float y) const {
  const glm::vec2 drawableSize(window_.drawableSize());
  return glm::vec2(x, 1.0f - y) * drawableSize;
}

SdlInputProvider::Pointer* SdlInputProvider::Find(bool isMouse, SDL_FingerID sdlFinger) {
  // Released pointers are skipped, so a new press before the old release is reported gets a
  // pointer of its own. There is one mouse, so its sdlFinger does not matter.
  for (Pointer& pointer : pointers_)
    if (!pointer.released && pointer.isMouse == isMouse && (isMouse || pointer.sdlFinger == sdlFinger)) return &pointer;
  return nullptr;
}

// Gives the lowest id no pointer uses: with 0 and 2 taken, 1. Released pointers still count, so an
// id is not reused before its touch has ended.
int SdlInputProvider::FreeFingerId() const {
  for (int id = 0;; ++id)
    if (std::none_of(pointers_.begin(), pointers_.end(), [id](const Pointer& p) { return p.fingerId == id; })) return id;
}

void SdlInputProvider::Press(bool isMouse, SDL_FingerID sdlFinger, glm::vec2 position) {
  if (Find(isMouse, sdlFinger)) return;  // a second press without a release: keep the first
  Pointer pointer;
  pointer.isMouse = isMouse;
  pointer.sdlFinger = sdlFinger;
  pointer.fingerId = FreeFingerId();
  pointer.position = pointer.reportedPosition = position;
  pointers_.push_back(pointer);
}

void SdlInputProvider::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
        Press(true, 0, FromWindowCoordinates(event.button.x, event.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      // Counts with or without the button down. Only x is used, so the flipped y does not matter.
      movedPixels_ += FromWindowCoordinates(event.motion.xrel, 0).x;
      if (Pointer* mouse = Find(true, 0)) mouse->position = FromWindowCoordinates(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
      if (Pointer* mouse = Find(true, 0)) {
        mouse->position = FromWindowCoordinates(event.button.x, event.button.y);
        mouse->released = true;
      }
      break;
    case SDL_FINGERDOWN:
      if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) Press(false, event.tfinger.fingerId, FromNormalized(event.tfinger.x, event.tfinger.y));
      break;
    case SDL_FINGERMOTION:
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (Pointer* finger = Find(false, event.tfinger.fingerId)) {
        const glm::vec2 position = FromNormalized(event.tfinger.x, event.tfinger.y);
        // Only the oldest finger in the list drives "Mouse X". A finger was found, so the search
        // cannot come up empty, and the difference must be taken before the position is
        // overwritten.
        const auto first = std::find_if(pointers_.begin(), pointers_.end(), [](const Pointer& p) { return !p.isMouse; });
        if (&*first == finger) movedPixels_ += position.x - finger->position.x;
        finger->position = position;
      }
      break;
    case SDL_FINGERUP:
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (Pointer* finger = Find(false, event.tfinger.fingerId)) {
        finger->position = FromNormalized(event.tfinger.x, event.tfinger.y);
        finger->released = true;
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event != SDL_WINDOWEVENT_FOCUS_LOST) break;
      [[fallthrough]];
    case SDL_APP_WILLENTERBACKGROUND:
      // A pointer already released keeps its plain Ended. The others no longer match in Find, so
      // later motion or up events for them do nothing.
      for (Pointer& pointer : pointers_)
        if (!pointer.released) pointer.released = pointer.canceled = true;
      break;
    default:
      break;
  }
}

void SdlInputProvider::Poll(InputFrame& frame, const Time& time) {
  (void)time;
  std::erase_if(pointers_, [](const Pointer& pointer) { return pointer.finished; });
  pending_.clear();
  // Leaves the queue empty for new events while both vectors keep their storage.
  std::swap(pending_, queue_->events);
  movedPixels_ = 0.0f;
  // A resized drawable (a window resized, a browser's resolution changed) moves no finger: what is
  // remembered of the fingers is carried over to the new size before new events are read in it.
  const glm::ivec2 drawable = window_.drawableSize();
  if (drawable != lastDrawableSize_ && lastDrawableSize_.x > 0 && lastDrawableSize_.y > 0 && drawable.x > 0 && drawable.y > 0) {
    const glm::vec2 scale = glm::vec2(drawable) / glm::vec2(lastDrawableSize_);
    for (Pointer& pointer : pointers_) {
      // Both positions are scaled, so their difference shows no movement from the resize: from 540
      // to 1080 pixels wide, x 270 becomes 540 in each.
      pointer.position *= scale;
      pointer.reportedPosition *= scale;
    }
  }
  lastDrawableSize_ = drawable;
  for (const SDL_Event& event : pending_) {
    if (event.type == SDL_KEYDOWN && !event.key.repeat &&
        (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK))
      frame.backPressed = true;
    Handle(event);
  }

  for (Pointer& pointer : pointers_) {
    Touch touch;
    touch.fingerId = pointer.fingerId;
    touch.position = pointer.position;
    if (!pointer.beganReported) {
      // Reported Began even when already released: the release shows in the next frame.
      touch.phase = TouchPhase::Began;
      pointer.beganReported = true;
    } else {
      // Measured from the last report, so several motion events between two frames add up to one
      // movement, including the one that comes with the release.
      touch.deltaPosition = pointer.position - pointer.reportedPosition;
      if (pointer.released) {
        touch.phase = pointer.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        pointer.finished = true;
      } else {
        touch.phase = touch.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved : TouchPhase::Stationary;
      }
    }
    pointer.reportedPosition = pointer.position;
    frame.touches.push_back(touch);
  }

  const float drawableWidth = static_cast<float>(window_.drawableSize().x);
  // On a drawable 540 pixels wide, 270 pixels of movement give 270 * (1080 / 540) = 540.
  frame.mouseX = drawableWidth > 0.0f ? movedPixels_ * (kDragReferenceWidth / drawableWidth) : 0.0f;
}

}  // namespace engine

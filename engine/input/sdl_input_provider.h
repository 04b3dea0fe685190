#pragma once
// Touches from SDL, through the window's event listeners.
//
// - A touch screen's fingers are touches (SDL finger events), up to ten at once.
// - On a desktop the left mouse button makes one touch: press = Began, drag = Moved, held still =
//   Stationary, release = Ended. SDL also turns fingers into mouse events and, if asked, the mouse
//   into finger events; both copies are ignored (SDL_TOUCH_MOUSEID, SDL_MOUSE_TOUCHID) so no drag
//   is counted twice.
// - A touch that begins and ends between two frames is reported Began in one frame and Ended in
//   the next, so no tap is lost. Losing the window's focus or going to the background cancels every
//   touch that is down (Canceled).
// - Positions are pixels of the window's drawable, origin at the bottom-left, y up: the render
//   system's screen coordinates.
// - When the drawable changes size, fingers that are down keep their place on the window (their
//   remembered positions are scaled): a resize is no movement.
// - Escape, or a phone's back button, sets the frame's backPressed in the step that reads it.
// - "Mouse X" is the horizontal movement of the mouse, or of the first touch on a touch screen, in
//   this frame, in pixels of a 1080-pixel-wide screen: a drag across the whole width of the window
//   is 1080 whatever the window's size, as on a 1080-pixel-wide phone.
//
// The window must outlive the provider; the provider may go first.

#include <memory>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace engine {

class Window;

class SdlInputProvider : public InputProvider {
 public:
  static constexpr float kDragReferenceWidth = 1080.0f;

  explicit SdlInputProvider(Window& window);
  void Poll(InputFrame& frame, const Time& time) override;

 private:
  struct Pointer {
    bool isMouse = false;
    SDL_FingerID sdlFinger = 0;
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 reportedPosition{0.0f};
    bool beganReported = false;
    bool released = false;  // up (or canceled), to be reported Ended (Canceled)
    bool canceled = false;
    bool finished = false;  // Ended or Canceled was reported
  };
  struct Queue {
    std::vector<SDL_Event> events;
  };

  void Handle(const SDL_Event& event);
  Pointer* Find(bool isMouse, SDL_FingerID sdlFinger);
  void Press(bool isMouse, SDL_FingerID sdlFinger, glm::vec2 position);
  int FreeFingerId() const;
  glm::vec2 FromWindowCoordinates(int x, int y) const;
  glm::vec2 FromNormalized(float x, float y) const;

  Window& window_;
  std::shared_ptr<Queue> queue_;
  std::vector<SDL_Event> pending_;  // swapped with the queue each frame
  std::vector<Pointer> pointers_;   // in the order they went down
  float movedPixels_ = 0.0f;        // horizontal movement this frame, drawable pixels
  glm::ivec2 lastDrawableSize_{0};  // the drawable's size at the last poll
};

}  // namespace engine

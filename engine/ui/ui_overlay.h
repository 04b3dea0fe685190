#pragma once
// Draws the world's UI into a window with Dear ImGui, as an overlay of the render system (after
// the 3D pass, before screenshots and the swap): first the world texts, far ones first, then the
// canvases in order. It also hands the window's keyboard text to the input field being edited
// (typed characters, Backspace, Enter, Escape) and shows the on-screen keyboard while one is.
//
// Nothing the game can observe depends on it: layout, touches and editing are the UISystem's and
// run the same without a window. Create it after the world and the window (with the window's GL
// context current) and destroy it before either; it may go before the render system.

#include <memory>

namespace engine {

class Window;
class World;

// The overlay's fonts, baked into their atlas on a worker thread that starts with the object:
// the baking (about 12 ms for the sizes the UI uses) thus overlaps whatever the caller does next,
// such as making the window and its GL context. The overlay takes it, waiting for the worker if
// it is not done yet. Needs no ImGui context; create none while it bakes.
class UiFontBake {
 public:
  UiFontBake();
  ~UiFontBake();  // waits for the worker if the bake was never taken
  UiFontBake(UiFontBake&&) noexcept;
  UiFontBake& operator=(UiFontBake&&) noexcept;

 private:
  friend class UiOverlay;
  struct Baking;
  std::unique_ptr<Baking> baking_;
};

class UiOverlay {
 public:
  // `fonts` defaults to a bake started here (and so waited for at once).
  UiOverlay(World& world, Window& window, UiFontBake fonts = UiFontBake());
  ~UiOverlay();
  UiOverlay(const UiOverlay&) = delete;
  UiOverlay& operator=(const UiOverlay&) = delete;

  bool usingDejaVuFonts() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace engine

/*
 * Drives the engine's window with hand-made SDL window events: a helper stamps each event with the
 * window's own id, the tests push it onto SDL's queue, and PumpEvents delivers it to listeners and
 * the pause callback, returning false once the window is closed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/window/window.h"

namespace {

SDL_Event WindowEvent(const engine::Window& window, Uint8 kind) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window.sdlWindow());
  event.window.event = kind;
  return event;
}

TEST(Window, OpensOffscreenWithTheRequestedDrawableSize) {
  engine::Window window(engine::WindowOptions{});
  EXPECT_NE(window.glContext(), nullptr);
  EXPECT_EQ(window.drawableSize(), glm::ivec2(540, 960));
  EXPECT_TRUE(window.PumpEvents());
}

TEST(Window, ListenersSeeEveryEventAndPauseChangesAreReportedOnce) {
  engine::Window window(engine::WindowOptions{});
  // Drained before the listener is attached, or events from opening the window could add to the
  // count of four.
  window.PumpEvents();  // start-up events
  std::vector<bool> pauses;
  window.onPause = [&](bool paused) { pauses.push_back(paused); };
  int seen = 0;
  window.AddEventListener([&](const SDL_Event& event) { seen += event.type == SDL_WINDOWEVENT ? 1 : 0; });

  for (Uint8 kind : {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_RESTORED,
                     SDL_WINDOWEVENT_FOCUS_GAINED}) {
    SDL_Event event = WindowEvent(window, kind);
    SDL_PushEvent(&event);
  }
  EXPECT_TRUE(window.PumpEvents());
  EXPECT_EQ(seen, 4);
  // Four events give two reports: the first pair yields one true, the second pair one false.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST(Window, ClosingEndsThePump) {
  engine::Window window(engine::WindowOptions{});
  SDL_Event event = WindowEvent(window, SDL_WINDOWEVENT_CLOSE);
  SDL_PushEvent(&event);
  EXPECT_FALSE(window.PumpEvents());
  EXPECT_FALSE(window.PumpEvents());  // stays closed
}

}  // namespace

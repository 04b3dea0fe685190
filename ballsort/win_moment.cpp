/*
 * Drives the win texts from the game controller's level events. Enabling finds the collaborators
 * and subscribes; a won level fills, shows and pops in the texts, and the next level start hides
 * them. Without a controller nothing is subscribed.
 */
#include "ballsort/win_moment.h"

#include "ballsort/ball_spawner.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "flow/game_manager.h"

namespace ballsort {
namespace {

void Show(const engine::Handle<engine::Text>& text, bool shown) {
  if (text) text->gameObject().SetActive(shown);
}

// From small to full size with a little overshoot, so the line lands with a bounce.
void PopIn(engine::Text& text, float seconds) {
  engine::Transform& transform = text.transform();
  // Reset on each win, since the last pop left the text at full size.
  transform.SetLocalScale(glm::vec3(0.4f));
  engine::Tween::Scale(transform, 1.0f, seconds).SetEase(engine::Ease::OutBack);
}

}  // namespace

void WinMoment::OnEnable() {
  engine::World& w = world();
  gameManager = w.FindObjectOfType<flow::GameManager>();
  spawner = w.FindObjectOfType<BallSpawner>();
  if (!gameManager) return;
  gameManager->levelStartedEvent.Subscribe(this, &WinMoment::OnLevelStarted);
  gameManager->levelOverEvent.Subscribe(this, &WinMoment::OnLevelOver);
}

void WinMoment::OnDisable() {
  if (!gameManager) return;
  gameManager->levelStartedEvent.Unsubscribe(this);
  gameManager->levelOverEvent.Unsubscribe(this);
}

void WinMoment::OnLevelStarted() {
  Show(completeText, false);
  Show(sortedText, false);
}

void WinMoment::OnLevelOver(bool won) {
  if (!won) return;
  if (completeText) {
    completeText->text = kCompleteLine;
    Show(completeText, true);
    PopIn(*completeText, popSeconds);
  }
  // The count comes from the spawner, so without one this line is skipped.
  if (sortedText && spawner) {
    sortedText->text = SortedLine(spawner->ballsSorted());
    Show(sortedText, true);
    // With the default 0.45 s this takes 0.585 s, so the count settles after the headline.
    PopIn(*sortedText, popSeconds * 1.3f);
  }
  if (gameManager) gameManager->StartRoutine("PlayConfetti");
}

std::string WinMoment::SortedLine(int sorted) {
  // Zero takes the plural: "0 BALLS SORTED".
  return std::to_string(sorted) + (sorted == 1 ? " BALL SORTED" : " BALLS SORTED");
}

}  // namespace ballsort

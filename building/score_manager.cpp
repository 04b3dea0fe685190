#include "building/score_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/canvas.h"
#include "flow/game_manager.h"

namespace building {
namespace {

void SetText(const engine::Handle<engine::Text>& text, const std::string& value) {
  if (text) text->text = value;
}
void SetShown(const engine::Handle<engine::Text>& text, bool shown) {
  if (text) text->gameObject().SetActive(shown);
}

// Scores stop at the ends of int instead of wrapping round to the other sign.
int Saturated(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

engine::Handle<ScoreManager> ScoreManager::Instance;

void ScoreManager::Awake() {
  if (Instance && Instance.get() != this) {
    // A reloaded scene: the kept score keeper stays and from now on hears this scene's controller
    // (its old one went with the old scene, and with it every level-start reset).
    Instance->TakeOverFrom(*this);
    world().Destroy(&gameObject());
    return;
  }
  Instance = this;
  canvas = GetComponent<engine::Canvas>();
  world().DontDestroyOnLoad(&gameObject().transform().root().gameObject());
  totalScore = engine::Prefs::GetInt(kTotalScoreKey, 0);
  SetText(totalScoreText, std::to_string(totalScore));
}

void ScoreManager::OnEnable() {
  // A duplicate that is being removed never subscribes.
  if (Instance.get() != this) return;
  if (!gameManager) gameManager = world().FindObjectOfType<flow::GameManager>();
  Subscribe();
}

void ScoreManager::OnDisable() { Unsubscribe(); }

void ScoreManager::Update() {
  // The controller goes with its scene; a later runner scene hands over its own (TakeOverFrom).
  const bool heard = static_cast<bool>(gameManager);
  if (canvas && canvas->enabled() != heard) canvas->SetEnabled(heard);
}

void ScoreManager::ListenTo(flow::GameManager* controller) {
  Unsubscribe();
  gameManager = controller;
  if (isActiveAndEnabled()) Subscribe();
}

void ScoreManager::TakeOverFrom(const ScoreManager& duplicate) {
  // Texts that went with the unloaded scene read as null; the new scene's take their place. Texts
  // kept with this object stay (the duplicate's own would go with it).
  if (!scoreText) scoreText = duplicate.scoreText;
  if (!multiplierText) multiplierText = duplicate.multiplierText;
  if (!finalScoreText) finalScoreText = duplicate.finalScoreText;
  if (!totalScoreText) totalScoreText = duplicate.totalScoreText;
  SetText(totalScoreText, std::to_string(totalScore));
  flow::GameManager* controller = duplicate.gameManager ? duplicate.gameManager.get()
                                                        : world().FindObjectOfType<flow::GameManager>();
  ListenTo(controller);
}

void ScoreManager::Subscribe() {
  if (!gameManager) return;
  // Subscribing twice to the same controller would count every reset twice.
  gameManager->levelStartedEvent.Unsubscribe(this);
  gameManager->levelOverEvent.Unsubscribe(this);
  gameManager->levelStartedEvent.Subscribe(this, &ScoreManager::OnLevelStart);
  gameManager->levelOverEvent.Subscribe(this, &ScoreManager::OnLevelOver);
}

void ScoreManager::Unsubscribe() {
  if (!gameManager) return;
  gameManager->levelStartedEvent.Unsubscribe(this);
  gameManager->levelOverEvent.Unsubscribe(this);
}

void ScoreManager::IncrmentScore(int point) {
  score = Saturated(std::int64_t{score} + point);
  SetText(scoreText, std::to_string(score));
}

void ScoreManager::DecrmentScore(int point) { score = Saturated(std::int64_t{score} - point); }

void ScoreManager::DisplayScores(int multiplier) {
  lastMultiplier = multiplier;
  SetText(scoreText, std::to_string(score));
  SetText(multiplierText, std::to_string(multiplier).insert(0, 1, 'x'));
  SetShown(multiplierText, true);
  const int finalScore = Saturated(std::int64_t{score} * multiplier);
  SetText(finalScoreText, std::to_string(finalScore));
  SetShown(finalScoreText, true);
  totalScore = Saturated(std::int64_t{totalScore} + finalScore);
  SetText(totalScoreText, std::to_string(totalScore));
  // With the controller's counter in one transaction: the controller has already counted the win,
  // so a kill at any moment leaves neither a total without its won level nor the reverse.
  if (gameManager)
    gameManager->StoreProgress(engine::PrefsEntry{kTotalScoreKey, totalScore});
  else
    engine::Prefs::SetInt(kTotalScoreKey, totalScore);
}

void ScoreManager::OnLevelStart() {
  score = 0;
  lastMultiplier = 0;
  SetText(scoreText, "");
  SetShown(multiplierText, false);
  SetShown(finalScoreText, false);
}

void ScoreManager::OnLevelOver(bool won) { (void)won; }

}  // namespace building

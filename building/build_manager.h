#pragma once
// The model builder of the play scene: turns the runner's cuts into the level's model.
//
// At every level start it stands the model (made by the LevelSetter) on the pole, sunk so its top
// lies `initialBottomOffest` under the pole top; each added piece raises it by `unitHeight`
// (= model height / `count`), each removed piece lowers it; `count` pieces complete it. Once
// complete, further pieces stack the second leg under the pole, and the lava finale in the
// multiplier zone eats that leg before the level is won. One BuildManager serves every level.
//
// Timed routines by name: "Build" (one BuildOnce every `waitTime` s), "Destroy" (one DestroyOnce
// every `waitTime` s while the model has pieces), "LastLavaEating" (the finale). Units: world units,
// seconds of scaled time.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "building/model_source.h"
#include "building/runner_control.h"

namespace engine {
class Image;
class RectTransform;
class Shader;
class Text;
}  // namespace engine
namespace flow {
class GameManager;
}
namespace presentation {
class AudioManager;
class LossFeedback;
class RisingText;
}
namespace building {

class ScoreManager;

// Why the builder failed the level (all with the remark "WRONG SIDE"), for the failure screen.
enum class FailureCause { None, NoPiecesLeft, Wall, Fell };

class BuildManager : public engine::Component {
 public:
  // Model building.
  int count = 100;                     // pieces that complete the model (at least 1)
  float waitTime = 0.05f;              // interval of the "Build" and "Destroy" steps, seconds
  float leanTime = 1.0f;               // shown on the tuning panel only
  float scaleFactor = 1.15f;           // x/z factor an effect copy starts at
  float initialBottomOffest = 0.1f;    // how far below the pole top the model's top starts
  int axisSkipScore = 1;               // the number after "+" in the collection text
  bool showEffects = false;
  engine::AssetRef<engine::Shader> portionShader;
  engine::ObjectRef goUpTemplate;
  engine::ObjectRef scoreCollectionTextTemplate;
  engine::ObjectRef gameManagerCanvas;
  engine::Handle<engine::RectTransform> fromRect;      // where gain texts start ("+1")
  engine::Handle<engine::RectTransform> toRect;        // how high they rise
  engine::Handle<engine::RectTransform> lossFromRect;  // where loss texts start ("-1")
  engine::Handle<engine::Image> greenImage;  // progress bar: fill = upCount / count
  engine::Handle<engine::Text> aboutText;
  engine::Handle<engine::Text> makeText;
  engine::ObjectRef pole;              // replaced at level start by the object tagged "Pole"
  engine::ObjectRef target;            // the level's model
  engine::ObjectRef poleParent;
  float poleHeight = 0.0f;
  glm::vec3 poleTop{0.0f};
  float topHeight = 0.0f;
  float bottomHeight = 0.0f;
  float totalHeight = 0.0f;
  float unitHeight = 0.0f;
  int upCount = 0;                     // pieces on the model now
  bool buildCompleted = false;
  bool firstLiftDone = false;
  engine::ObjectRef effectParent;
  bool building = false;               // written by the contact rules; not read here
  bool set = false;                    // the tuning slots are registered

  // Tallies of the current level (run reports): pieces added to and taken from the model.
  int piecesBuilt = 0;
  int piecesLost = 0;
  FailureCause failureCause = FailureCause::None;  // of the latest failure this level

  // The second leg and the finale.
  float stackUpHeight = 0.5f;
  float stackDownHeight = 0.25f;       // stackUpHeight x 0.5, computed before the first frame
  float lastLavaWaitTime = 0.05f;
  float currentUpScale = 0.04f;
  engine::ObjectRef secondLegTemplate;
  engine::ObjectRef secondLeg;
  bool secondLegStackStarted = false;
  int secondLegStackedUpCount = 0;
  engine::ObjectRef trailPaintTemplate;
  engine::ObjectRef trailPaint;
  bool eatStarted = false;

  // Collaborators.
  engine::Handle<flow::GameManager> gm;
  engine::Handle<ModelSource> levelSetter;      // makes the level's model (the level setter)
  engine::Handle<presentation::AudioManager> am;
  engine::Handle<ScoreManager> sm;
  engine::Handle<RunnerControl> characterLogic;  // the runner
  engine::Handle<presentation::LossFeedback> lossFeedback;  // on this object; flashes and shakes the model

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // One piece: onto the model until it is complete, then onto the second leg.
  void BuildOnce();
  // One piece off: from the second leg while one is stacked, else from the model. An empty model
  // has nothing to lose: the call then changes nothing (no sinking, no failure). A piece lost
  // shows "-1" (merged with the losses just before it), flashes the model red and shakes it.
  void DestroyOnce();
  // The HUD's count of a change: "+N" (pieces > 0) or "-N" rising beside the score. A change while
  // the last text of its sign still shows adds to it instead of starting another.
  void ShowChange(int pieces);
  engine::Routine Build();    // "Build": one BuildOnce every waitTime until stopped by name
  engine::Routine Destroy();  // "Destroy": one DestroyOnce every waitTime while the model has pieces
  // Lowers the model and fails the level with "WRONG SIDE"; `cause` says why, for the screen.
  void GameFailed(FailureCause cause);
  void GameFailed() { GameFailed(FailureCause::None); }
  void SetDistanceSlider(float percent);  // the progress bar's fill amount
  void ShowScoreCollectionAnim(const engine::GameObject* textTemplate, const std::string& textValue, float animHeight,
                               float time, float scale);
  void OnLevelLoaded();  // level-started handler: the level setup
  // Level-over handler: stops "Build" and "LastLavaEating", then eats what is left of the leg.
  void OnGameOver(bool won);
  void OnEditValueChanged();  // tuning panel change: waitTime and leanTime from slots 3 and 4

  // The finale.
  engine::Routine LastLavaEating();  // "LastLavaEating": eats the leg, then wins the level
  void EatRemaining();               // the pole's holder back to rest, the leg flat at once
  // Wins the level, shows the figure's name and hands the label of the multiplier unit under the
  // runner (a downward ray on the "Multiplier" layer) to the score keeper.
  void CalculateMultiplier();

  // The template's name of the level's model ("Robot" for the copy "Robot(Clone)"), or "".
  std::string FigureName() const;

 private:
  void FirstLift();
  void ModelStack();
  void ModelDestroy();
  void CreateEffect();
  void GoUpEffect(bool up);
  void SecondLegStackUp();
  void SecondLegStackDown();
  void RaiseModel(float height);
  engine::Transform* PoleParent() const;  // the parent of `pole` at the time of the call
  void KeepUntilLevelEnd(engine::GameObject& effect);

  // Go-up markers and collection texts still running: a level start cancels every tween without
  // its completion, so these are removed by the level setup instead.
  std::vector<engine::ObjectRef> runningEffects_;
  engine::Handle<presentation::RisingText> gainText_;
  engine::Handle<presentation::RisingText> lossText_;
};

}  // namespace building

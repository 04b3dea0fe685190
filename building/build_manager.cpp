/*
 * Raises a figure on a pole beside the runner as pieces are gained, and sinks it as they are lost.
 * Level start makes the figure, hides it below the pole's top and works out the rise per piece, so
 * it has to run before pieces are built or destroyed. Once the figure is complete, further pieces
 * lengthen a second leg under the pole, and the finale eats that leg step by step until the level
 * is won. The counters, the completion flags and the tracked leg scale are shared by these phases
 * and have to change together with the objects they describe.
 */
#include "building/build_manager.h"

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "building/score_manager.h"
#include "engine/core/content_error.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"
#include "building/clipping_plane.h"
#include "presentation/loss_feedback.h"
#include "presentation/rising_text.h"
#include "tuning/tweak.h"

namespace building {
namespace {

// Both the leg's starting height scale at each level and the baseline the finale measures against,
// so the two uses must keep the same value.
constexpr float kInitialLegScale = 0.04f;
constexpr float kLegEatenMargin = 0.02f;  // the leg counts as eaten below this much above its start
constexpr int kLavaVibrationMs = 15;
constexpr const char* kCopySuffix = "(Clone)";

// The render box of an object: the first mesh renderer on it or below it.
engine::MeshRenderer* FirstRenderer(const engine::GameObject& object) {
  return object.GetComponentInChildren<engine::MeshRenderer>();
}

// Measures the first renderer only. The role just makes the error say whether the pole or the
// model could not be measured.
engine::Bounds RenderBox(const engine::GameObject& object, const char* role) {
  engine::MeshRenderer* renderer = FirstRenderer(object);
  if (!renderer)
    throw std::runtime_error(std::string("BuildManager: the ") + role + " '" + object.name() + "' has no mesh renderer to measure");
  return renderer->bounds();
}

// Works on the world position, and a negative height lowers the object.
void Raise(engine::Transform& transform, float height) {
  glm::vec3 position = transform.position();
  position.y += height;
  transform.SetPosition(position);
}

void SetShown(const engine::Handle<engine::Text>& text, bool shown) {
  if (text) text->gameObject().SetActive(shown);
}

}  // namespace

// The level handlers cannot work without the first two objects, so a scene lacking either fails
// here with a clear message. The loss feedback is optional: it falls back to a component on this
// object and may stay null.
void BuildManager::Awake() {
  gm = world().FindObjectOfType<flow::GameManager>();
  levelSetter = world().FindObjectOfType<ModelSource>();
  if (!gm) throw std::runtime_error("BuildManager on '" + gameObject().name() + "': no GameManager in the scene");
  if (!levelSetter) throw std::runtime_error("BuildManager on '" + gameObject().name() + "': no LevelSetter in the scene");
  if (!lossFeedback) lossFeedback = GetComponent<presentation::LossFeedback>();
}

// Subscriptions are keyed on this object and must mirror those removed in OnDisable, or a disabled
// manager would still react to level events.
void BuildManager::OnEnable() {
  if (!gm) return;
  gm->levelStartedEvent.Subscribe(this, &BuildManager::OnLevelLoaded);
  gm->levelOverEvent.Subscribe(this, &BuildManager::OnGameOver);
}

void BuildManager::OnDisable() {
  if (!gm) return;  // the controller may go first when the scene unloads
  gm->levelStartedEvent.Unsubscribe(this);
  gm->levelOverEvent.Unsubscribe(this);
}

void BuildManager::Start() {
  if (showEffects) {
    // Without these the effects cannot be shown; the pieces are built all the same.
    std::string missing;
    // Each name carries a leading space, so the log reads "sets no portionShader goUpTemplate;
    // effects are off".
    if (!portionShader) missing += " portionShader";
    if (!goUpTemplate) missing += " goUpTemplate";
    if (!scoreCollectionTextTemplate) missing += " scoreCollectionTextTemplate";
    if (!gameManagerCanvas) missing += " gameManagerCanvas";
    if (!missing.empty()) {
      engine::Log("BuildManager on '" + gameObject().name() + "': showEffects is on but the scene sets no" + missing +
                  "; effects are off");
      showEffects = false;
    }
  }
  // One finale step undoes half of a stacked piece, so every leg piece takes two steps to eat.
  stackDownHeight = stackUpHeight * 0.5f;
  sm = ScoreManager::Instance;
  am = presentation::AudioManager::Instance;
  // The tuning panel is optional. Fields 3 and 4 set here are read back in OnEditValueChanged as
  // list entries 2 and 3.
  if (tuning::Tweak* panel = tuning::Tweak::Instance.get()) {
    panel->valueChange.Subscribe(this, &BuildManager::OnEditValueChanged);
    panel->SetIF(3, waitTime, "WaitTime");
    panel->SetIF(4, leanTime, "LeanTime");
    set = true;
  }
}

// Either field changing re-reads both. Build and Destroy read waitTime at every wait, so a new
// value takes effect from their next wait, not the one in progress.
void BuildManager::OnEditValueChanged() {
  tuning::Tweak* panel = tuning::Tweak::Instance.get();
  if (!panel) return;
  waitTime = panel->ifValueList[2];
  leanTime = panel->ifValueList[3];
}

// Reads the pole's parent as it is now, unlike the poleParent field, which is captured at level
// start. Null when there is no pole or it has no parent.
engine::Transform* BuildManager::PoleParent() const { return pole ? pole->transform().parent() : nullptr; }

void BuildManager::RaiseModel(float height) {
  if (target) Raise(target->transform(), height);
}

// Turns "Robot(Clone)" into "Robot" for the text shown at the win. Only one trailing suffix is
// removed, and without a model the name is empty.
std::string BuildManager::FigureName() const {
  if (!target) return {};
  std::string name = target->name();
  const std::string suffix = kCopySuffix;
  if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
    name.erase(name.size() - suffix.size());
  return name;
}

// Resets everything a level changes, then places the new figure. The count check comes first
// because count divides the model's height and the slider value; at 0 both divisions would break.
void BuildManager::OnLevelLoaded() {
  if (count < 1)
    throw engine::ContentError("BuildManager on '" + gameObject().name() + "': count is " + std::to_string(count) +
                             "; the model needs at least 1 piece");
  if (!levelSetter) throw std::runtime_error("BuildManager on '" + gameObject().name() + "': no LevelSetter in the scene");
  // Routines and leftovers of the previous level go before new state is set, so that no old build
  // or finale step can move the new model.
  if (trailPaint) world().Destroy(trailPaint.get());
  StopAllRoutines();
  if (effectParent) world().Destroy(effectParent.get());
  for (const engine::ObjectRef& effect : runningEffects_)
    if (effect) world().Destroy(effect.get());
  runningEffects_.clear();
  SetShown(aboutText, false);
  SetShown(makeText, false);
  secondLegStackStarted = false;
  if (secondLeg) world().Destroy(secondLeg.get());
  if (lossFeedback) lossFeedback->Stop();

  engine::GameObject* taggedPole = world().FindWithTag("Pole");
  if (!taggedPole) throw engine::ContentError("BuildManager: no active object tagged \"Pole\" in the scene");
  // The holder the pole had before this level (the scene's pole at the first level).
  engine::Transform* holder = pole ? pole->transform().parent() : taggedPole->transform().parent();
  poleParent = holder ? &holder->gameObject() : nullptr;

  eatStarted = false;
  buildCompleted = false;
  currentUpScale = kInitialLegScale;
  secondLegStackedUpCount = 0;
  // Replaced only now, because the holder above had to be read from the previous pole.
  pole = taggedPole;
  SetDistanceSlider(0.0f);

  levelSetter->SetCharacter();
  target = levelSetter->CurrentCharacter();
  if (!target) throw std::runtime_error("BuildManager: the LevelSetter made no model for this level");
  engine::Transform& model = target->transform();
  // The figure hangs on the same holder as the pole, so raising the holder for the second leg
  // carries both.
  model.SetParent(poleParent ? &poleParent->transform() : nullptr, true);

  // Half the height along the pole's up direction reaches the top only if the pole's origin is at
  // its centre: 1.6 tall and centred at y 0.8 gives a top at 1.6.
  poleHeight = RenderBox(*pole, "pole").size().y;
  poleTop = pole->transform().position() + pole->transform().up() * (poleHeight / 2.0f);
  model.SetPosition(poleTop);

  // Measured after the model was moved to the pole's top, since the box has to be compared with
  // that position.
  const engine::Bounds box = RenderBox(*target, "model");
  const float boxTop = box.center.y + box.extents.y;
  // Brings the model's top level with the pole's top. A model 2 tall spanning 0.6 to 2.6 over a
  // pole top at 1.6 goes down by 1, to -0.4 to 1.6. The next line sinks it by a further offset
  // that FirstLift gives back.
  Raise(model, -(boxTop - poleTop.y));
  Raise(model, -initialBottomOffest);
  topHeight = boxTop;
  bottomHeight = box.center.y - box.extents.y;
  totalHeight = topHeight - bottomHeight;
  // With a height of 2 and a count of 10 each piece lifts the model by 0.2, so after the tenth its
  // bottom stands on the pole's top. Only the difference of the two heights matters, so it does no
  // harm that they date from before the lowering.
  unitHeight = totalHeight / static_cast<float>(count);
  firstLiftDone = false;

  characterLogic = world().FindObjectOfType<RunnerControl>();
  if (characterLogic) characterLogic->StartPlayer();
  upCount = 0;
  piecesBuilt = 0;
  piecesLost = 0;
  failureCause = FailureCause::None;
}

// Registers an effect so that OnLevelLoaded can destroy it if the next level starts before its
// animation has ended.
void BuildManager::KeepUntilLevelEnd(engine::GameObject& effect) {
  // Finished effects leave null handles behind; drop them so the list stays as short as the
  // number of effects running at once.
  std::erase_if(runningEffects_, [](const engine::ObjectRef& running) { return !running; });
  runningEffects_.emplace_back(&effect);
}

// Gives back the extra offset the model was sunk by at level start and makes the parent for the
// flash copies. The flag keeps this to one lift until GameFailed lowers the model by the same
// offset and clears it; a second lift in between would leave the model too high.
void BuildManager::FirstLift() {
  engine::GameObject* holder = world().CreateObject("EffectParent");
  effectParent = holder;
  if (target) {
    holder->transform().SetPosition(target->transform().position());
    holder->transform().SetParent(target->transform().parent(), true);
  }
  firstLiftDone = true;
  RaiseModel(initialBottomOffest);
}

// A complete model sends each further piece to the second leg. Losing a model piece clears the
// flag, and building then returns to the model.
void BuildManager::BuildOnce() {
  if (buildCompleted) {
    SecondLegStackUp();
    return;
  }
  // Tested before ModelStack, because CreateEffect inside it may perform the first lift and set
  // the flag.
  if (!firstLiftDone && characterLogic) characterLogic->ShowPlate(true);
  ModelStack();
}

void BuildManager::ModelStack() {
  RaiseModel(unitHeight);
  if (showEffects) CreateEffect();
  // upCount is the net height and falls again with losses, while piecesBuilt only grows during a
  // level.
  upCount = upCount + 1;
  ++piecesBuilt;
  SetDistanceSlider(static_cast<float>(upCount) / static_cast<float>(count));
  if (am) am->PlayLeftSound();
  if (showEffects) GoUpEffect(true);
  if (sm) sm->IncrmentScore(1);
  if (showEffects) ShowChange(axisSkipScore);
  if (upCount >= count) buildCompleted = true;
}

// Takes from the second leg first and from the model once the leg is used up. The loss is measured
// as the change in the combined count because either path may remove nothing: 10 model and 2 leg
// pieces give 12 before and 11 after, a loss of 1. With no loss, neither the text nor the feedback
// plays.
void BuildManager::DestroyOnce() {
  const int before = upCount + secondLegStackedUpCount;
  if (buildCompleted && secondLegStackStarted) {
    SecondLegStackDown();
  } else {
    ModelDestroy();
  }
  const int lost = before - (upCount + secondLegStackedUpCount);
  if (lost <= 0) return;
  if (showEffects) ShowChange(-lost);
  if (lossFeedback && target) lossFeedback->Play(*target);
}

// Changes in quick succession are added to the text still showing, so a burst gives one growing
// number instead of a pile of texts. Gains and losses keep separate texts. The amount is passed on
// as a positive number, with its sign held by the text.
void BuildManager::ShowChange(int pieces) {
  if (pieces == 0 || !scoreCollectionTextTemplate) return;
  const bool gain = pieces > 0;
  engine::Handle<presentation::RisingText>& latest = gain ? gainText_ : lossText_;
  if (latest && latest->Showing()) {
    latest->Add(gain ? pieces : -pieces);
    return;
  }
  const engine::Handle<engine::RectTransform>& from = gain ? fromRect : lossFromRect;
  engine::Transform* canvas = gameManagerCanvas ? &gameManagerCanvas->transform() : nullptr;
  engine::GameObject* floating = world().Instantiate(*scoreCollectionTextTemplate, canvas);
  floating->SetTag("TextObject");
  KeepUntilLevelEnd(*floating);
  if (from) floating->transform().SetPosition(from->transform().position());
  auto* rising = floating->AddComponent<presentation::RisingText>();
  rising->sign = gain ? '+' : '-';
  // The distance comes from the gain markers for losses too, so both kinds rise equally far even
  // though a loss starts from its own place.
  if (toRect && fromRect) rising->rise = toRect->transform().position().y - fromRect->transform().position().y;
  if (engine::Text* text = floating->GetComponentInChildren<engine::Text>(); text && !gain)
    text->color = engine::Color(1.0f, 0.32f, 0.28f, 1.0f);
  rising->Add(gain ? pieces : -pieces);
  latest = rising;
}

void BuildManager::ModelDestroy() {
  // An empty model has nothing to lose: a destroy item met before the first piece (or after the
  // failure) leaves it where it is instead of sinking it below its start and counting below 0.
  if (upCount <= 0) return;
  // Without this the next gained piece would go to the second leg while the model is short of one.
  buildCompleted = false;
  RaiseModel(-unitHeight);
  upCount = upCount - 1;
  ++piecesLost;
  SetDistanceSlider(static_cast<float>(upCount) / static_cast<float>(count));
  if (showEffects) GoUpEffect(false);
  if (am) am->PlayRightSound();
  if (characterLogic) characterLogic->SlowDown();
  // Losing the last piece loses the level; a model that was empty all along never gets here.
  if (upCount == 0) {
    GameFailed(FailureCause::NoPiecesLeft);
    if (characterLogic) characterLogic->moving = false;
  }
}

void BuildManager::GameFailed(FailureCause cause) {
  // Stored before the GameManager is told, so the cause is already in place for whatever reacts to
  // the failure.
  failureCause = cause;
  RaiseModel(-initialBottomOffest);
  firstLiftDone = false;
  if (gm) gm->GameFailed("WRONG SIDE");
}

// Despite its name the argument is a fraction: 3 of 10 pieces pass 0.3.
void BuildManager::SetDistanceSlider(float percent) {
  if (greenImage) greenImage->SetFillAmount(percent);
}

// Builds the first piece at once and then one per waitTime, with no end of its own. Game over is
// checked only on entry, so a running build depends on OnGameOver or the next level start to stop
// it.
engine::Routine BuildManager::Build() {
  if (gm && gm->gameOver) co_return;
  if (!firstLiftDone) FirstLift();
  for (;;) {
    if (showEffects) CreateEffect();
    BuildOnce();
    co_await engine::WaitSeconds(waitTime);
  }
}

// upCount stays at its full value while the leg is being taken down, so the loop covers leg and
// model. With 2 leg and 10 model pieces it takes 13 steps: two for the leg, one that only marks
// the leg as finished, and ten for the model.
engine::Routine BuildManager::Destroy() {
  while (upCount > 0) {
    DestroyOnce();
    co_await engine::WaitSeconds(waitTime);
  }
}

// Shows a copy of the model widened by scaleFactor in x and z, shrinks it back to the model's own
// scale in 0.3 s and then destroys it.
void BuildManager::CreateEffect() {
  if (!firstLiftDone) FirstLift();
  if (!target || !effectParent || !pole) return;
  engine::Transform& model = target->transform();
  effectParent->transform().SetPosition(model.position());
  // The copy is not added to runningEffects_; it hangs under effectParent, which OnLevelLoaded
  // destroys.
  engine::GameObject* flash = world().Instantiate(*target, model.position(), model.rotation(), &effectParent->transform());
  // Worked out again for each flash, because the pole has moved since level start.
  poleTop = pole->transform().position() + pole->transform().up() * (poleHeight / 2.0f);
  if (engine::MeshRenderer* renderer = FirstRenderer(*flash)) {
    renderer->shadowCasting = false;
    renderer->receiveShadows = false;
    for (auto& material : renderer->materials()) {
      material->SetShader(portionShader.asset);
      // With the pole's top at 1.6 and a unitHeight of 0.2 the shader receives an origin height of
      // 1.8 and a halfDist of 0.1.
      material->SetVector("origin", glm::vec4(0.0f, poleTop.y + unitHeight, 0.0f, 0.0f));
      material->SetFloat("halfDist", unitHeight * 0.5f);
    }
  }
  const glm::vec3 scale = flash->transform().localScale();
  flash->transform().SetLocalScale(glm::vec3(scale.x * scaleFactor, scale.y, scale.z * scaleFactor));
  // The callback holds a handle instead of a raw pointer, so it does nothing if the copy was
  // destroyed before the tween ended.
  engine::ObjectRef copy = flash;
  world()
      .GetSystem<engine::TweenSystem>()
      .Scale(flash->transform(), scale, 0.3f)
      .SetEase(engine::Ease::InExpo)
      .OnComplete([copy] {
        if (copy) copy->world().Destroy(copy.get());
      });
}

// Runs a marker along the pole for 0.2 s, from y 0 up to the pole's height for a gain and from the
// pole's top down to 0 for a loss. It is 1.2 times as wide as the pole so that it shows around it.
void BuildManager::GoUpEffect(bool up) {
  if (!goUpTemplate || !pole) return;
  engine::Transform* holder = poleParent ? &poleParent->transform() : nullptr;
  engine::GameObject* marker = world().Instantiate(*goUpTemplate, holder);
  KeepUntilLevelEnd(*marker);
  const float height = RenderBox(*pole, "pole").size().y;
  const glm::vec3 polePosition = pole->transform().position();
  marker->transform().SetPosition(up ? glm::vec3(polePosition.x, 0.0f, polePosition.z)
                                     : glm::vec3(polePosition.x, polePosition.y + height / 2.0f, polePosition.z));
  const glm::vec3 poleScale = pole->transform().localScale();
  marker->transform().SetLocalScale(
      glm::vec3(poleScale.x * 1.2f, marker->transform().localScale().y, poleScale.z * 1.2f));
  engine::ObjectRef copy = marker;
  world().GetSystem<engine::TweenSystem>().MoveY(marker->transform(), up ? height : 0.0f, 0.2f).OnComplete([copy] {
    if (copy) copy->world().Destroy(copy.get());
  });
}

void BuildManager::ShowScoreCollectionAnim(const engine::GameObject* textTemplate, const std::string& textValue,
                                           float animHeight, float time, float scale) {
  (void)animHeight;  // the rise is set by toRect
  if (!textTemplate) return;
  engine::Transform* canvas = gameManagerCanvas ? &gameManagerCanvas->transform() : nullptr;
  engine::GameObject* floating = world().Instantiate(*textTemplate, canvas);
  floating->SetTag("TextObject");
  KeepUntilLevelEnd(*floating);
  engine::Text* text = floating->GetComponentInChildren<engine::Text>();
  if (text) text->text = textValue;
  if (fromRect) floating->transform().SetPosition(fromRect->transform().position());
  floating->transform().SetLocalScale(floating->transform().localScale() * scale);
  auto& tweens = world().GetSystem<engine::TweenSystem>();
  // The fade takes 0.1 s less than the rise, so the text has vanished before its object is
  // destroyed: a time of 0.7 fades in 0.6. The time therefore has to be above 0.1.
  if (text) {
    engine::Handle<engine::Text> fading = text;
    tweens
        .Alpha(*text, [fading] { return fading ? fading->alpha() : 0.0f; },
               [fading](float alpha) {
                 if (fading) fading->SetAlpha(alpha);
               },
               0.0f, time - 0.1f)
        .SetEase(engine::Ease::InCirc);
  }
  // Without a target the text stays at its own height, but the tween still runs because its
  // completion is what destroys the object.
  const float endY = toRect ? toRect->transform().position().y : floating->transform().position().y;
  engine::ObjectRef copy = floating;
  tweens.MoveY(floating->transform(), endY, time).SetEase(engine::Ease::OutCirc).OnComplete([copy] {
    if (copy) copy->world().Destroy(copy.get());
  });
}

void BuildManager::OnGameOver(bool won) {
  (void)won;
  // Routines are stopped by name, so these strings must match the method names.
  StopRoutine("Build");
  // The end of the level ends the finale too: its further steps would sink the pole below rest
  // and add a multiplied score later, for a level lost or already won by other means. When the
  // finale itself wins, the routine is past its last wait and finishes as it was going to.
  StopRoutine("LastLavaEating");
  EatRemaining();
}

// The first piece creates the leg under the runner, at the pole's x and z and at the height of the
// pole's root. Each piece then adds half of stackUpHeight to the leg's scale and lifts the holder
// by all of it: with 0.2 the scale goes from 0.04 to 0.14 and the holder rises 0.2.
// SecondLegStackDown and the finale keep the same ratio.
void BuildManager::SecondLegStackUp() {
  if (!pole) return;
  if (!secondLegStackStarted) {
    if (secondLeg) world().Destroy(secondLeg.get());
    if (!secondLegTemplate) throw engine::ContentError("BuildManager on '" + gameObject().name() + "': no secondLegTemplate set in the scene");
    if (!characterLogic) throw std::runtime_error("BuildManager: no runner (CharacterLogic) to carry the second leg");
    engine::GameObject* leg = world().Instantiate(*secondLegTemplate, &characterLogic->transform());
    secondLeg = leg;
    const glm::vec3 poleScale = pole->transform().localScale();
    leg->transform().SetLocalScale(glm::vec3(poleScale.x, currentUpScale, poleScale.z));
    const glm::vec3 polePosition = pole->transform().position();
    leg->transform().SetPosition(glm::vec3(polePosition.x, pole->transform().root().position().y, polePosition.z));
    secondLegStackStarted = true;
    if (auto* plane = world().FindObjectOfType<building::ClippingPlane>()) plane->secondLegStarted = true;
  }
  engine::Transform& leg = secondLeg->transform();
  glm::vec3 legScale = leg.localScale();
  legScale.y += stackUpHeight / 2.0f;
  leg.SetLocalScale(legScale);
  if (engine::Transform* holder = PoleParent()) Raise(*holder, stackUpHeight);
  // Mirrors the leg's height scale. The finale tests this value, not the object, so each change to
  // one needs the same change to the other.
  currentUpScale = currentUpScale + stackUpHeight * 0.5f;
  if (am) am->PlayStackUpSound();
  if (sm) sm->IncrmentScore(2);
  secondLegStackedUpCount = secondLegStackedUpCount + 1;
}

// Undoes exactly one SecondLegStackUp, apart from the score. With nothing stacked it only clears
// the flag, so that the next loss reaches the model and the next gain makes a new leg.
void BuildManager::SecondLegStackDown() {
  if (secondLegStackedUpCount == 0) {
    secondLegStackStarted = false;
    return;
  }
  if (secondLeg) {
    engine::Transform& leg = secondLeg->transform();
    glm::vec3 legScale = leg.localScale();
    legScale.y -= stackUpHeight / 2.0f;
    leg.SetLocalScale(legScale);
  }
  if (engine::Transform* holder = PoleParent()) Raise(*holder, -stackUpHeight);
  currentUpScale = currentUpScale - stackUpHeight * 0.5f;
  if (am) am->PlayStackDownSound();
  secondLegStackedUpCount = secondLegStackedUpCount - 1;
}

engine::Routine BuildManager::LastLavaEating() {
  if (!secondLeg) {
    engine::Log("sycond leg null so returning");
    co_return;
  }
  // Guards the trail, so that starting the finale again in the same level does not add a second
  // one.
  if (!eatStarted) {
    if (trailPaintTemplate && characterLogic) {
      engine::Transform& runner = characterLogic->transform();
      trailPaint = world().Instantiate(*trailPaintTemplate, runner.position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), &runner);
    } else if (!trailPaintTemplate) {
      engine::Log("BuildManager on '" + gameObject().name() + "': no trailPaintTemplate set in the scene; the finale runs without a trail");
    }
    eatStarted = true;
  }
  for (;;) {
    // Tested before each step, so a leg without pieces wins at once. With stackUpHeight 0.2 and
    // one piece, the excess over the start goes 0.10, 0.05, 0 and the win comes after two steps.
    // The margin absorbs rounding, which could leave the last value slightly above 0.
    if (currentUpScale - kInitialLegScale < kLegEatenMargin) {
      EatRemaining();
      CalculateMultiplier();
      if (characterLogic) characterLogic->moving = false;
      if (gm) gm->GameWon();
      co_return;
    }
    // Checked again on every pass, since the leg may have been destroyed during the wait.
    if (secondLeg) {
      engine::Transform& leg = secondLeg->transform();
      glm::vec3 legScale = leg.localScale();
      legScale.y -= stackDownHeight / 2.0f;
      leg.SetLocalScale(legScale);
    }
    currentUpScale = currentUpScale - stackDownHeight * 0.5f;
    if (engine::Transform* holder = PoleParent()) Raise(*holder, -stackDownHeight);
    if (am) am->Vibrate(kLavaVibrationMs);
    co_await engine::WaitSeconds(lastLavaWaitTime);
  }
}

// Jumps to the end state of the eating: the holder returns to its parent's origin and the leg is
// flattened, keeping its width. Without a leg the holder was never raised, so nothing is moved.
void BuildManager::EatRemaining() {
  if (!secondLeg) return;
  if (engine::Transform* holder = PoleParent()) holder->SetLocalPosition(glm::vec3(0.0f));
  engine::Transform& leg = secondLeg->transform();
  leg.SetLocalScale(glm::vec3(leg.localScale().x, 0.0f, leg.localScale().z));
}

// Shows the finished figure's name and then looks for the multiplier label under the runner. The
// win and the texts come first, so a missing block or a bad label costs only the multiplied score.
void BuildManager::CalculateMultiplier() {
  if (secondLeg) {
    engine::Transform& leg = secondLeg->transform();
    leg.SetLocalScale(glm::vec3(leg.localScale().x, 0.0f, leg.localScale().z));
  }
  const std::string figure = FigureName();
  if (gm) gm->GameWon();
  SetShown(aboutText, true);
  if (makeText) makeText->text = figure;
  SetShown(makeText, true);

  if (!characterLogic) return;
  const int layer = engine::LayerMask::NameToLayer("Multiplier");
  // A negative layer must not reach the shift below, where it would be undefined.
  if (layer < 0) throw std::runtime_error("BuildManager: no physics layer named \"Multiplier\"");
  engine::RaycastHit hit;
  // Starting 2 units above the runner keeps the ray from beginning inside the block it stands on;
  // with a length of 10 it reaches 8 units below the runner's position.
  const glm::vec3 origin = characterLogic->transform().position() + glm::vec3(0.0f, 2.0f, 0.0f);
  if (!engine::Physics::Raycast(origin, glm::vec3(0.0f, -1.0f, 0.0f), hit, 10.0f, 1 << layer)) return;
  const engine::GameObject& hitObject = hit.collider->gameObject();
  const engine::Transform* parent = hitObject.transform().parent();
  if (!parent) {
    engine::Log("*********first parent null");
    engine::Log("hit on " + hitObject.name());
    return;
  }
  // The label is searched for from the hit object's grandparent, so the collider has to sit two
  // levels below the object that holds the text.
  const engine::Transform* unit = parent->parent();
  if (!unit) {
    engine::Log("*********Second parent null");
    engine::Log("hit on " + hitObject.name());
    return;
  }
  const engine::Text* label = unit->gameObject().GetComponentInChildren<engine::Text>();
  if (!label) {
    engine::Log("*********Text null ");
    engine::Log("hit on " + hitObject.name());
    return;
  }
  // "3x" gives 3.
  const std::string& text = label->text;
  int multiplier = 0;
  // Leaves the last character out of the parse, and the empty case avoids wrapping below 0. "12x"
  // gives 12, while "3.5x" is refused because parsing stops at the point and not at the end.
  const char* end = text.data() + (text.empty() ? 0 : text.size() - 1);
  const auto parsed = std::from_chars(text.data(), end, multiplier);
  if (text.size() < 2 || parsed.ec != std::errc() || parsed.ptr != end) {
    engine::Log("BuildManager: multiplier label '" + text + "' on '" + unit->gameObject().name() +
                "' is not a number followed by one character; no multiplier shown");
    return;
  }
  if (sm) sm->DisplayScores(multiplier);
}

}  // namespace building

/*
 * Binds string names to the members of five component types, so that the registry can reach them
 * by name. The strings are independent of the C++ identifiers: renaming a member does not change
 * its string, and whatever looks a member up by name depends on the string. The includes also
 * supply full definitions of classes that the component headers only forward-declare.
 */
#include "building/multiplier_types.h"

#include "building/build_manager.h"
#include "building/multiplier_generator.h"
#include "building/pole_anchor.h"
#include "building/pole_script.h"
#include "building/rainbow_parent_script.h"
#include "building/track_fitter.h"
#include "engine/core/type_registry.h"
#include "engine/render/material.h"
#include "flow/game_manager.h"
#include "presentation/audio_manager.h"
#include "slicing/mouse_slice.h"

namespace building {

void RegisterMultiplierTypes(engine::TypeRegistry& registry) {
  // Not every field listed is a lasting setting: OnEnable overwrites `gameManager`, a level's
  // marker overwrites `distance`, and each gap obstacle overwrites `obstacleGap`.
  registry.Register<MultiplierGenerator>("MultiplierGenerator")
      .Field("mulTemplate", &MultiplierGenerator::mulTemplate)
      .Field("lastMulTemplate", &MultiplierGenerator::lastMulTemplate)
      .Field("obstacleTemplate", &MultiplierGenerator::obstacleTemplate)
      .Field("lastObstacleMaterial", &MultiplierGenerator::lastObstacleMaterial)
      .Field("count", &MultiplierGenerator::count)
      .Field("unitWidth", &MultiplierGenerator::unitWidth)
      .Field("distance", &MultiplierGenerator::distance)
      .Field("zoneMarkerName", &MultiplierGenerator::zoneMarkerName)
      .Field("colors", &MultiplierGenerator::colors)
      .Field("xObstacleGap", &MultiplierGenerator::xObstacleGap)
      .Field("obstacleGap", &MultiplierGenerator::obstacleGap)
      .Field("lastTileWidth", &MultiplierGenerator::lastTileWidth)
      .Field("lastTileLength", &MultiplierGenerator::lastTileLength)
      .Field("lastWallWidth", &MultiplierGenerator::lastWallWidth)
      .Field("lastWallHeight", &MultiplierGenerator::lastWallHeight)
      .Field("seed", &MultiplierGenerator::seed)
      .Field("lastPlatformParent", &MultiplierGenerator::lastPlatformParent)
      .Field("gameManager", &MultiplierGenerator::gameManager)
      .Method("OnLevelStart", &MultiplierGenerator::OnLevelStart)
      .Method("GenerateMuls", &MultiplierGenerator::GenerateMuls)
      .Method("OnEditValueChanged", &MultiplierGenerator::OnEditValueChanged);
  // `radius` is static, so it has no pointer to member to register here.
  registry.Register<RainbowParentScript>("RainbowParentScript").Method("EnableCheck", &RainbowParentScript::EnableCheck);
  registry.Register<TrackFitter>("TrackFitter")
      .Field("parts", &TrackFitter::parts)
      .Field("startZ", &TrackFitter::startZ)
      .Field("generator", &TrackFitter::generator)
      .Field("gameManager", &TrackFitter::gameManager)
      .Method("OnLevelStart", &TrackFitter::OnLevelStart);
  // Awake measures `offset` from the placed object, so a value stored before Awake does not
  // survive it. `rotation` is measured there too but is not registered.
  registry.Register<PoleAnchor>("PoleAnchor")
      .Field("offset", &PoleAnchor::offset)
      .Method("Hold", &PoleAnchor::Hold);
  // Of these fields only `blade` keeps a value given from outside; Awake and Start overwrite the
  // four handles.
  registry.Register<PoleScript>("PoleScript")
      .Field("blade", &PoleScript::blade)
      .Field("mouseSlice", &PoleScript::mouseSlice)
      .Field("buildManager", &PoleScript::buildManager)
      .Field("gameManager", &PoleScript::gameManager)
      .Field("am", &PoleScript::am);
}

}  // namespace building

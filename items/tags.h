#pragma once
// The tags track objects carry, in one place: the contact rules, the multiplier zone, the cutting
// code and the cleanup all compare against these, so a content tag and the code that reacts to it
// cannot drift apart. Every object has exactly one tag; "Untagged" is the default.

namespace items::tags {

// Collectables and zones the runner builds or unbuilds with.
inline constexpr const char* kCollectableBuild = "CollectableBuild";
inline constexpr const char* kCollectableDestroy = "CollectableDestroy";
inline constexpr const char* kCollectable = "Collectable";  // build zone
inline constexpr const char* kLava = "Lava";                // unbuild zone
inline constexpr const char* kLastLava = "LastLava";        // the finale's lava volume
inline constexpr const char* kBuildMulti = "BuildMulti";
inline constexpr const char* kDestroyMulti = "DestroyMulti";
inline constexpr const char* kRainbow = "Rainbow";
inline constexpr const char* kGem = "Gem";

// Gates, catches and the multiplier zone.
inline constexpr const char* kFallBottom = "FallBottom";
inline constexpr const char* kFirstMul = "FirstMul";
inline constexpr const char* kLastMul = "LastMul";
inline constexpr const char* kCompleteCheckTrigger = "CompleteCheckTrigger";
inline constexpr const char* kUpdateConstantly = "UpdateConstantly";
inline constexpr const char* kObstacle = "Obstacle";
inline constexpr const char* kPlatform = "Platform";

// Set by code.
inline constexpr const char* kSliceable = "Sliceable";
inline constexpr const char* kUntagged = "Untagged";
inline constexpr const char* kRollable = "Rollable";
inline constexpr const char* kPole = "Pole";
inline constexpr const char* kTextObject = "TextObject";
inline constexpr const char* kTemp = "Temp";

// Ball sorting.
inline constexpr const char* kPool = "Pool";
inline constexpr const char* kLeft = "Left";
inline constexpr const char* kRight = "Right";

}  // namespace items::tags

/*
 * Lays out, recolours, deletes or windows the children of one object. The placing methods compute
 * each position from this object's own, so running them again gives the same row. The window
 * methods instead use startPercent, multiGap and step as state that they change at the ends, fetch
 * each cylinder through CylinderOf and let AlignColors resize its segments.
 */
#include "authoring/position_children.h"

#include "authoring/authoring_error.h"
#include "authoring/collectable_materials.h"
#include "authoring/log_number.h"
#include "authoring/multi_color_cylinder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"

namespace authoring {
namespace {

const glm::vec3 kForward(0.0f, 0.0f, 1.0f);
const glm::vec3 kRight(1.0f, 0.0f, 0.0f);

bool InUnitRange(float value) { return value >= 0.0f && value <= 1.0f; }

}  // namespace

// The index must already be below the child count, as both callers ensure; only a missing cylinder
// is reported here.
MultiColorCylinder& PositionChildren::CylinderOf(std::size_t childIndex) {
  engine::GameObject& child = transform().GetChild(childIndex)->gameObject();
  // Hidden cylinders are windowed too: a later count change shows them with a fitting window.
  auto* cylinder = child.GetComponentInChildren<MultiColorCylinder>(true);
  if (!cylinder) throw AuthoringError(ObjectPath(child), "", "has no MultiColorCylinder at or below it");
  return *cylinder;
}

void PositionChildren::JustReoposChildren() {
  const glm::vec3 origin = transform().position();
  for (std::size_t i = 0; i < transform().childCount(); ++i)
    transform().GetChild(i)->SetPosition(origin + static_cast<float>(i) * gap * kForward);
}

void PositionChildren::JustCurveChildren() {
  const glm::vec3 origin = transform().position() + startX * kRight;
  // With startX 1, gap 2 and curveXGap 0.5, child 2 stands 2 to the right of this object and 4
  // ahead.
  const glm::vec3 perChild = gap * kForward + curveXGap * kRight;
  for (std::size_t i = 0; i < transform().childCount(); ++i)
    transform().GetChild(i)->SetPosition(origin + static_cast<float>(i) * perChild);
}

void PositionChildren::DoForAllChildren() {
  // Without a material every item would lose its look: refuse before touching any.
  if (!mat) throw AuthoringError(ObjectPath(gameObject()), "PositionChildren.mat", "no material is set for the destroy items");
  for (engine::Transform* child : transform().children()) {
    engine::MeshRenderer* renderer = FirstRendererBelow(child->gameObject());
    if (renderer) AssignMaterial(*renderer, mat);
    // The child is untagged before the renderer is tagged because both can be the same object; in
    // the other order the destroy tag would be wiped.
    child->gameObject().SetTag("Untagged");
    if (renderer) renderer->gameObject().SetTag(kDestroyTag);
  }
}

void PositionChildren::DestroyAllChildren() {
  engine::World& owner = world();
  // Counting down keeps the lower indices valid while children disappear, and testing before the
  // decrement stops the unsigned index at zero.
  for (std::size_t i = transform().childCount(); i-- > 0;) owner.DestroyImmediate(&transform().GetChild(i)->gameObject());
}

void PositionChildren::SetMultiColor() {
  engine::Log("SetMultiColor ");
  const int children = static_cast<int>(transform().childCount());
  int k = 0;
  for (int i = fromChild - 1; i <= toChild - 1; ++i) {
    if (i < 0 || i >= children) {
      const bool first = i == fromChild - 1;
      throw AuthoringError(ObjectPath(gameObject()), first ? "PositionChildren.fromChild" : "PositionChildren.toChild",
                           "child " + std::to_string(i + 1) + " does not exist (children are numbered 1 to " +
                               std::to_string(children) + ")");
    }
    MultiColorCylinder& cylinder = CylinderOf(static_cast<std::size_t>(i));
    // With startPercent 0.5, multiGap 0.25 and step 0.125, three cylinders get windows ending at
    // 0.75, 0.875 and 1. The fourth would end at 1.125, so the fields flip and the run stops; the
    // next run begins with 0.75 to 1 and moves down.
    const float a = startPercent + step * static_cast<float>(k);
    const float b = a + multiGap;
    if (b < 0.0f) {
      step = -step;
      multiGap = -multiGap;
      startPercent = 0.0f;
    }
    if (b > 1.0f) {
      step = -step;
      multiGap = -multiGap;
      startPercent = 1.0f;
    }
    float from = a, to = b;
    if (multiGap < 0.0f) {
      engine::Log("swap");
      from = b;
      to = a;
    } else {
      engine::Log("gap " + LogNumber(multiGap));
    }
    engine::Log("i = " + std::to_string(i) + " from " + LogNumber(from) + " to " + LogNumber(to));
    // A start outside 0..1 whose other end lies inside also stops here, but with the fields
    // unchanged.
    if (!InUnitRange(from) || !InUnitRange(to)) {
      engine::Log("return");
      return;
    }
    engine::Log("set");
    cylinder.greenPercentFrom = from;
    cylinder.greenPercentTo = to;
    cylinder.AlignColors();
    ++k;
  }
}

void PositionChildren::SetMultiColorAllChildren() {
  engine::Log("SetMultiColor ");
  int k = 0;
  for (std::size_t i = 0; i < transform().childCount(); ++i) {
    MultiColorCylinder& cylinder = CylinderOf(i);
    float a = startPercent + step * static_cast<float>(k);
    float b = a + multiGap;
    if (b < 0.0f) {
      startPercent = 0.0f;
      multiGap = -multiGap;
      step = -step;
      engine::Log("to < 0");
      a = 0.0f;
      b = a + multiGap;
      engine::Log("from " + LogNumber(a));
      engine::Log("to " + LogNumber(b));
      k = 0;
    }
    // This also runs after a bounce off 0, where a window wider than 1 passes the other end at
    // once and is then rejected below. Resetting k makes later shifts count from the bounce: with
    // start 0.5 and multiGap and step 0.25, the third window would be 1 to 1.25, becomes 0.75 to
    // 1, and the fourth is 0.5 to 0.75.
    if (b > 1.0f) {
      startPercent = 1.0f;
      multiGap = -multiGap;
      step = -step;
      engine::Log("to > 1  step " + LogNumber(step) + " multiGap " + LogNumber(multiGap));
      a = 1.0f;
      b = 1.0f + multiGap;
      engine::Log("from " + LogNumber(a));
      engine::Log("to " + LogNumber(b));
      k = 0;
    }
    // A negative multiGap makes b the lower end. Stored unswapped, the window would end before it
    // starts and AlignColors would close it to nothing.
    const float from = multiGap < 0.0f ? b : a;
    const float to = multiGap < 0.0f ? a : b;
    // After a bounce only a window wider than the cylinder, or one started outside it, can
    // still leave 0..1.
    if (!InUnitRange(from) || !InUnitRange(to)) {
      const bool tooWide = multiGap > 1.0f || multiGap < -1.0f;
      throw AuthoringError(ObjectPath(cylinder.gameObject()), tooWide ? "PositionChildren.multiGap" : "PositionChildren.startPercent",
                           "the build window " + LogNumber(from) + " .. " + LogNumber(to) +
                               " leaves the cylinder (0 .. 1)" + (tooWide ? ": multiGap is wider than a whole cylinder" : ""));
    }
    cylinder.greenPercentFrom = from;
    cylinder.greenPercentTo = to;
    cylinder.AlignColors();
    ++k;
  }
}

}  // namespace authoring

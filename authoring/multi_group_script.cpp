#include "authoring/multi_group_script.h"

#include "authoring/authoring_error.h"
#include "authoring/log_number.h"
#include "authoring/multi_color_cylinder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace authoring {

void MultiGroupScript::SetMultiGroup() {
  if (increaseLength) decreaseLength = false;
}

void MultiGroupScript::SetCollectableDistance() {
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  float len = length;
  engine::Transform& row = transform();
  for (std::size_t i = 0; i < row.childCount(); ++i) {
    engine::GameObject& child = row.GetChild(i)->gameObject();
    if (static_cast<long long>(i) >= count) {
      child.SetActive(false);
      continue;
    }
    if (!child.activeSelf()) child.SetActive(true);
    engine::Log(std::string("Cobsta sixe ") + LogBool(constantSize));

    // A shrinking row must stop before a cylinder loses its length: a zero or negative length
    // would store mirrored or collapsed segments in the level.
    if (!(len > 0.0f))
      throw AuthoringError(ObjectPath(child), "MultiGroupScript.count",
                           "cylinder " + std::to_string(i + 1) + " of the row would be " + LogNumber(len) +
                               " long (length " + LogNumber(length) + ", " + LogNumber(step) +
                               " shorter per cylinder); lower count or step");
    // The centred window of a constant-size row is kept apart from the component's own window:
    // writing it back would make the next run measure the last cylinder's smaller share and
    // shrink the build segments each time, losing the window the designer set.
    float from = greenPercentFrom, to = greenPercentTo;
    if (constantSize) {
      if (i == 0) firstSize = length * (greenPercentTo - greenPercentFrom);
      const float h = firstSize / (2.0f * len);
      if (h > 0.5f)
        throw AuthoringError(ObjectPath(child), "MultiGroupScript.constantSize",
                             "the build segment (" + LogNumber(firstSize) + " long) does not fit on cylinder " +
                                 std::to_string(i + 1) + ", which is " + LogNumber(len) + " long");
      from = 0.5f - h;
      to = 0.5f + h;
    }

    auto* cylinder = child.GetComponent<MultiColorCylinder>();
    if (!cylinder) throw AuthoringError(ObjectPath(child), "", "has no MultiColorCylinder (a row holds two-colour cylinders)");
    cylinder->greenPercentFrom = from;
    cylinder->greenPercentTo = to;
    cylinder->length = len;
    cylinder->AlignColors();

    if (i > 0) child.transform().SetPosition(row.GetChild(i - 1)->position() + forward * gap);
    if (increaseLength) len += step;
    else if (decreaseLength) len -= step;
  }
}

}  // namespace authoring

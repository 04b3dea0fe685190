// The fixture itself: what a test holds of it across frames reads as gone once a fault destroys
// it, and using it then fails the test instead of reading freed memory.

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/building/builder_fixture.h"

namespace {

TEST(BuilderFixture, AReferenceToADestroyedObjectFailsInsteadOfCrashing) {
  buildtest::BuilderWorld game;
  game.Frames(1);
  game.world->Destroy(&game.setter->gameObject());
  EXPECT_TRUE(game.setter) << "still there until the end of the frame";
  game.Frames(1);
  EXPECT_FALSE(game.setter);
  EXPECT_EQ(game.setter.get(), nullptr);
  EXPECT_THROW(game.setter->SetCharacter(), std::logic_error);
  EXPECT_TRUE(game.builder) << "the others are left";
}

}  // namespace

/*
 * Checks which handlers an Event calls when its subscriptions change in the middle of a raise, and
 * that copying an Event leaves the handlers behind.
 */
#include <gtest/gtest.h>

#include "engine/core/event.h"

namespace enginetest {
namespace {

TEST(Event, RunsInSubscriptionOrderAndToleratesChangesWhileRaised) {
  engine::Event<bool> event;
  std::vector<std::string> calls;
  // Declared ahead of the handlers because the first one captures it by reference; the real id is
  // assigned only after that handler is subscribed.
  engine::SubscriptionId third = 0;
  event.Subscribe([&](bool won) {
    calls.push_back(won ? "first:won" : "first:lost");
    event.Unsubscribe(third);                                  // removed during the raise: does not run
    event.Subscribe([&](bool) { calls.push_back("late"); });   // added during the raise: next time
  });
  event.Subscribe([&](bool) { calls.push_back("second"); });
  third = event.Subscribe([&](bool) { calls.push_back("third"); });

  event.Raise(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"first:won", "second"}));
  calls.clear();
  event.Raise(false);
  // This raise subscribes another "late" handler, yet only the one added by the first raise runs.
  EXPECT_EQ(calls, (std::vector<std::string>{"first:lost", "second", "late"}));
}

TEST(Event, CopyStartsEmpty) {
  engine::Event<> event;
  event.Subscribe([] {});
  engine::Event<> copy = event;
  EXPECT_EQ(copy.handlerCount(), 0u);
  EXPECT_EQ(event.handlerCount(), 1u);
}

}  // namespace
}  // namespace enginetest

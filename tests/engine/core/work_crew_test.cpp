// The work crew: every part and every posted task runs exactly once, on the caller alone or
// shared with the workers, batch after batch.

#include "engine/core/work_crew.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

TEST(WorkCrew, RunsEveryPartOnceWhateverTheCrew) {
  struct Case {
    int workers;
    std::size_t parts;
  };
  for (const Case c : {Case{0, 5}, Case{3, 0}, Case{3, 1}, Case{3, 2}, Case{3, 200}, Case{8, 17}}) {
    engine::WorkCrew crew(c.workers);
    for (int batch = 0; batch < 20; ++batch) {
      std::vector<std::atomic<int>> runs(c.parts);
      crew.Run(c.parts, [&](std::size_t i) { runs[i].fetch_add(1); });
      for (std::size_t i = 0; i < c.parts; ++i)
        ASSERT_EQ(runs[i].load(), 1) << c.workers << " workers, part " << i << " of " << c.parts << ", batch " << batch;
    }
  }
}

// Counts its runs and notes the thread of the last one; a few of them take a while.
struct CountingTask : engine::WorkCrew::Task {
  std::atomic<int> runs{0};
  std::thread::id ranOn;
  int spins = 0;
  void Work() override {
    volatile unsigned sink = 0;  // unsigned: the sum wraps instead of overflowing
    for (int i = 0; i < spins; ++i) sink = sink + static_cast<unsigned>(i);
    ranOn = std::this_thread::get_id();
    runs.fetch_add(1);
  }
};

TEST(WorkCrew, RunsEveryPostedTaskOnceByTheTimeItIsCollected) {
  struct Case {
    int workers;
    std::size_t tasks;
    int spins;  // work per task
    bool collectReversed;
  };
  for (const Case c : {Case{0, 4, 0, false}, Case{3, 1, 0, false}, Case{3, 12, 1000, false}, Case{3, 12, 1000, true},
                       Case{8, 40, 100000, false}, Case{2, 30, 0, true}}) {
    engine::WorkCrew crew(c.workers);
    std::vector<std::unique_ptr<CountingTask>> tasks;
    for (std::size_t i = 0; i < c.tasks; ++i) {
      tasks.push_back(std::make_unique<CountingTask>());
      tasks.back()->spins = c.spins * static_cast<int>(i % 3);
    }
    for (int round = 1; round <= 20; ++round) {
      std::vector<engine::WorkCrew::Task*> order;
      // Posted one at a time with the caller busy in between, as a frame posts hulls.
      for (auto& task : tasks) {
        crew.Post(*task);
        order.push_back(task.get());
        volatile unsigned sink = 0;  // unsigned: the sum wraps instead of overflowing
        for (int i = 0; i < c.spins / 4; ++i) sink = sink + static_cast<unsigned>(i);
      }
      if (c.collectReversed) std::reverse(order.begin(), order.end());
      crew.Collect(order);
      for (std::size_t i = 0; i < c.tasks; ++i)
        ASSERT_EQ(tasks[i]->runs.load(), round) << c.workers << " workers, task " << i << " of " << c.tasks << ", round " << round;
    }
  }
}

TEST(WorkCrew, WithoutWorkersAPostedTaskRunsOnTheCollectorAndRunAndPostMix) {
  engine::WorkCrew alone(0);
  CountingTask task;
  alone.Post(task);
  EXPECT_EQ(task.runs.load(), 0) << "nothing runs before it is collected";
  engine::WorkCrew::Task* tasks[] = {&task};
  alone.Collect(tasks);
  EXPECT_EQ(task.runs.load(), 1);
  EXPECT_EQ(task.ranOn, std::this_thread::get_id());

  // A batch while posted tasks wait: both finish, each part and task once.
  engine::WorkCrew crew(4);
  std::vector<std::unique_ptr<CountingTask>> posted;
  std::vector<engine::WorkCrew::Task*> order;
  for (int i = 0; i < 6; ++i) {
    posted.push_back(std::make_unique<CountingTask>());
    posted.back()->spins = 20000;
    crew.Post(*posted.back());
    order.push_back(posted.back().get());
  }
  std::vector<std::atomic<int>> parts(50);
  crew.Run(parts.size(), [&](std::size_t i) { parts[i].fetch_add(1); });
  crew.Collect(order);
  for (std::size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i].load(), 1) << "part " << i;
  for (std::size_t i = 0; i < posted.size(); ++i) EXPECT_EQ(posted[i]->runs.load(), 1) << "task " << i;
}

}  // namespace

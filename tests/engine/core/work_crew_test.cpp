// The work crew: every part runs exactly once, on the caller alone or shared with the workers,
// batch after batch.

#include "engine/core/work_crew.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace

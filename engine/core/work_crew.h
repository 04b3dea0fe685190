#pragma once
// A few worker threads that share out independent pieces of work with the calling thread, for
// work that must be done within a frame but splits into parts that touch nothing in common (the
// convex hulls of freshly cut pieces). The caller takes part: if the workers are busy or slow to
// wake, it does the parts itself, so a call never takes longer than doing the work alone would
// by more than the hand-over.
//
//   WorkCrew::Shared().Run(jobs.size(), [&](std::size_t i) { results[i] = Build(jobs[i]); });
//
// Run returns once every part has finished; the caller waits only for parts a worker has already
// begun. Parts must not throw (catch inside and store the failure) and must not call Run again. Only one thread calls Run at a time (the main thread).
// Without threads (the browser build) the parts run one after another on the caller.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class WorkCrew {
 public:
  // `workers` threads besides the caller; 0 runs everything on the caller.
  explicit WorkCrew(int workers);
  ~WorkCrew();
  WorkCrew(const WorkCrew&) = delete;
  WorkCrew& operator=(const WorkCrew&) = delete;

  // The process's crew: one worker fewer than the machine's cores, at most 11 (a cut of
  // five items asks for ten hulls at once); made on first use.
  static WorkCrew& Shared();

  // Calls part(0) ... part(count - 1), spread over the caller and the workers.
  void Run(std::size_t count, const std::function<void(std::size_t)>& part);

  int workerCount() const { return static_cast<int>(threads_.size()); }

 private:
  void WorkerLoop();

  std::vector<std::thread> threads_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::condition_variable finished_;
  const std::function<void(std::size_t)>* part_ = nullptr;  // the current batch's work
  std::size_t count_ = 0;
  std::size_t next_ = 0;  // next part to hand out
  std::size_t done_ = 0;  // parts finished
  bool stopping_ = false;
};

}  // namespace engine

#pragma once
// A few worker threads that share out independent pieces of work with the calling thread, for
// work that must be done within a frame but splits into parts that touch nothing in common (the
// convex hulls of freshly cut pieces). The caller takes part: if the workers are busy or slow to
// wake, it does the parts itself, so a call never takes longer than doing the work alone would
// by more than the hand-over.
//
// Two ways to hand work over:
// - Run: a batch of parts, done when Run returns.
//
//     WorkCrew::Shared().Run(jobs.size(), [&](std::size_t i) { results[i] = Build(jobs[i]); });
//
// - Post and Collect: a task handed over as soon as it is known, so a worker can do it while the
//   caller goes on with the frame; Collect, where the result is needed, does it on the caller if
//   no worker has begun it and otherwise waits for it.
//
// Run returns once every part has finished; the caller waits only for parts a worker has already
// begun. Parts and tasks must not throw (catch inside and store the failure) and must not hand
// work to the crew themselves. Only one thread hands work to a crew and collects it (the main
// thread for the shared crew). Without threads (the browser build) the parts run one after
// another on the caller, and a posted task runs when it is collected.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace engine {

class WorkCrew {
 public:
  // Work posted to a crew. Posted at most once before it is collected; it outlives its
  // collection, and what Work writes is read only after Collect returns.
  class Task {
   public:
    virtual ~Task() = default;

   protected:
    Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    // Runs once a posting, on a worker or on the thread that collects it.
    virtual void Work() = 0;

   private:
    friend class WorkCrew;
    enum class State { Idle, Queued, Running, Done };
    std::atomic<State> state_{State::Idle};
    std::size_t size_ = 0;  // as posted
  };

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

  // Queues `task` for the next free worker and returns at once. Of the tasks waiting, a worker
  // takes the largest `size` first (the longest work, so that it does not end the batch alone).
  void Post(Task& task, std::size_t size = 0);
  // Wakes a worker to stand by for work about to be posted, so that it begins without a
  // wake-up's delay; nothing when one stands by already or none sleeps.
  void StandBy();
  // Returns once every task of `tasks` (each posted, or already collected) has done its work:
  // the caller does those no worker has begun, in the order given, then waits for the others.
  void Collect(std::span<Task* const> tasks);

  int workerCount() const { return static_cast<int>(threads_.size()); }

 private:
  void WorkerLoop();
  // Takes a posted task or a part of the running batch; false when there is none.
  bool TakeWork(Task*& task, const std::function<void(std::size_t)>*& part, std::size_t& index);
  // Wakes a sleeping worker, if any sleeps: the caller's only wake-up of a burst of work; each
  // worker that takes work wakes the next one (to work, or to stand by for the next post).
  void WakeOne();
  // Wakes up to `workers` sleeping workers at once (none when `workers` is 0 or less).
  void WakeUpTo(int workers);
  void Sleep();

  std::vector<std::thread> threads_;
  std::mutex mutex_;  // guards the queue and the batch, and task states other than Running -> Done
  std::condition_variable finished_;  // a batch's last part is done
  const std::function<void(std::size_t)>* part_ = nullptr;  // the current batch's work
  std::size_t count_ = 0;
  std::size_t next_ = 0;  // next part to hand out
  std::size_t done_ = 0;  // parts finished
  std::vector<Task*> queue_;  // posted tasks no one has begun, in posting order
  // Read without the lock by workers looking for work.
  std::atomic<int> waiting_{0};   // queued tasks and batch parts not handed out
  std::atomic<int> standing_{0};  // workers spinning for work before they sleep
  std::atomic<int> sleeping_{0};  // workers asleep, or about to be
  std::atomic<int> wakeCalls_{0}; // wake-ups not yet taken by a worker (a semaphore's count)
  std::atomic<unsigned> dismissals_{0};  // Collect calls: each sends the standing workers to sleep
  std::atomic<bool> stopping_{false};
};

}  // namespace engine

#include "engine/core/work_crew.h"

#include <algorithm>
#include <cassert>
#include <chrono>

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;
// How long Collect spins on a task a worker is doing before it sleeps: a worker's hull takes
// about a millisecond, and waking a sleeping thread costs a tenth of one.
constexpr auto kCollectSpin = std::chrono::milliseconds(4);
// How long an idle worker stands by for more work before it sleeps: the tasks of a burst (the
// pieces of items cut one after another in a frame) come a few tenths of a millisecond apart,
// and a standing worker takes one without a wake-up's cost (tens of microseconds for the thread
// that posts, a tenth of a millisecond before the work begins).
constexpr auto kStandBy = std::chrono::microseconds(600);
// Workers standing by at once: a cut posts the hulls of its two pieces together.
constexpr int kStandingWorkers = 2;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}
}  // namespace

WorkCrew::WorkCrew(int workers) {
#ifdef __EMSCRIPTEN__
  workers = 0;  // no threads in the browser build
#endif
  queue_.reserve(32);
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
}

WorkCrew::~WorkCrew() {
  assert(queue_.empty() && "tasks posted to a crew are collected before it goes");
  stopping_.store(true);
  wakeCalls_.fetch_add(static_cast<int>(threads_.size()));
  wakeCalls_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

WorkCrew& WorkCrew::Shared() {
  static WorkCrew crew([] {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 0, 11);
  }());
  return crew;
}

void WorkCrew::Run(std::size_t count, const std::function<void(std::size_t)>& part) {
  if (count == 0) return;
  if (threads_.empty() || count == 1) {
    for (std::size_t i = 0; i < count; ++i) part(i);
    return;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  part_ = &part;
  count_ = count;
  next_ = 0;
  done_ = 0;
  waiting_.fetch_add(static_cast<int>(count));
  lock.unlock();
  // A batch is known whole: as many workers as it has parts for are woken at once, rather than
  // one after another down the chain, which would start the last of them a wake-up's delay each later.
  WakeUpTo(static_cast<int>(std::min<std::size_t>(count - 1, threads_.size())) - standing_.load());
  lock.lock();
  // The caller takes parts like any worker; it waits only for parts a worker has begun.
  while (next_ < count_) {
    const std::size_t index = next_++;
    waiting_.fetch_sub(1);
    lock.unlock();
    part(index);
    lock.lock();
    ++done_;
  }
  finished_.wait(lock, [&] { return done_ == count_; });
  part_ = nullptr;
  count_ = 0;
}

void WorkCrew::Post(Task& task, std::size_t size) {
  assert(task.state_.load() != Task::State::Queued && task.state_.load() != Task::State::Running &&
         "a task is posted again only once it has been collected");
  task.size_ = size;
  if (threads_.empty()) {
    task.state_.store(Task::State::Queued);  // done by Collect
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    task.state_.store(Task::State::Queued);
    queue_.push_back(&task);
  }
  waiting_.fetch_add(1);
  // A standing worker finds the task by itself; otherwise one is woken (it wakes the next).
  if (waiting_.load() > standing_.load()) WakeOne();
}

void WorkCrew::StandBy() {
  if (!threads_.empty() && standing_.load() < kStandingWorkers) WakeOne();
}

void WorkCrew::Collect(std::span<Task* const> tasks) {
  // Nothing more is posted before this returns: workers standing by go to sleep, and leave their
  // processors to the ones at work.
  dismissals_.fetch_add(1);
  // Tasks still waiting get a worker each but one (the caller takes that one): a worker counted
  // as standing may be off its processor on a busy machine and not have taken them.
  for (int waiting = waiting_.load(); waiting > 1; --waiting) WakeOne();
  // First the tasks no worker has begun, here.
  for (Task* task : tasks) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (task->state_.load() != Task::State::Queued) continue;
      if (const auto queued = std::find(queue_.begin(), queue_.end(), task); queued != queue_.end()) {
        queue_.erase(queued);
        waiting_.fetch_sub(1);
      }
      task->state_.store(Task::State::Running);
    }
    task->Work();
    task->state_.store(Task::State::Done, std::memory_order_release);
  }
  // Then the ones the workers are doing: spun on for a while, as a worker usually ends soon.
  for (Task* task : tasks) {
    const auto spinUntil = Clock::now() + kCollectSpin;
    while (task->state_.load(std::memory_order_acquire) == Task::State::Running && Clock::now() < spinUntil)
      for (int i = 0; i < 64; ++i) Pause();
    while (task->state_.load(std::memory_order_acquire) == Task::State::Running) task->state_.wait(Task::State::Running);
  }
  // A worker that marked one of them done may still be inside its marking: past the lock, none is.
  std::lock_guard<std::mutex> lock(mutex_);
}

bool WorkCrew::TakeWork(Task*& task, const std::function<void(std::size_t)>*& part, std::size_t& index) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!queue_.empty()) {
    const auto largest = std::max_element(queue_.begin(), queue_.end(), [](const Task* a, const Task* b) { return a->size_ < b->size_; });
    task = *largest;
    queue_.erase(largest);
    task->state_.store(Task::State::Running);
  } else if (part_ != nullptr && next_ < count_) {
    part = part_;
    index = next_++;
  } else {
    return false;
  }
  waiting_.fetch_sub(1);
  return true;
}

void WorkCrew::WakeOne() {
  if (sleeping_.load() == 0) return;
  wakeCalls_.fetch_add(1);
  wakeCalls_.notify_one();
}

void WorkCrew::WakeUpTo(int workers) {
  workers = std::min(workers, sleeping_.load());
  if (workers <= 0) return;
  wakeCalls_.fetch_add(workers);
  if (workers == 1)
    wakeCalls_.notify_one();
  else
    wakeCalls_.notify_all();  // one system call; sleepers beyond the count find none and sleep again
}

void WorkCrew::Sleep() {
  sleeping_.fetch_add(1);
  // Work handed over by someone who saw no sleeper: not waited for.
  if (waiting_.load() > 0) {
    sleeping_.fetch_sub(1);
    return;
  }
  for (;;) {
    int calls = wakeCalls_.load();
    while (calls > 0)
      if (wakeCalls_.compare_exchange_weak(calls, calls - 1)) {
        sleeping_.fetch_sub(1);
        return;
      }
    wakeCalls_.wait(0);
  }
}

void WorkCrew::WorkerLoop() {
  bool stoodBy = false;  // stood by since it last found work: sleeps when it finds none again
  while (!stopping_.load()) {
    Task* task = nullptr;
    const std::function<void(std::size_t)>* part = nullptr;
    std::size_t index = 0;
    if (TakeWork(task, part, index)) {
      stoodBy = false;
      // Someone for what comes next: a worker for work still waiting, or one to stand by.
      if (waiting_.load() > 0 || standing_.load() < kStandingWorkers) WakeOne();
      if (task) {
        task->Work();
        // Marked done under the lock, which Collect takes before it returns: the task may go
        // as soon as Collect has returned, and by then no worker touches it.
        std::lock_guard<std::mutex> lock(mutex_);
        task->state_.store(Task::State::Done, std::memory_order_release);
        task->state_.notify_all();
      } else {
        (*part)(index);
        std::lock_guard<std::mutex> lock(mutex_);
        if (++done_ == count_) finished_.notify_all();
      }
      continue;
    }
    // Nothing to do: a few workers at a time stand by for a while, the others sleep.
    int standing = standing_.load();
    if (!stoodBy && standing < kStandingWorkers && standing_.compare_exchange_strong(standing, standing + 1)) {
      if (standing + 1 < kStandingWorkers) WakeOne();  // the next to stand by, woken by a worker
      const auto until = Clock::now() + kStandBy;
      const unsigned dismissals = dismissals_.load();
      while (waiting_.load(std::memory_order_relaxed) == 0 && !stopping_.load(std::memory_order_relaxed) &&
             dismissals_.load(std::memory_order_relaxed) == dismissals && Clock::now() < until)
        for (int i = 0; i < 32; ++i) Pause();
      standing_.fetch_sub(1);
      stoodBy = true;
      continue;
    }
    stoodBy = false;
    Sleep();
  }
}

}  // namespace engine

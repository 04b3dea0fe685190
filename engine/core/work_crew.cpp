#include "engine/core/work_crew.h"

#include <algorithm>

namespace engine {

WorkCrew::WorkCrew(int workers) {
#ifdef __EMSCRIPTEN__
  workers = 0;  // no threads in the browser build
#endif
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { WorkerLoop(); });
}

WorkCrew::~WorkCrew() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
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
  lock.unlock();
  wake_.notify_all();
  lock.lock();
  // The caller takes parts like any worker; it waits only for parts a worker has begun.
  while (next_ < count_) {
    const std::size_t index = next_++;
    lock.unlock();
    part(index);
    lock.lock();
    ++done_;
  }
  finished_.wait(lock, [&] { return done_ == count_; });
  part_ = nullptr;
  count_ = 0;
}

void WorkCrew::WorkerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || (part_ != nullptr && next_ < count_); });
    if (stopping_) return;
    const std::size_t index = next_++;
    const std::function<void(std::size_t)>* part = part_;
    lock.unlock();
    (*part)(index);
    lock.lock();
    if (++done_ == count_) finished_.notify_all();
  }
}

}  // namespace engine

/*
 * Hands file contents from the asking thread to one writer thread through a queue. Write queues a
 * path with its contents, Run takes entries from the front and writes them, and failures collect
 * in a list that TakeError or Finish empties. One mutex guards the queue, the errors and both
 * flags, and it is released while a file is being written.
 */
#include "engine/core/background_file_writer.h"

#include "engine/core/atomic_file.h"

namespace engine {

BackgroundFileWriter& BackgroundFileWriter::Shared() {
  static BackgroundFileWriter writer;
  return writer;
}

BackgroundFileWriter::~BackgroundFileWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void BackgroundFileWriter::Write(std::string path, std::string contents) {
#ifdef __EMSCRIPTEN__
  try {
    WriteFileAtomically(path, contents);
  } catch (const FileWriteError& error) {
    errors_.emplace_back(error.what());
  }
#else
  std::lock_guard<std::mutex> lock(mutex_);
  bool replaced = false;
  // Only waiting entries can match: Run pops an entry before writing it, so a request for the file
  // being written is queued anew and written afterwards.
  for (auto& queued : queue_)
    if (queued.first == path) {
      queued.second = std::move(contents);
      replaced = true;
      break;
    }
  if (!replaced) queue_.emplace_back(std::move(path), std::move(contents));
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  wake_.notify_one();
#endif
}

std::optional<std::string> BackgroundFileWriter::TakeError() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (errors_.empty()) return std::nullopt;
  std::string error = std::move(errors_.front());
  errors_.erase(errors_.begin());
  return error;
}

std::vector<std::string> BackgroundFileWriter::Finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An empty queue is not enough, since the last entry leaves it before its file is written; busy_
  // covers that gap.
  idle_.wait(lock, [&] { return queue_.empty() && !busy_; });
  std::vector<std::string> errors;
  errors.swap(errors_);
  return errors;
}

void BackgroundFileWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    auto [path, contents] = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    lock.unlock();
    std::optional<std::string> failure;
    try {
      WriteFileAtomically(path, contents);
    } catch (const FileWriteError& error) {
      failure = error.what();
    }
    lock.lock();
    if (failure) errors_.push_back(std::move(*failure));
    busy_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
}

}  // namespace engine

#pragma once
// Writes whole files (WriteFileAtomically) on a thread of its own, in the order they were asked
// for, so that a frame never waits for the disk (a flush to disk takes milliseconds, more while
// other programs write). Files appear complete or not at all, as with WriteFileAtomically.
//
// A write that fails is kept as an error, in order, for the owner to pick up with TakeError (a
// frame later, say) or Finish. The Application finishes the shared writer when its run ends, so
// nothing asked for is lost on a normal exit and a failure still gives exit code 1.
// Without threads (the browser build) each write happens at once, inside Write.
//
// Main thread only (one thread asks, the writer's thread writes).

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

class BackgroundFileWriter {
 public:
  BackgroundFileWriter() = default;
  ~BackgroundFileWriter();  // waits for the queued writes
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

  // The process's writer.
  static BackgroundFileWriter& Shared();

  // Queues `contents` for `path`. A write of the same path still waiting is dropped: only the
  // newest contents matter, and they are written in the place of the older ones.
  void Write(std::string path, std::string contents);
  // The message of the oldest failed write not yet taken (FileWriteError's text), if any.
  std::optional<std::string> TakeError();
  // Waits until every queued write is done; returns the messages of failures not yet taken.
  std::vector<std::string> Finish();

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::pair<std::string, std::string>> queue_;  // path, contents
  std::vector<std::string> errors_;
  bool busy_ = false;  // the thread is writing one file
  bool stopping_ = false;
  std::thread thread_;  // started by the first write
};

}  // namespace engine

#pragma once
// Turns read-back frames into PNG files (engine-internal, used by the render system). The rows
// are turned top to bottom and the picture made opaque, encoded in memory and written whole
// (WriteFileAtomically), so a full disk leaves no truncated picture behind.
//
// In the background (for a window nobody watches: a headless run that keeps pictures) each
// picture is encoded on a thread of its own while the game goes on, and the files are written in
// the order they were asked for, so a later picture of the same name still wins. Done pictures
// and failures are picked up in that order by Collect, on the calling thread.

#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

class PictureWriter {
 public:
  PictureWriter() = default;
  ~PictureWriter();  // waits for pictures still being made
  PictureWriter(const PictureWriter&) = delete;
  PictureWriter& operator=(const PictureWriter&) = delete;

  // `pixels`: RGBA rows bottom to top, as GL reads them. Written to every one of `paths`. At once
  // unless `background`; FileWriteError when a picture cannot be encoded or written.
  void Write(std::vector<std::string> paths, std::vector<std::uint8_t> pixels, glm::ivec2 size, bool background);
  // Adds the paths of pictures finished since the last call to `written`, in order; with `wait`,
  // waits for every picture first. Throws FileWriteError for a picture that failed (its paths are
  // not added; later ones are collected by the next call).
  void Collect(std::vector<std::string>& written, bool wait);

 private:
  struct Job {
    std::vector<std::string> paths;
    std::shared_future<std::string> done;  // the failure's message, empty when written
  };
  std::deque<Job> jobs_;
};

}  // namespace engine

/*
 * Encodes frames as PNG and writes them, either during the call or on a thread for each picture.
 * Background jobs queue in `jobs_`, each with a future whose string is empty on success. A job
 * waits for the one queued before it and then writes, and Collect takes finished jobs from the
 * front, so files and reports keep the order of the requests. Errors travel as strings until Write
 * or Collect throws them.
 */
#include "engine/render/picture_writer.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <stb_image_write.h>

#include "engine/core/atomic_file.h"

namespace engine {
namespace {

std::string EncodePng(const std::vector<std::uint8_t>& pixels, glm::ivec2 size) {
  // GL rows run bottom to top, PNG rows top to bottom; the picture is opaque whatever alpha the
  // blending left in the framebuffer.
  const std::size_t stride = static_cast<std::size_t>(std::max(size.x, 0)) * 4;
  std::vector<std::uint8_t> image(pixels.size());
  // `pixels` must hold size.x * size.y * 4 bytes. With three rows, output row 0 comes from row 2,
  // row 1 from row 1 and row 2 from row 0.
  for (int row = 0; row < size.y; ++row)
    std::copy_n(pixels.data() + stride * (size.y - 1 - row), stride, image.data() + stride * row);
  for (std::size_t i = 3; i < image.size(); i += 4) image[i] = 255;
  std::string png;
  if (size.x > 0 && size.y > 0) {
    png.reserve(image.size() / 2);
    stbi_write_png_to_func(
        [](void* context, void* data, int length) {
          static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(length));
        },
        &png, size.x, size.y, 4, image.data(), static_cast<int>(stride));
  }
  return png;
}

// Writes the picture to every path; the failure's message, or empty.
std::string WritePaths(const std::vector<std::string>& paths, const std::string& png) {
  // Stops at the first failure; the paths before it are already written by then.
  for (const std::string& path : paths) {
    if (png.empty()) return "cannot write the screenshot '" + path + "': the frame could not be encoded";
    std::error_code error;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    try {
      WriteFileAtomically(path, png);
    } catch (const FileWriteError& failure) {
      return failure.what();
    }
  }
  return {};
}

}  // namespace

PictureWriter::~PictureWriter() {
  // A failure that was not collected is dropped here, since wait() does not hand out the result.
  for (Job& job : jobs_) job.done.wait();
}

void PictureWriter::Write(std::vector<std::string> paths, std::vector<std::uint8_t> pixels, glm::ivec2 size,
                          bool background) {
#ifdef __EMSCRIPTEN__
  background = false;  // no threads in the browser build
#endif
  if (!background) {
    const std::string failure = WritePaths(paths, EncodePng(pixels, size));
    if (!failure.empty()) throw FileWriteError(failure);
    return;
  }
  // Encoded side by side; written one after another, in the order asked for.
  std::shared_future<std::string> previous = jobs_.empty() ? std::shared_future<std::string>() : jobs_.back().done;
  Job job;
  // Copied before the lambda below moves `paths` away; Collect needs them later.
  job.paths = paths;
  job.done = std::async(std::launch::async, [paths = std::move(paths), pixels = std::move(pixels), size, previous] {
               const std::string png = EncodePng(pixels, size);
               // Waits without looking at the result, so a failed picture does not stop later
               // ones.
               if (previous.valid()) previous.wait();
               return WritePaths(paths, png);
             }).share();
  jobs_.push_back(std::move(job));
}

void PictureWriter::Collect(std::vector<std::string>& written, bool wait) {
  while (!jobs_.empty()) {
    Job& job = jobs_.front();
    if (!wait && job.done.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const std::string failure = job.done.get();
    std::vector<std::string> paths = std::move(job.paths);
    // Removed before the throw, or the next call would meet the same failure again.
    jobs_.pop_front();
    if (!failure.empty()) throw FileWriteError(failure);
    written.insert(written.end(), paths.begin(), paths.end());
  }
}

}  // namespace engine

#pragma once
// Replacing a file in one step: the new content goes to a temporary file in the same folder,
// which is then renamed over the target, so a failed write never leaves a half-written or
// emptied file behind.

#include <filesystem>
#include <functional>
#include <string>

namespace author {

// Writes `text` to `target` through a temporary file; throws std::runtime_error naming the file
// when it cannot be written (the target is then unchanged).
void ReplaceFileText(const std::filesystem::path& target, const std::string& text);

// As ReplaceFileText, with the temporary file written by `write(temporaryPath)`; the temporary
// path keeps the target's extension.
void ReplaceFile(const std::filesystem::path& target, const std::function<void(const std::filesystem::path&)>& write);

}  // namespace author

#pragma once
// Where the cutter writes its log lines (the chain ordering's "Huh?"). By default they go to
// standard error; the game routes them to its log, tests to a recorder. Main thread only.

#include <functional>
#include <string_view>

namespace slicing {

using LogSink = std::function<void(std::string_view line)>;

// Replaces the sink; an empty function restores the default. Returns the previous sink.
LogSink SetLogSink(LogSink sink);
void Log(std::string_view line);

}  // namespace slicing

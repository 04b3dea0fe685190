/*
 * Resolves the data directory under different environments, then checks what analytics leaves on
 * disk and which vibration requests are kept. The data directory and the analytics sink are set
 * through static calls and shared by the whole process, so tests that change them put them back
 * with an empty path and a null sink. Recording objects for log, analytics and vibration take what
 * the engine sends while they are in scope, so they are declared before the calls they observe.
 */
#include <cstdlib>
#include <fstream>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/analytics.h"
#include "engine/services/data_directory.h"
#include "engine/services/vibration.h"
#include "tests/engine/prefs/temp_folder.h"

namespace enginetest {
namespace {

// Sets an environment variable (or removes it, for nullopt) and restores it afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before Apply runs, because setenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) previous_ = old;
    Apply(value);
  }
  ~ScopedEnvironment() { Apply(previous_); }

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) setenv(name_, value->c_str(), 1);
    else unsetenv(name_);
  }
  // Kept as a pointer, not a copy, and read again in the destructor, so the name must outlive the
  // object; the callers here pass literals.
  const char* name_;
  std::optional<std::string> previous_;
};

TEST(DataDirectory, FollowsOverrideThenXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg;
    std::string override;
    std::string expected;
  };
  // An empty override means none is chosen. An empty XDG value falls back to HOME just like an
  // unset one, and a chosen directory is used as it stands, without slicerun appended.
  const Case cases[] = {
      {"/xdg/data", "", "/xdg/data/slicerun"},
      {"relative/data", "", "/home/player/.local/share/slicerun"},  // relative XDG paths are invalid
      {"", "", "/home/player/.local/share/slicerun"},
      {std::nullopt, "", "/home/player/.local/share/slicerun"},
      {"/xdg/data", "/chosen/dir", "/chosen/dir"},
  };
  ScopedEnvironment home("HOME", "/home/player");
  for (const Case& c : cases) {
    ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
    engine::SetDataDirectory(c.override);
    EXPECT_EQ(engine::DataDirectory(), std::filesystem::path(c.expected)) << c.xdg.value_or("(unset)");
  }
  engine::SetDataDirectory({});
}

std::vector<nlohmann::json> ReadJsonLines(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  // A line that is not complete JSON makes parse throw and fails the calling test; a file that
  // cannot be opened gives an empty list.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

TEST(Analytics, DefaultSinkAppendsJsonLinesInTheDataDirectory) {
  TempFolder folder;
  engine::SetDataDirectory(folder / "data");  // created on the first report
  engine::Analytics::SetSink(nullptr);
  engine::Analytics::GameStarted("7");
  engine::Analytics::GameFinished("8", true, 0.0f);
  engine::Analytics::SetSink(nullptr);  // a new default sink appends to the same file
  engine::Analytics::GameFinished("level \"8\"", false, 12.5f);
  engine::Analytics::SetSink(nullptr);
  engine::SetDataDirectory({});

  const auto lines = ReadJsonLines(folder / "data" / "analytics.jsonl");
  // Three lines show that the second default sink kept the first one's two reports.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "game_started");
  EXPECT_EQ(lines[0]["level"], "7");
  EXPECT_FALSE(lines[0].contains("completed"));
  EXPECT_EQ(lines[1]["event"], "game_finished");
  EXPECT_EQ(lines[1]["level"], "8");
  EXPECT_EQ(lines[1]["completed"], true);
  EXPECT_EQ(lines[1]["score"], 0.0);
  EXPECT_EQ(lines[2]["level"], "level \"8\"");
  EXPECT_EQ(lines[2]["completed"], false);
  EXPECT_EQ(lines[2]["score"], 12.5);
  for (const auto& line : lines) EXPECT_TRUE(line["time"].is_string());
}

TEST(Analytics, UnwritableFileIsLoggedOnceAndNeverStopsTheGame) {
  TempFolder folder;
  std::ofstream(folder / "plain-file") << "not a folder";
  engine::SetDataDirectory(folder / "plain-file" / "data");
  engine::Analytics::SetSink(nullptr);
  engine::RecordingLog log;
  engine::Analytics::GameStarted("1");
  engine::Analytics::GameFinished("1", false, 0.0f);
  engine::Analytics::SetSink(nullptr);
  engine::SetDataDirectory({});
  // Both reports fail on the same sink, yet one line is logged.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("analytics.jsonl"), std::string::npos) << log.lines()[0];
}

TEST(Analytics, RecordingSinkKeepsReportsAndRestoresThePreviousSink) {
  engine::RecordingAnalytics outer;
  {
    engine::RecordingAnalytics inner;
    engine::Analytics::GameStarted("3");
    engine::Analytics::GameFinished("4", true, 2.5f);
    using Kind = engine::AnalyticsReport::Kind;
    const std::vector<engine::AnalyticsReport> expected = {{Kind::GameStarted, "3", false, 0.0f},
                                                           {Kind::GameFinished, "4", true, 2.5f}};
    EXPECT_EQ(inner.reports(), expected);
  }
  engine::Analytics::GameStarted("5");
  // The outer recorder has just the report made after inner was destroyed; the two sent during its
  // life went to inner alone.
  ASSERT_EQ(outer.reports().size(), 1u);
  EXPECT_EQ(outer.reports()[0].level, "5");
}

TEST(Vibration, RecordsDurationsAndRefusesNegativeOnes) {
  engine::Vibration::Vibrate(15);  // the silent default: nothing happens, nothing fails
  engine::RecordingVibration vibration;
  engine::RecordingLog log;
  engine::Vibration::Vibrate(15);
  engine::Vibration::Vibrate(0);
  engine::Vibration::Vibrate(-20);
  engine::Vibration::Vibrate(30);
  // The first 15 came before the recorder existed and is absent; zero counts as a valid duration,
  // while -20 is dropped with a log line.
  EXPECT_EQ(vibration.requests(), (std::vector<std::int64_t>{15, 0, 30}));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("-20"), std::string::npos);
}

}  // namespace
}  // namespace enginetest

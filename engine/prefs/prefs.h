#pragma once
// Stored settings for game code: integers under string keys that survive restarts.
//   int level = engine::Prefs::GetInt("CurrentLevel", 0);
//   engine::Prefs::SetInt("CurrentLevel", level);
// The functions use one process-wide PrefsStore, opened on first use in
// DataDirectory()/prefs.sqlite3 (so set the data directory first). Every write is on disk when
// the call returns. If the data directory cannot be used at all, one log line says so and the
// settings live in memory for the rest of the run; a failed read or write is logged, never thrown
// into game code (a read then gives the default).

#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "engine/prefs/prefs_store.h"

namespace engine {

class Prefs {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  // All the entries in one transaction: after a crash either all are stored or none is.
  static void SetInts(std::initializer_list<PrefsEntry> entries);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // The store behind the functions above (opened on first use).
  static PrefsStore& Store();
  // Switches to the store in `file` (tests point this at a temporary folder). Throws
  // std::runtime_error when that file cannot be opened.
  static void Open(const std::filesystem::path& file);
  // Switches to a fresh store that lives in memory only (tests that must not touch the disk).
  static void OpenInMemory();
  // Closes the store; the next access opens the default file again.
  static void Close();
  static std::filesystem::path DefaultFile();
};

}  // namespace engine

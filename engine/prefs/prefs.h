#pragma once
// Stored settings for game code: integers under string keys that survive restarts.
//   int level = engine::Prefs::GetInt("CurrentLevel", 0);
//   engine::Prefs::SetInt("CurrentLevel", level);
// The functions use one process-wide PrefsStore, opened on first use in
// DataDirectory()/prefs.sqlite3 (so set the data directory first). Every write is on disk when
// the call returns. If the store cannot be opened for writing (a read-only folder, no such
// folder), one log line says so and the settings live in memory for the rest of the run, starting
// from what the file holds when it can still be read. A failed read or write is logged, never
// thrown into game code (a read then gives the default); a write that did not reach the disk, also
// one kept in memory only, leaves its reason in SaveProblem.

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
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

  // Why the last write did not reach the disk, in a few words ("the disk is full"), or empty when
  // it did (or nothing was written yet). The game shows it; a headless run ends on it.
  static const std::string& SaveProblem();
  // Called with the new SaveProblem whenever it changes (one listener; empty removes it), inside
  // the write that changed it: a notice shown from here appears in the same frame.
  static void SetSaveProblemListener(std::function<void(const std::string& problem)> listener);

  // The store behind the functions above (opened on first use).
  static PrefsStore& Store();
  // Starts opening the default file's store on a thread of its own (opening SQLite and preparing
  // its statements takes milliseconds a program's start can spend on other work); the first use
  // waits for it, and what goes wrong is handled there as an open on first use handles it. Does
  // nothing while a store is open. Call once the data directory is settled. Open, OpenInMemory
  // and Close drop an open still under way (it is waited for, then closed).
  static void OpenAhead();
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

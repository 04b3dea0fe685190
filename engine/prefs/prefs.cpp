#include "engine/prefs/prefs.h"

#include <exception>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/background_launch.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/services/data_directory.h"

namespace engine {
namespace {
std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}
// The default file's store being opened ahead (OpenAhead), until the first use takes it.
std::future<std::unique_ptr<PrefsStore>>& OpeningAhead() {
  static std::future<std::unique_ptr<PrefsStore>> opening;
  return opening;
}
// An open ahead that another store replaces before its first use: waited for and closed. What
// went wrong in it does not matter any more (that file is not used), so it is not reported.
void DropOpeningAhead() {
  auto& opening = OpeningAhead();
  if (!opening.valid()) return;
  try {
    opening.get();
  } catch (const std::exception&) {
  }
}
// Set while the current store lives in memory in place of a file that cannot be written: why.
std::string& UnwritableReason() {
  static std::string reason;
  return reason;
}
std::string& LastSaveProblem() {
  static std::string problem;
  return problem;
}

std::function<void(const std::string&)>& SaveProblemListener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

void SetSaveProblem(const std::string& problem) {
  if (LastSaveProblem() == problem) return;
  LastSaveProblem() = problem;
  if (SaveProblemListener()) SaveProblemListener()(problem);
}

// After a write that returned: whether it reached the disk.
void Saved() { SetSaveProblem(UnwritableReason()); }
void NotSaved(const std::exception& error) {
  const auto* write = dynamic_cast<const PrefsWriteError*>(&error);
  SetSaveProblem(write ? write->reason() : std::string(error.what()));
}

void Reset(std::unique_ptr<PrefsStore> store) {
  DropOpeningAhead();
  Current() = std::move(store);
  UnwritableReason().clear();
  SetSaveProblem("");
}
}  // namespace

std::filesystem::path Prefs::DefaultFile() { return DataDirectory() / "prefs.sqlite3"; }

PrefsStore& Prefs::Store() {
  auto& store = Current();
  if (!store) {
    // The game must run even where nothing can be saved; it says so once and keeps the settings
    // for this run.
    const std::filesystem::path file = DefaultFile();
    try {
      auto& opening = OpeningAhead();
      store = opening.valid() ? opening.get() : std::make_unique<PrefsStore>(file);
    } catch (const std::exception& error) {
      store = PrefsStore::InMemory();
      const auto* write = dynamic_cast<const PrefsWriteError*>(&error);
      UnwritableReason() = write ? write->reason() : "the save file " + file.string() + " cannot be written";
      // The progress in a file that cannot be written (a read-only folder) is still the player's.
      std::string read;
      try {
        const auto entries = PrefsStore::ReadOnlyEntries(file);
        for (const auto& [key, value] : entries) store->SetInt(key, value);
        if (!entries.empty()) read = "; its " + std::to_string(entries.size()) + " stored values are read, and";
      } catch (const std::exception& readError) {
        read = std::string("; it cannot be read either (") + readError.what() + "), and";
      }
      Log(std::string(error.what()) + (read.empty() ? ";" : read) + " settings are kept in memory for this run only");
    }
  }
  return *store;
}

void Prefs::OpenAhead() {
  if (Current() || OpeningAhead().valid()) return;
  OpeningAhead() = std::async(kBackgroundLaunch, [file = DefaultFile()] { return std::make_unique<PrefsStore>(file); });
}

void Prefs::Open(const std::filesystem::path& file) { Reset(std::make_unique<PrefsStore>(file)); }

void Prefs::OpenInMemory() { Reset(PrefsStore::InMemory()); }

void Prefs::Close() { Reset(nullptr); }

const std::string& Prefs::SaveProblem() { return LastSaveProblem(); }

void Prefs::SetSaveProblemListener(std::function<void(const std::string& problem)> listener) {
  SaveProblemListener() = std::move(listener);
}

int Prefs::GetInt(std::string_view key, int defaultValue) {
  try {
    return Store().GetInt(key, defaultValue);
  } catch (const std::exception& error) {
    Log(std::string(error.what()) + "; using the default " + std::to_string(defaultValue));
    return defaultValue;
  }
}

void Prefs::SetInt(std::string_view key, int value) {
  try {
    Store().SetInt(key, value);
    Saved();
  } catch (const std::exception& error) {
    NotSaved(error);
    Log(std::string(error.what()) + "; the value is not saved");
  }
}

void Prefs::SetInts(std::initializer_list<PrefsEntry> entries) {
  try {
    Store().SetInts(entries);
    Saved();
  } catch (const std::exception& error) {
    NotSaved(error);
    Log(std::string(error.what()) + "; none of the values is saved");
  }
}

bool Prefs::HasKey(std::string_view key) {
  try {
    return Store().HasKey(key);
  } catch (const std::exception& error) {
    Log(error.what());
    return false;
  }
}

void Prefs::DeleteKey(std::string_view key) {
  try {
    Store().DeleteKey(key);
    Saved();
  } catch (const std::exception& error) {
    NotSaved(error);
    Log(error.what());
  }
}

void Prefs::DeleteAll() {
  try {
    Store().DeleteAll();
    Saved();
  } catch (const std::exception& error) {
    NotSaved(error);
    Log(error.what());
  }
}

}  // namespace engine

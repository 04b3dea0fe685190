#include "engine/prefs/prefs.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/services/data_directory.h"

namespace engine {
namespace {
std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}
}  // namespace

std::filesystem::path Prefs::DefaultFile() { return DataDirectory() / "prefs.sqlite3"; }

PrefsStore& Prefs::Store() {
  auto& store = Current();
  if (!store) {
    // The game must run even where nothing can be saved; it says so once and keeps the settings
    // for this run.
    try {
      store = std::make_unique<PrefsStore>(DefaultFile());
    } catch (const std::exception& error) {
      Log(std::string(error.what()) + "; settings are kept in memory for this run only");
      store = PrefsStore::InMemory();
    }
  }
  return *store;
}

void Prefs::Open(const std::filesystem::path& file) {
  auto opened = std::make_unique<PrefsStore>(file);
  Current() = std::move(opened);
}

void Prefs::OpenInMemory() { Current() = PrefsStore::InMemory(); }

void Prefs::Close() { Current().reset(); }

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
  } catch (const std::exception& error) {
    Log(std::string(error.what()) + "; the value is not saved");
  }
}

void Prefs::SetInts(std::initializer_list<PrefsEntry> entries) {
  try {
    Store().SetInts(entries);
  } catch (const std::exception& error) {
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
  } catch (const std::exception& error) {
    Log(error.what());
  }
}

void Prefs::DeleteAll() {
  try {
    Store().DeleteAll();
  } catch (const std::exception& error) {
    Log(error.what());
  }
}

}  // namespace engine

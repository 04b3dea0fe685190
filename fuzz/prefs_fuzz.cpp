// The save-data store on damaged database files. An input is either a whole file of its own, or
// damage done to a real store (bytes changed at chosen places, the file cut short), optionally
// with a write-ahead log beside it. Opening must set a damaged file aside or refuse it with a
// std::runtime_error; reads and writes of an opened store may fail the same way. Nothing may
// crash, and the store must keep returning what it was last given.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "fuzz/fuzz_files.h"

namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A real store of a few pages, made once.
const std::string& Template() {
  static const std::string bytes = [] {
    const std::filesystem::path file = fuzz::Folder() / "template.sqlite3";
    {
      engine::PrefsStore store(file);
      for (int i = 0; i < 150; ++i) store.SetInt("key number " + std::to_string(i), i * 7919);
      store.SetInts({{"CurrentLevel", 12}, {"TotalScore", 340}});
    }
    return ReadAll(file);
  }();
  return bytes;
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::SetLogSink([](std::string_view) {});
  Template();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::filesystem::path folder = fuzz::Folder() / "store";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "prefs.sqlite3";

  const bool withLog = input.ConsumeBool();
  std::string log = withLog ? input.ConsumeRandomLengthString(8192) : std::string();
  std::string bytes;
  if (input.ConsumeBool()) {
    bytes = input.ConsumeRandomLengthString(1 << 16);
  } else {
    bytes = Template();
    if (input.ConsumeBool()) bytes.resize(input.ConsumeIntegralInRange<std::size_t>(0, bytes.size()));
    while (input.remaining_bytes() >= 3 && !bytes.empty()) {
      const auto at = input.ConsumeIntegralInRange<std::size_t>(0, bytes.size() - 1);
      bytes[at] = static_cast<char>(input.ConsumeIntegral<std::uint8_t>());
    }
  }
  Write(file, bytes);
  if (withLog) Write(folder / "prefs.sqlite3-wal", log);

  try {
    engine::PrefsStore store(file);
    (void)store.GetInt("CurrentLevel");
    (void)store.GetInt("key number 40", -1);
    (void)store.HasKey("TotalScore");
    store.SetInt("CurrentLevel", 13);
    store.SetInts({{"TotalScore", 400}, {"key number 3", -3}});
    store.DeleteKey("key number 149");
    // What was just written reads back.
    if (store.GetInt("CurrentLevel") != 13 || store.GetInt("TotalScore") != 400 || store.HasKey("key number 149"))
      std::abort();
  } catch (const std::runtime_error&) {
  }
  return 0;
}

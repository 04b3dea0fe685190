// The lock that keeps a second copy of the game off a data folder. flock locks belong to an open
// file, so two locks in one process conflict just as two processes do.

#include <fstream>
#include <optional>

#include <gtest/gtest.h>

#include "engine/services/data_directory_lock.h"
#include "tests/engine/prefs/temp_folder.h"

namespace enginetest {
namespace {

using engine::DataDirectoryLock;

TEST(DataDirectoryLock, OneHolderAtATimeAndFreeAgainWhenItEnds) {
  TempFolder temp;
  const auto folder = temp / "not yet made" / "slicerun";
  std::optional<DataDirectoryLock> first(std::in_place, folder);
  EXPECT_EQ(first->file(), folder / "slicerun.lock");
  try {
    DataDirectoryLock second(folder);
    ADD_FAILURE() << "a second lock on the same folder was granted";
  } catch (const engine::DataDirectoryInUse& refused) {
    EXPECT_NE(std::string(refused.what()).find(folder.string()), std::string::npos) << refused.what();
  }
  DataDirectoryLock elsewhere(temp / "other");  // other folders are not affected
  first.reset();
  EXPECT_NO_THROW(DataDirectoryLock again(folder));
}

TEST(DataDirectoryLock, AFolderThatCannotBeMadeIsAnErrorNamingIt) {
  TempFolder temp;
  std::ofstream(temp / "plain-file") << "not a folder";
  const auto folder = temp / "plain-file" / "slicerun";
  try {
    DataDirectoryLock lock(folder);
    ADD_FAILURE() << "locked a folder inside a file";
  } catch (const engine::DataDirectoryInUse&) {
    ADD_FAILURE() << "reported as in use";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find(folder.string()), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace enginetest

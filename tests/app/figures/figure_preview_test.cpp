// The preview draws each figure prefab into its two pictures, and names the prefab it cannot draw.
#include "app/figures/figure_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"

namespace {

// Draws figure prefabs into a temporary folder and checks the returned paths, the size of the
// files and the error for a prefab that cannot be drawn; a second test checks how prefabs are
// found in a content folder. The expected list fixes the order too: prefab by prefab as given, the
// play view before the close one. The folder is cleared first, so no picture of an earlier run can
// pass for a new one.
TEST(FigurePreviewTest, DrawsAPlayViewAndACloseViewOfEachPrefabAndNamesOneItCannotDraw) {
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "slicerun_figure_preview_test";
  std::filesystem::remove_all(out);
  const figures::FigurePreview preview(90, 160);
  const std::vector<std::string> written = preview.Render({"prefabs/characters/robot.json", "prefabs/characters/cat.json"}, out.string());
  const std::vector<std::string> expected = {(out / "robot_play.png").string(), (out / "robot_close.png").string(),
                                             (out / "cat_play.png").string(), (out / "cat_close.png").string()};
  EXPECT_EQ(written, expected);
  for (const std::string& file : expected) EXPECT_GT(std::filesystem::file_size(file), 1000u) << file;

  // The level setter is a prefab with no mesh renderer at all.
  try {
    preview.Render({"prefabs/level_setter.json"}, out.string());
    // Reached only if Render returns; an exception of another type leaves the try block and fails
    // the test as well.
    ADD_FAILURE() << "a prefab without a mesh renderer was drawn";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("prefabs/level_setter.json"), std::string::npos) << error.what();
  }
  std::filesystem::remove_all(out);
}

TEST(FigurePreviewTest, ListsTheFigurePrefabsOfAContentFolder) {
  const std::vector<std::string> prefabs = figures::FigurePreview::CharacterPrefabs(engine::Assets::ContentDirectory());
  EXPECT_NE(std::find(prefabs.begin(), prefabs.end(), "prefabs/characters/giraffe.json"), prefabs.end());
  EXPECT_TRUE(std::is_sorted(prefabs.begin(), prefabs.end()));
  // A folder that does not exist is an error, not an empty list.
  EXPECT_THROW(figures::FigurePreview::CharacterPrefabs("/no/such/folder"), std::runtime_error);
}

}  // namespace

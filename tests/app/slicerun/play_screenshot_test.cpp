// The play scene as the player sees it mid-level, drawn offscreen by the real program: the bot
// plays level 1 with --screenshots and the half-built moment's picture is checked by counting
// colours in regions of the 540 x 960 frame (not against a stored image, so lighting or layout
// changes that keep the scene readable do not fail it).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <stb_image.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  // Pixels in [x0, x1) x [y0, y1) (top-left origin) whose colour `matches`.
  int Count(const std::function<bool(int, int, int)>& matches, int x0, int x1, int y0, int y1) const {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        if (matches(p[0], p[1], p[2])) ++count;
      }
    return count;
  }
};

Picture Load(const fs::path& path) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 3);
  if (!data) return picture;
  picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 3);
  stbi_image_free(data);
  return picture;
}

class PlayScreenshot : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("slicerun-play-screenshot-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const std::string command = std::string("'") + SLICERUN_BINARY + "' --headless --autoplay --levels 1 --seed 1 --fixed-dt 0.05 --data-dir '" +
                                (folder_ / "data").string() + "' --screenshots '" + (folder_ / "shots").string() + "' >/dev/null 2>'" +
                                (folder_ / "stderr.txt").string() + "'";
    const int raw = std::system(command.c_str());
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    midLevel_ = Load(folder_ / "shots" / "level01-2-mid-level.png");
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static fs::path folder_;
  static int status_;
  static Picture midLevel_;
};

fs::path PlayScreenshot::folder_;
int PlayScreenshot::status_ = -1;
Picture PlayScreenshot::midLevel_;

bool LightGrey(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool Purple(int r, int g, int b) { return b > r + 50 && b > g + 80 && r > 60; }  // the runner's shirt
bool Red(int r, int g, int b) { return r > 170 && g < 70 && b < 70; }            // the robot's parts
bool CoolWhite(int r, int g, int b) { return r > 180 && g > 180 && b >= r + 5; }  // the robot's body
bool BarFill(int r, int g, int b) { return g > 180 && r < 120 && b < 130; }
bool BarEmpty(int r, int g, int b) { return g > 100 && g < 160 && r < 110 && b < 120; }

TEST_F(PlayScreenshot, MidLevelShowsTrackRunnerFigureAndHalfFullProgressBar) {
  ASSERT_EQ(status_, 0) << "the bot's level did not end well";
  ASSERT_EQ(midLevel_.width, 540);
  ASSERT_EQ(midLevel_.height, 960);
  const Picture& shot = midLevel_;
  const int below = 150;  // under the HUD's top row and the far end of the track

  // The track fills the bottom middle, in front of the runner.
  EXPECT_GT(shot.Count(LightGrey, 150, 390, 780, 880), 240 * 100 * 6 / 10) << "track";
  // The runner stands in the lower middle of the frame.
  EXPECT_GT(shot.Count(Purple, 0, 540, 400, 700), 500) << "runner";
  // Half the model is built: the robot shows above its pole (red parts and its light body).
  EXPECT_GT(shot.Count(Red, 0, 540, below, 960), 200) << "figure's red parts";
  EXPECT_GT(shot.Count(CoolWhite, 0, 540, below, 960), 800) << "figure's body";
  // The HUD's progress bar under the level title, between a third and four fifths full.
  const int barRow = 91, barLeft = 132, barRight = 408, barWidth = barRight - barLeft;
  const int filled = shot.Count(BarFill, barLeft, barRight, barRow, barRow + 1);
  const int empty = shot.Count(BarEmpty, barLeft, barRight, barRow, barRow + 1);
  EXPECT_GT(filled, barWidth / 3) << "progress bar fill";
  EXPECT_LT(filled, barWidth * 4 / 5) << "progress bar fill";
  EXPECT_GT(empty, barWidth / 5) << "progress bar's empty part";
}

}  // namespace

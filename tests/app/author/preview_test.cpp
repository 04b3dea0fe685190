// slicerun-author preview: a tiny level drawn offscreen in each view, read back as pixels (the
// track framed in the middle of the plan, the sky above the track from the start), and the runs
// that must stop with one message and leave the picture file alone.
#include <gtest/gtest.h>

#ifdef SLICERUN_AUTHOR_BINARY

#include <functional>
#include <string>
#include <vector>

#include <stb_image.h>

#include "author_tool_fixture.h"

namespace {

using authortest::ToolRun;

// Two items near the track's edges at its start, a zone marker far along: the middle of the
// plan shows nothing but track.
const char* kTinyLevel = R"({
  "name": "Tiny",
  "children": [
    {"name": "Build", "tag": "CollectableBuild", "position": [2, 0.4, 6],
     "components": [{"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "meshes/cube.gltf"}}},
                    {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "materials/CollectableMats/CollectableBuildMat.json"}]}}]},
    {"name": "Destroy", "tag": "CollectableDestroy", "position": [-2, 0.4, 12],
     "components": [{"type": "MeshFilter", "fields": {"sharedMesh": {"asset": "meshes/cube.gltf"}}},
                    {"type": "MeshRenderer", "fields": {"sharedMaterials": [{"asset": "materials/CollectableMats/CollectableDestroyMat.json"}]}}]},
    {"name": "MultiplierStart", "position": [0, 0, 100]}
  ]
})";

// Drawing with Mesa leaks at exit in code LeakSanitizer cannot name: the tool's drawing runs
// keep leak checks off in sanitizer builds (no effect otherwise).
const char* kDrawing = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0";

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

Picture LoadPng(const std::string& bytes) {
  Picture picture;
  int channels = 0;
  unsigned char* data = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                                              &picture.width, &picture.height, &channels, 3);
  if (!data) return picture;
  picture.rgb.assign(data, data + static_cast<std::size_t>(picture.width) * picture.height * 3);
  stbi_image_free(data);
  return picture;
}

using PixelTest = std::function<bool(int r, int g, int b)>;
// The track's light, slightly warm grey; the ground's green; the sky's blue.
const PixelTest kTrack = [](int r, int g, int b) {
  return std::max({r, g, b}) - std::min({r, g, b}) <= 30 && r >= b && (r + g + b) / 3 >= 150;
};
const PixelTest kGrass = [](int r, int g, int b) { return g > r + 30 && g > b + 20; };
const PixelTest kSky = [](int r, int g, int b) { return b > r + 10 && b >= g; };

// Share of the pixels of a region (fractions of a view, from its top-left) that pass `test`;
// `left` is the view's first column in the picture.
double Share(const Picture& picture, int left, int width, double x0, double y0, double x1, double y1, const PixelTest& test) {
  int passed = 0, total = 0;
  for (int y = static_cast<int>(y0 * picture.height); y < static_cast<int>(y1 * picture.height); ++y)
    for (int x = left + static_cast<int>(x0 * width); x < left + static_cast<int>(x1 * width); ++x) {
      const unsigned char* p = picture.At(x, y);
      passed += test(p[0], p[1], p[2]) ? 1 : 0;
      ++total;
    }
  return total ? static_cast<double>(passed) / total : 0.0;
}

class AuthorPreview : public authortest::ToolFixture {
 protected:
  void ExpectPlan(const Picture& picture, int left, int width, const std::string& what) const {
    EXPECT_GT(Share(picture, left, width, 0.485, 0.4, 0.515, 0.6, kTrack), 0.8) << what << ": the track is not in the middle of the plan";
    EXPECT_GT(Share(picture, left, width, 0.0, 0.4, 0.15, 0.6, kGrass), 0.8) << what << ": the plan's sides are not the ground";
  }
  void ExpectStartView(const Picture& picture, int left, int width, const std::string& what) const {
    EXPECT_GT(Share(picture, left, width, 0.35, 0.75, 0.65, 0.9, kTrack), 0.8) << what << ": no track ahead of the camera";
    EXPECT_GT(Share(picture, left, width, 0.0, 0.0, 1.0, 0.04, kSky), 0.8) << what << ": no sky above the track";
  }
};

TEST_F(AuthorPreview, DrawsEachViewAtTheAskedSizeWithTheTrackWhereItBelongs) {
  struct Case {
    const char* view;
    const char* size;
    int width, height;  // of the written picture
    bool plan, start;   // plan on the left, start view on the right (or alone)
  } cases[] = {{"top", "360x640", 360, 640, true, false},
               {"start", "180x320", 180, 320, false, true},
               {"both", "360x640", 720, 640, true, true}};
  const std::string level = Write("tiny.json", kTinyLevel);
  for (const Case& c : cases) {
    const std::string out = Path(std::string(c.view) + ".png");
    const ToolRun run = Author("preview '" + level + "' --out '" + out + "' --view " + c.view + " --size " + c.size, kDrawing);
    ASSERT_EQ(run.status, 0) << c.view << ": " << run.err;
    EXPECT_EQ(run.err, "") << c.view;
    const Picture picture = LoadPng(Read(out));
    ASSERT_EQ(picture.width, c.width) << c.view;
    ASSERT_EQ(picture.height, c.height) << c.view;
    const int view = c.plan && c.start ? c.width / 2 : c.width;
    if (c.plan) ExpectPlan(picture, 0, view, c.view);
    if (c.start) ExpectStartView(picture, c.plan ? view : 0, view, c.view);
  }
  EXPECT_EQ(Files(), (std::vector<std::string>{"both.png", "start.png", "tiny.json", "top.png"}));  // no temporary file left
}

TEST_F(AuthorPreview, WithoutOpenGLItSaysSoAndLeavesThePictureAlone) {
  const std::string level = Write("tiny.json", kTinyLevel);
  const std::string out = Write("old.png", "the picture of an earlier run");
  const ToolRun run = Author("preview '" + level + "' --out '" + out + "'", std::string(kDrawing) + " SDL_VIDEODRIVER=none-such");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("slicerun-author: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("OpenGL"), std::string::npos) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(Read(out), "the picture of an earlier run");
  EXPECT_EQ(Files(), (std::vector<std::string>{"old.png", "tiny.json"}));
}

TEST_F(AuthorPreview, RequestsThatCannotBeDrawnAreOneErrorNamingTheFault) {
  const std::string level = Write("tiny.json", kTinyLevel);
  const std::string damaged = Write("damaged.json", R"({"name": "Level", "children": [{"name": "Row", "position": [0, 0]}]})");
  const std::string out = Path("out.png");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"preview '" + level + "' --out '" + out + "' --view side", "--view"},
      {"preview '" + level + "' --out '" + out + "' --size 10x10", "--size"},
      {"preview '" + level + "' --out '" + out + "' --size 360", "--size"},
      {"preview '" + level + "' --out '" + out + "' --size 99999x640", "--size"},
      {"preview '" + level + "' --out '" + Path("out.jpg") + "'", ".png"},
      {"preview '" + level + "' --out '" + Path("missing/out.png") + "'", "missing"},
      {"preview '" + level + "'", "--out"},
      {"preview '" + Path("absent.json") + "' --out '" + out + "'", "absent.json"},
      {"preview '" + damaged + "' --out '" + out + "'", "Level/Row"},
  };
  for (const auto& [args, mention] : cases) {
    const ToolRun run = Author(args, kDrawing);
    EXPECT_EQ(run.status, 2) << args;
    EXPECT_EQ(run.err.rfind("slicerun-author: ", 0), 0u) << args << ": " << run.err;
    EXPECT_NE(run.err.find(mention), std::string::npos) << args << ": " << run.err << " does not mention " << mention;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
    EXPECT_EQ(run.out, "") << args << ": nothing of the play scene may wake and speak";
    EXPECT_EQ(Files(), (std::vector<std::string>{"damaged.json", "tiny.json"})) << args;
  }
}

TEST_F(AuthorPreview, ALevelWithoutItsZoneMarkerIsDrawnWithANote) {
  const std::string level = Write("bare.json", R"({"name": "Bare", "children": [{"name": "Sign", "position": [0, 0, 20]}]})");
  const ToolRun run = Author("preview '" + level + "' --out '" + Path("bare.png") + "' --view top --size 90x160", kDrawing);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("note: the level has no active \"MultiplierStart\" marker"), std::string::npos) << run.out;
  EXPECT_EQ(LoadPng(Read(Path("bare.png"))).width, 90);
}

}  // namespace

#endif

// Renders small scenes offscreen through the GL backend and checks pixel statistics in regions.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <GL/gl.h>
#include <stb_image.h>

#include "engine/core/log.h"
#include "engine/render/shader.h"
#include "tests/engine/render/offscreen_scene.h"

namespace {
using namespace render_test;

bool IsReddish(const glm::vec3& c) { return c.r > 0.25f && c.r > c.g * 2.0f && c.r > c.b * 2.0f; }

TEST_F(OffscreenScene, LitCubeOnAPlaneShowsSkyLitFacesAndAShadow) {
  AddGroundCameraAndSun();
  AddMeshObject(*world, "Cube", engine::CreateCubeMesh(glm::vec3(1.5f)), Lit(glm::vec4(0.9f, 0.15f, 0.1f, 1)),
                glm::vec3(0.0f, 0.75f, 0.0f));
  const auto path = (std::filesystem::temp_directory_path() / "slicerun_render_test" / "cube.png").string();
  std::filesystem::remove(path);
  render->RequestScreenshot(path);
  world->Frame();
  const Frame frame = ReadFrame(*render);
  ASSERT_EQ(frame.size, glm::ivec2(270, 480));
  EXPECT_EQ(render->drawnRendererCount(), 2);

  // Sky at the top: the gradient's blue.
  const glm::vec3 sky = frame.MeanAround({135, 470}, 6);
  EXPECT_GT(sky.b, sky.r + 0.1f) << "sky " << sky.r << " " << sky.g << " " << sky.b;

  // The cube's faces are red; the top (facing the sun) is brighter than the front (facing away).
  const glm::vec3 top = frame.MeanAround(Screen({0.0f, 1.5f, 0.0f}), 3);
  const glm::vec3 front = frame.MeanAround(Screen({0.0f, 0.75f, -0.75f}), 3);
  EXPECT_TRUE(IsReddish(top)) << top.r << " " << top.g << " " << top.b;
  EXPECT_TRUE(IsReddish(front)) << front.r << " " << front.g << " " << front.b;
  EXPECT_GT(top.r, front.r + 0.1f);

  // The ground beyond the cube along the light is in its shadow; the ground on the other side of
  // the cube is lit.
  const glm::vec3 along = sun->transform().forward();
  const glm::vec3 horizontal = glm::normalize(glm::vec3(along.x, 0.0f, along.z));
  const glm::vec3 shadowed = frame.MeanAround(Screen(horizontal * 1.6f), 3);
  const glm::vec3 lit = frame.MeanAround(Screen(-horizontal * 1.6f), 3);
  EXPECT_LT(Brightness(shadowed), Brightness(lit) * 0.7f)
      << "shadowed " << Brightness(shadowed) << " lit " << Brightness(lit);

  // The screenshot holds the same picture, top row first.
  ASSERT_EQ(render->screenshotsWritten(), std::vector<std::string>{path});
  int width = 0, height = 0, channels = 0;
  unsigned char* image = stbi_load(path.c_str(), &width, &height, &channels, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(width, 270);
  EXPECT_EQ(height, 480);
  const glm::vec2 cubeTop = Screen({0.0f, 1.5f, 0.0f});
  const std::size_t i = (static_cast<std::size_t>(height - 1 - static_cast<int>(cubeTop.y)) * width +
                         static_cast<int>(cubeTop.x)) * 4;
  EXPECT_TRUE(IsReddish(glm::vec3(image[i], image[i + 1], image[i + 2]) / 255.0f));
  stbi_image_free(image);
}

// A tall box drawn with the clip shader: fragments below the plane are hidden, those above stay.
TEST_F(OffscreenScene, ClipShaderHidesTheFigureBelowThePlane) {
  AddGroundCameraAndSun();
  auto material = Lit(glm::vec4(0.9f, 0.15f, 0.1f, 1), "clip");
  AddMeshObject(*world, "Figure", engine::CreateCubeMesh(glm::vec3(1.0f, 3.0f, 1.0f)), material,
                glm::vec3(0.0f, 1.5f, 0.0f));
  const float planeHeight = 1.5f;
  const int planeRow = static_cast<int>(Screen({0.0f, planeHeight, -0.5f}).y);

  world->Frame();  // no plane set: nothing is hidden
  const Frame whole = ReadFrame(*render);
  material->SetVector("_Plane", glm::vec4(0.0f, 1.0f, 0.0f, -planeHeight));
  material->SetFloat("_CheckBelowHeight", planeHeight + 0.01f);
  world->Frame();
  const Frame clipped = ReadFrame(*render);

  const int margin = 4;  // rows next to the plane's edge, where the top face's rim may show
  const int belowWhole = whole.CountInRows(0, planeRow - margin, IsReddish);
  const int belowClipped = clipped.CountInRows(0, planeRow - margin, IsReddish);
  const int aboveWhole = whole.CountInRows(planeRow + margin, whole.size.y, IsReddish);
  const int aboveClipped = clipped.CountInRows(planeRow + margin, clipped.size.y, IsReddish);
  EXPECT_GT(belowWhole, 500);
  EXPECT_LT(belowClipped, belowWhole / 20) << "below the plane: " << belowClipped << " of " << belowWhole;
  EXPECT_GT(aboveWhole, 500);
  EXPECT_NEAR(aboveClipped, aboveWhole, aboveWhole / 20);

  // Only fragments lower than _CheckBelowHeight are ever hidden.
  material->SetFloat("_CheckBelowHeight", 0.5f);
  world->Frame();
  const Frame partly = ReadFrame(*render);
  const int belowPartly = partly.CountInRows(0, planeRow - margin, IsReddish);
  EXPECT_GT(belowPartly, belowClipped + 100);
  EXPECT_LT(belowPartly, belowWhole);
}

// The portion shader draws only the band within halfDist of origin's height.
TEST_F(OffscreenScene, PortionShaderDrawsOnlyTheBandAroundOrigin) {
  AddGroundCameraAndSun();
  auto material = Lit(glm::vec4(0.9f, 0.15f, 0.1f, 1), "portion");
  material->SetVector("origin", glm::vec4(0.0f, 1.5f, 0.0f, 0.0f));
  material->SetFloat("halfDist", 0.25f);
  AddMeshObject(*world, "Flash", engine::CreateCubeMesh(glm::vec3(1.0f, 3.0f, 1.0f)), material,
                glm::vec3(0.0f, 1.5f, 0.0f));
  world->Frame();
  const Frame frame = ReadFrame(*render);
  // Seen on the front face (z = -0.5): the band spans heights 1.25 to 1.75.
  const int bandLow = static_cast<int>(Screen({0.0f, 1.25f, -0.5f}).y);
  const int bandHigh = static_cast<int>(Screen({0.0f, 1.75f, -0.5f}).y);
  const auto colourful = [](const glm::vec3& c) { return c.r > c.b + 0.25f; };
  EXPECT_GT(frame.CountInRows(bandLow + 2, bandHigh - 2, colourful), 200);
  EXPECT_EQ(frame.CountInRows(0, bandLow - 12, colourful), 0);
}

// The UI draws in an overlay: what it draws is in the screenshot of the same frame.
TEST_F(OffscreenScene, OverlaysDrawBeforeTheScreenshotAndEveryNthFrameIsWritten) {
  AddGroundCameraAndSun();
  render->AddOverlay([] {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 20, 20);
    glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
  const auto folder = std::filesystem::temp_directory_path() / "slicerun_render_frames";
  std::filesystem::remove_all(folder);
  render->SetScreenshotEveryFrame(folder.string(), 2);
  world->Frames(5);
  EXPECT_EQ(render->screenshotsWritten(),
            (std::vector<std::string>{(folder / "frame_000002.png").string(), (folder / "frame_000004.png").string()}));
  int width = 0, height = 0, channels = 0;
  unsigned char* image = stbi_load((folder / "frame_000004.png").c_str(), &width, &height, &channels, 4);
  ASSERT_NE(image, nullptr);
  const std::size_t bottomLeft = (static_cast<std::size_t>(height - 5) * width + 5) * 4;
  EXPECT_EQ(glm::ivec3(image[bottomLeft], image[bottomLeft + 1], image[bottomLeft + 2]), glm::ivec3(255, 0, 255));
  stbi_image_free(image);
}

TEST(HeadlessScreenshots, AreRefusedWithOneLogLine) {
  RegisterOnce();
  engine::RecordingLog log;
  engine::World world;
  auto& render = world.GetSystem<engine::RenderSystem>();
  render.RequestScreenshot((std::filesystem::temp_directory_path() / "slicerun_never.png").string());
  render.SetScreenshotEveryFrame(std::filesystem::temp_directory_path().string(), 1);
  world.Frames(3);
  EXPECT_TRUE(render.screenshotsWritten().empty());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Screenshots need a window"));
}

std::string FileBytes(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string bytes;
  if (!file) return bytes;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// For a window nobody sees only the kept frames are drawn, and their pictures (written in the
// background, all there once the run is finished) are those of a window that draws every frame.
TEST_F(OffscreenScene, AWindowNobodySeesDrawsOnlyItsPicturesAndTheyAreTheSame) {
  AddGroundCameraAndSun();
  engine::GameObject* cube = AddMeshObject(*world, "Cube", engine::CreateCubeMesh(glm::vec3(1.0f)),
                                           Lit(glm::vec4(0.9f, 0.15f, 0.1f, 1)), glm::vec3(0.0f, 0.5f, 0.0f));
  const auto folder = std::filesystem::temp_directory_path() / "slicerun_render_kept";
  std::filesystem::remove_all(folder);
  auto play = [&](const std::string& name) {
    cube->transform().SetPosition(glm::vec3(0.0f, 0.5f, 0.0f));
    for (int frame = 0; frame < 12; ++frame) {
      cube->transform().SetPosition(cube->transform().position() + glm::vec3(0.05f, 0.0f, 0.0f));
      if (frame == 4 || frame == 9) render->RequestScreenshot((folder / (name + std::to_string(frame) + ".png")).string());
      world->Frame();
    }
    render->FinishScreenshots();
  };
  play("every-frame-");
  const long long drawnBefore = render->framesDrawn();
  render->SetDrawOnlyPictures(true);
  play("kept-only-");
  EXPECT_EQ(render->framesDrawn() - drawnBefore, 2) << "only the two kept frames are drawn";
  ASSERT_EQ(render->screenshotsWritten().size(), 4u);
  for (const char* frame : {"4", "9"}) {
    const std::string kept = FileBytes(folder / ("kept-only-" + std::string(frame) + ".png"));
    EXPECT_FALSE(kept.empty()) << frame;
    EXPECT_EQ(kept, FileBytes(folder / ("every-frame-" + std::string(frame) + ".png"))) << "frame " << frame;
  }
}

// Making shaders ready draws a few pixels with each before the frame: the frame that follows, and
// its picture, must be exactly what it is without (state left behind, or pixels not drawn over,
// would show). The transparent pass is in it too.
TEST_F(OffscreenScene, PreparedShadersLeaveTheNextFrameAsItWouldBe) {
  AddGroundCameraAndSun();
  AddMeshObject(*world, "Cube", engine::CreateCubeMesh(glm::vec3(1.0f)), Lit(glm::vec4(0.9f, 0.15f, 0.1f, 1)),
                glm::vec3(0.0f, 0.5f, 0.0f));
  auto glass = Lit(glm::vec4(0.1f, 0.3f, 0.9f, 0.5f), "unlit");
  AddMeshObject(*world, "Glass", engine::CreateCubeMesh(glm::vec3(0.8f)), glass, glm::vec3(1.2f, 0.4f, -0.5f));
  world->Frame();
  const Frame plain = ReadFrame(*render);

  render->PrepareShaders({{engine::Shader::Find("clip"), true, true},
                          {engine::Shader::Find("portion"), false, true},
                          {engine::Shader::Find("lava"), true, false},
                          {engine::Shader::Find("standard"), true, true},
                          {engine::Shader::Find("clip"), false, true}});
  for (int frame = 0; frame < 4; ++frame) {
    world->Frame();
    const Frame prepared = ReadFrame(*render);
    ASSERT_EQ(prepared.size, plain.size);
    EXPECT_EQ(prepared.pixels, plain.pixels) << "frame " << frame << " after a shader was made ready";
  }
}

// A window that opens on frames without a camera (a splash of UI alone) makes the sky's program
// and the shadow map only when it prepares a scene's shaders or first draws with them: the lit
// frame that follows must be exactly what a renderer that drew it from the start gives.
TEST_F(OffscreenScene, ALitSceneAfterCameralessFramesLooksAsDrawnFromTheStart) {
  render->PrepareShaders({{engine::Shader::Find("standard"), true, false}});
  for (int frame = 0; frame < 3; ++frame) world->Frame();  // clears only, and the preparation
  AddGroundCameraAndSun();
  AddMeshObject(*world, "Cube", engine::CreateCubeMesh(glm::vec3(1.0f)), Lit(glm::vec4(0.9f, 0.15f, 0.1f, 1)),
                glm::vec3(0.0f, 0.5f, 0.0f));
  world->Frame();
  const Frame afterSplash = ReadFrame(*render);

  render->UseWindow(window.get());  // a new renderer, which makes them in its first frame
  world->Frame();
  const Frame fromTheStart = ReadFrame(*render);
  ASSERT_EQ(afterSplash.size, fromTheStart.size);
  EXPECT_EQ(afterSplash.pixels, fromTheStart.pixels);
}

}  // namespace

namespace render_test {
namespace {

// Animated materials follow the world's time: a plate drawn with each of them changes over a
// third of a second.
TEST_F(OffscreenScene, AnimatedShadersMoveWithTheWorldsTime) {
  struct Case {
    const char* shader;
    glm::vec4 colour;
  };
  const Case cases[] = {{"lava", {1.0f, 0.42f, 0.06f, 1.0f}}, {"glow_zone", {0.1f, 0.85f, 0.35f, 0.6f}}};
  AddGroundCameraAndSun();
  engine::GameObject* plate = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shader);
    if (plate) world->Destroy(plate);
    auto material = Lit(c.colour, c.shader);
    material->SetFloat("_FlowSpeed", 0.5f);
    material->SetFloat("_ArrowSpeed", 1.6f);
    plate = AddMeshObject(*world, "Plate", engine::CreateCubeMesh(glm::vec3(1.0f)), material, glm::vec3(0.0f, 0.02f, 0.0f));
    plate->transform().SetLocalScale({2.4f, 0.04f, 4.0f});
    world->Frame();
    const Frame before = ReadFrame(*render);
    world->Frames(20);  // a third of a second
    const Frame after = ReadFrame(*render);
    int changed = 0;
    for (int y = 0; y < before.size.y; ++y)
      for (int x = 0; x < before.size.x; ++x) changed += glm::length(before.At(x, y) - after.At(x, y)) > 0.05f ? 1 : 0;
    EXPECT_GT(changed, 300) << "pixels that changed";
  }
}

// A shader whose stage does not compile is named in one log line with the GL's reason, and its
// materials are drawn magenta; a stage that compiles but does not link says so too.
TEST_F(OffscreenScene, AShaderThatDoesNotBuildIsNamedWithItsStageAndDrawnMagenta) {
  struct Case {
    const char* name;
    std::string source;
    const char* stage;
    glm::vec3 position;
  };
  const std::vector<Case> cases = {
      {"no-glsl", "not glsl at all", "vertex stage: ", glm::vec3(-1.5f, 1.0f, 0.0f)},
      {"bad-fragment",
       "#ifdef VERTEX_STAGE\nlayout(location = 0) in vec3 a_Position;\nuniform mat4 u_MVP;\n"
       "void main() { gl_Position = u_MVP * vec4(a_Position, 1.0); }\n#else\nnot glsl\n#endif\n",
       "fragment stage: ", glm::vec3(1.5f, 1.0f, 0.0f)}};
  AddGroundCameraAndSun();
  for (const Case& c : cases) {
    auto broken = std::make_shared<engine::Material>(std::make_shared<engine::Shader>(c.name, c.source));
    AddMeshObject(*world, c.name, engine::CreateCubeMesh(glm::vec3(1.2f)), broken, c.position);
  }
  engine::RecordingLog log;
  world->Frame();
  const Frame frame = ReadFrame(*render);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(log.Contains(std::string("Shader '") + c.name + "' does not compile (" + c.stage));
    const glm::vec2 middle = Screen(c.position);
    const glm::vec3 colour = frame.At(static_cast<int>(middle.x), static_cast<int>(middle.y));
    EXPECT_GT(colour.r, 0.6f);
    EXPECT_LT(colour.g, 0.3f);
    EXPECT_GT(colour.b, 0.6f);
  }
}

}  // namespace
}  // namespace render_test

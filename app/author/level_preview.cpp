/*
 * Renders a level to a PNG, normally without a display. WritePreview checks the output path,
 * builds the stage, opens the window, and then draws one frame per view; an overlay callback
 * copies the pixels of a requested frame into an image, which is written at the end. The order
 * puts cheap failures first: a bad path or a missing camera is reported before OpenGL is started.
 * The two parse functions turn option text into request values beforehand.
 */
#include "app/author/level_preview.h"

#include <cstdlib>
#include <memory>
#include <regex>

#include "app/author/preview_image.h"
#include "app/author/preview_stage.h"
#include "engine/core/atomic_file.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/ui/ui_overlay.h"
#include "engine/window/window.h"

namespace author {
namespace {

constexpr int kSmallestSide = 16;
constexpr int kLargestSide = 4096;
constexpr float kFrameSeconds = 1.0f / 60.0f;

std::unique_ptr<engine::Window> OpenOffscreenWindow(int width, int height) {
  // Offscreen unless the user chose a driver: a preview never needs a display.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // The driver is set before the Window is made, since SDL reads the variable when its video side
  // starts. Overwriting is on so that a variable set to an empty string is replaced too.
  if (!driver || !*driver) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::WindowOptions options;
  options.width = width;
  options.height = height;
  options.title = "slicerun-author preview";
  options.vsync = false;
  options.resizable = false;
  try {
    return std::make_unique<engine::Window>(options);
  } catch (const std::exception& error) {
    throw PreviewUnavailable(std::string("the preview needs OpenGL, which could not start offscreen: ") + error.what());
  }
}

}  // namespace

PreviewView ParsePreviewView(const std::string& name) {
  if (name == "top") return PreviewView::Top;
  if (name == "start") return PreviewView::Start;
  if (name == "both") return PreviewView::Both;
  throw std::runtime_error("--view '" + name + "' is not one of top, start, both");
}

void ParsePreviewSize(const std::string& text, PreviewRequest& request) {
  // Five digits at most keep std::stoi within int; a side that is too large, as in 5000x640,
  // passes the form and is refused by the range check.
  static const std::regex form(R"(([0-9]{1,5})x([0-9]{1,5}))");
  std::smatch parts;
  const std::string range = std::to_string(kSmallestSide) + " to " + std::to_string(kLargestSide);
  if (!std::regex_match(text, parts, form))
    throw std::runtime_error("--size '" + text + "' is not WIDTHxHEIGHT in pixels (for example 360x640)");
  const int width = std::stoi(parts[1].str());
  const int height = std::stoi(parts[2].str());
  if (width < kSmallestSide || width > kLargestSide || height < kSmallestSide || height > kLargestSide)
    throw std::runtime_error("--size '" + text + "': each side must be " + range + " pixels");
  // Stored only after both sides passed, so a bad size leaves the request as it was.
  request.width = width;
  request.height = height;
}

PreviewSummary WritePreview(const PreviewRequest& request) {
  if (std::filesystem::path(request.out).extension() != ".png")
    throw std::runtime_error("--out '" + request.out + "' must end in .png");
  if (engine::SameFile(request.out, request.level.string()))
    throw std::runtime_error("--out '" + request.out + "' is the level file itself; write the picture to another file");
  // A folder that is missing or read-only is found before anything is drawn.
  engine::CheckFileWritable(request.out);

  std::unique_ptr<engine::Window> window;  // outlives the world, whose renderers free GL buffers in its context
  engine::World world;
  PreviewStage stage(world, request.level);
  if (request.view != PreviewView::Top && !stage.startCamera())
    throw std::runtime_error(std::string("the play scene (") + PreviewStage::kPlayScene + ") has no camera for the start view");

  window = OpenOffscreenWindow(request.width, request.height);
  engine::RenderSystem& render = world.GetSystem<engine::RenderSystem>();
  render.UseWindow(window.get());
  engine::UiOverlay overlay(world, *window);  // the multiplier labels

  // The frame is read after the 3D pass and the labels, before the swap leaves the back buffer undefined.
  bool wanted = false;
  RgbaImage frame;
  render.AddOverlay([&] {
    // Frames that draw did not ask for are ignored. Clearing the flag after the copy is what tells
    // draw that this callback ran.
    if (!wanted) return;
    glm::ivec2 size;
    const std::vector<std::uint8_t> rows = render.ReadPixels(size);
    frame = RgbaImage::FromBottomUpRows(size.x, size.y, rows);
    wanted = false;
  });
  auto draw = [&](engine::Camera& camera) {
    stage.ShowOnly(camera);
    wanted = true;
    world.Frame(kFrameSeconds);
    if (wanted) throw std::logic_error("the preview frame was not drawn");
    // Returned by value, so the next draw can overwrite frame without changing a picture already
    // taken.
    return frame;
  };

  // The casts matter: 360 by 640 gives 0.5625, where integer division would give 0.
  const float aspect = static_cast<float>(request.width) / static_cast<float>(request.height);
  RgbaImage picture;
  switch (request.view) {
    case PreviewView::Top:
      picture = draw(stage.PlaceTopCamera(aspect));
      break;
    case PreviewView::Start:
      picture = draw(*stage.startCamera());
      break;
    case PreviewView::Both: {
      const RgbaImage top = draw(stage.PlaceTopCamera(aspect));
      picture = SideBySide(top, draw(*stage.startCamera()));
      break;
    }
  }
  WritePng(picture, request.out);
  // The size is that of the finished picture; with both views it need not equal the requested size
  // of one view.
  return PreviewSummary{picture.width, picture.height, stage.notes()};
}

}  // namespace author

#include "engine/ui/ui_overlay.h"

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include <SDL.h>
#include <imgui.h>

#include "engine/core/background_launch.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_fonts.h"
#include "engine/ui/ui_gl_renderer.h"
#include "engine/ui/ui_paint.h"
#include "engine/ui/ui_system.h"
#include "engine/window/window.h"

namespace engine {

struct UiFontBake::Baking {
  std::unique_ptr<ImFontAtlas> atlas = std::make_unique<ImFontAtlas>();
  UiFonts fonts;
  std::future<void> done;
};

namespace {

// The UI's notice: white text on a dark band across the top of the screen, over everything. The
// band holds three lines of text, enough for a reason that names a folder.
void PaintNotice(const PaintContext& paint, const std::string& notice) {
  const float bandHeight = std::max(paint.screenSize.y * 0.08f, 48.0f);
  const UiRect band{{0.0f, paint.screenSize.y - bandHeight}, paint.screenSize};
  paint.drawList->AddRectFilled(paint.ToImGui({band.min.x, band.max.y}), paint.ToImGui({band.max.x, band.min.y}),
                                PaintContext::Colour(Color{0.06f, 0.06f, 0.06f, 1.0f}));
  const float margin = bandHeight * 0.1f;
  const UiRect text{band.min + glm::vec2(margin), band.max - glm::vec2(margin)};
  PaintScreenText(paint, notice.data(), notice.data() + notice.size(), text, bandHeight * 0.25f, Color{1.0f, 1.0f, 1.0f, 1.0f},
                  true, 0.5f, 0.5f, true);
}
}  // namespace

UiFontBake::UiFontBake() : baking_(std::make_unique<Baking>()) {
  Baking* baking = baking_.get();
  // In the browser the bake runs when the overlay takes it.
  baking->done = std::async(kBackgroundLaunch, [baking] {
    baking->fonts.Build(*baking->atlas);
    // Rasterises every glyph into the 8-bit coverage that the overlay uploads.
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    baking->atlas->GetTexDataAsAlpha8(&pixels, &width, &height);
  });
}

UiFontBake::~UiFontBake() {
  if (baking_ && baking_->done.valid()) baking_->done.wait();
}

UiFontBake::UiFontBake(UiFontBake&&) noexcept = default;
UiFontBake& UiFontBake::operator=(UiFontBake&& other) noexcept {
  if (this != &other) {
    if (baking_ && baking_->done.valid()) baking_->done.wait();
    baking_ = std::move(other.baking_);
  }
  return *this;
}

// Shared with the render system's overlay step and the window's listener, which hold it weakly:
// either may outlive the overlay.
struct UiOverlay::State {
  World* world = nullptr;
  Window* window = nullptr;
  ImGuiContext* context = nullptr;
  std::unique_ptr<ImFontAtlas> atlas;  // the context's fonts; it outlives the context
  std::unique_ptr<UiGlRenderer> renderer;
  UiFonts fonts;
  bool textInputOn = false;
  WorldTextOrder worldTextOrder;

  void Draw();
  void HandleEvent(const SDL_Event& event);
  void FollowFocus(const UISystem& ui);
};

UiOverlay::UiOverlay(World& world, Window& window, UiFontBake fonts) : state_(std::make_shared<State>()) {
  state_->world = &world;
  state_->window = &window;
  // Taken before any context is made: the bake's allocations count into the current context.
  fonts.baking_->done.get();
  state_->atlas = std::move(fonts.baking_->atlas);
  state_->fonts = std::move(fonts.baking_->fonts);
  if (!state_->fonts.usingDejaVu())
    Log("UI: the DejaVu fonts are missing (" + state_->fonts.whyMissing() + "); texts use ImGui's built-in font");
  ImGuiContext* previous = ImGui::GetCurrentContext();
  state_->context = ImGui::CreateContext(state_->atlas.get());
  ImGui::SetCurrentContext(state_->context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the game
  io.LogFilename = nullptr;
  io.BackendRendererName = "slicerun";
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;  // lists may pass 65,536 vertices
  state_->renderer = std::make_unique<UiGlRenderer>();
  state_->renderer->UploadFontAtlas(*state_->atlas);
  // The CPU copy of the atlas's pixels (2 MB for the 1024 x 2048 atlas of the sizes baked) is
  // not needed once uploaded.
  state_->atlas->ClearTexData();
  ImGui::SetCurrentContext(previous ? previous : state_->context);
  SDL_StopTextInput();  // SDL starts with text input on; it is on only while a field is edited

  std::weak_ptr<State> weak = state_;
  world.GetSystem<RenderSystem>().AddOverlay([weak] {
    if (auto state = weak.lock()) state->Draw();
  });
  window.AddEventListener([weak](const SDL_Event& event) {
    if (auto state = weak.lock()) state->HandleEvent(event);
  });
}

UiOverlay::~UiOverlay() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(state_->context);
  state_->renderer.reset();
  ImGui::DestroyContext(state_->context);
  ImGui::SetCurrentContext(previous == state_->context ? nullptr : previous);
  if (state_->textInputOn) SDL_StopTextInput();
}

bool UiOverlay::usingDejaVuFonts() const { return state_->fonts.usingDejaVu(); }

void UiOverlay::State::Draw() {
  ImGui::SetCurrentContext(context);
  UISystem& ui = world->GetSystem<UISystem>();
  RenderSystem& render = world->GetSystem<RenderSystem>();
  ui.Layout();

  const glm::vec2 windowSize(window->windowSize());
  const glm::vec2 screenSize = ui.screenSize();
  if (windowSize.x <= 0.0f || windowSize.y <= 0.0f || screenSize.x <= 0.0f || screenSize.y <= 0.0f) return;
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(windowSize.x, windowSize.y);
  io.DisplayFramebufferScale = ImVec2(screenSize.x / windowSize.x, screenSize.y / windowSize.y);
  io.DeltaTime = std::max(world->time().unscaledDeltaTime, 1.0f / 1000.0f);

  ImGui::NewFrame();
  PaintContext paint;
  paint.drawList = ImGui::GetBackgroundDrawList();
  paint.fonts = &fonts;
  paint.screenSize = screenSize;
  paint.pixelsPerPoint = glm::vec2(io.DisplayFramebufferScale.x, io.DisplayFramebufferScale.y);
  if (const Camera* camera = render.mainCamera()) PaintWorldTexts(paint, ui, *camera, worldTextOrder);
  PaintCanvases(paint, ui);
  if (!ui.notice().empty()) PaintNotice(paint, ui.notice());
  ImGui::Render();
  renderer->Draw(*ImGui::GetDrawData());
  FollowFocus(ui);
}

void UiOverlay::State::FollowFocus(const UISystem& ui) {
  const InputField* field = ui.focusedField();
  if (field && !textInputOn) {
    SDL_StartTextInput();  // shows the on-screen keyboard where there is one
    textInputOn = true;
  } else if (!field && textInputOn) {
    SDL_StopTextInput();
    textInputOn = false;
  }
}

void UiOverlay::State::HandleEvent(const SDL_Event& event) {
  UISystem& ui = world->GetSystem<UISystem>();
  if (!ui.focusedField()) return;
  if (event.type == SDL_TEXTINPUT) {
    ui.InsertText(event.text.text);
  } else if (event.type == SDL_KEYDOWN) {
    switch (event.key.keysym.sym) {
      case SDLK_BACKSPACE: ui.DeleteBackward(); break;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: ui.SubmitEditing(); break;
      case SDLK_ESCAPE: ui.CancelEditing(); break;
      default: break;
    }
  }
}

}  // namespace engine

#pragma once
// Draws Dear ImGui's draw data (the UI overlay's draw lists) with OpenGL 3.3 core, or OpenGL ES
// 3.0 in the browser (WebGL 2). Internal to the UI piece; only the overlay uses it.
//
// It never reads GL state back: in a browser every such query (the scissor box above all) waits
// for the GPU process to finish what was asked before. Instead it starts from the state the
// render system's frame leaves (GlRenderer::DrawFrame, and a shader's preparation) and puts back
// what it changes. On entry to Draw: the default framebuffer bound; blending, scissoring, face
// culling and stencil testing off; depth testing on; the blend equation GL's default (add), which
// nothing in the engine changes. On return the same, with no program, vertex array, array buffer
// or texture on unit 0 bound and unit 0 active. The blend function is left at the UI's; whoever
// turns blending on sets its own.
//
// Its one program is compiled when it is made and its font texture uploaded once, so a frame
// makes no GL objects. Only the font atlas is drawn from: ImGui draws everything the UI paints
// (shapes too) with it. A draw command that names another texture is skipped, and said once.
//
// The GL context must be current for every call, the destructor's included.

#include <cstddef>

struct ImDrawData;
struct ImFontAtlas;

namespace engine {

class UiGlRenderer {
 public:
  // Compiles and links the program. A program that does not build is logged once; nothing is
  // drawn then (the game goes on without its UI drawn rather than stopping).
  UiGlRenderer();
  ~UiGlRenderer();
  UiGlRenderer(const UiGlRenderer&) = delete;
  UiGlRenderer& operator=(const UiGlRenderer&) = delete;

  // Uploads the atlas's 8-bit coverage (it rasterises the glyphs if they are not yet) as the
  // font texture and names that texture as the atlas's, for the draw commands to carry. The
  // atlas's CPU copies of its pixels may be freed afterwards.
  void UploadFontAtlas(ImFontAtlas& atlas);

  // Draws `data` into the default framebuffer, blended over what is there, each command clipped
  // to its rectangle.
  void Draw(const ImDrawData& data);

  bool ready() const { return program_ != 0; }

 private:
  void ApplyDrawingState(const ImDrawData& data);
  void SetVertexBase(std::size_t firstVertex);
  void DropGlObjects();

  unsigned program_ = 0;
  int transformLocation_ = -1;
  unsigned vertexArray_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  unsigned fontTexture_ = 0;
  std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;  // bytes
  std::size_t vertexBase_ = static_cast<std::size_t>(-1);  // the first vertex the attributes point at
  bool toldOfOtherTexture_ = false;
};

}  // namespace engine

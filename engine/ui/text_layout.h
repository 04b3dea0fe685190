#pragma once
// Line layout of a text in a box, shared by the canvas and the world texts: lines break at '\n'
// and, with wrapping, at word boundaries within the box's width; each line is placed by the
// alignment's fractions. Units are whatever the box is in (y up); `size` is the line height.

#include <cfloat>
#include <cstring>

#include <imgui.h>

#include "engine/ui/ui_rect.h"

namespace engine {

struct TextBlock {
  const char* begin = nullptr;
  const char* end = nullptr;
  ImFont* font = nullptr;
  float size = 0.0f;
  UiRect box;
  float horizontal = 0.5f;  // 0 left .. 1 right
  float vertical = 0.5f;    // 0 bottom .. 1 top
  bool wrap = true;
};

namespace text_layout_detail {
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// The end of the line starting at `start`, and where the next line starts.
inline const char* LineEnd(const TextBlock& block, const char* start, const char*& next) {
  const void* found = std::memchr(start, '\n', static_cast<std::size_t>(block.end - start));
  const char* newline = found ? static_cast<const char*>(found) : block.end;
  const char* end = newline;
  if (block.wrap && block.box.size().x > 0.0f) {
    end = block.font->CalcWordWrapPositionA(block.size / block.font->FontSize, start, newline, block.box.size().x);
    if (end == start && start < newline) ++end;  // a word wider than the box: at least one byte per line
    while (end < newline && (static_cast<unsigned char>(*end) & 0xC0) == 0x80) ++end;
  }
  next = end;
  while (next < newline && IsBlank(*next)) ++next;
  if (next == newline && newline < block.end) ++next;
  return end;
}
}  // namespace text_layout_detail

// Calls emit(lineBegin, lineEnd, topLeft) for each line, top to bottom.
template <typename Emit>
void LayOutLines(const TextBlock& block, Emit emit) {
  using namespace text_layout_detail;
  if (!block.font || block.size <= 0.0f || block.begin == block.end) return;
  int lines = 0;
  for (const char* start = block.begin; start < block.end; ++lines) LineEnd(block, start, start);
  const float height = static_cast<float>(lines) * block.size;
  float top = block.box.max.y - (block.box.size().y - height) * (1.0f - block.vertical);
  for (const char* start = block.begin; start < block.end; top -= block.size) {
    const char* next = nullptr;
    const char* lineBegin = start;
    const char* lineEnd = LineEnd(block, start, next);
    const char* trimmed = lineEnd;
    while (trimmed > lineBegin && IsBlank(trimmed[-1])) --trimmed;
    const float width = block.font->CalcTextSizeA(block.size, FLT_MAX, 0.0f, lineBegin, trimmed).x;
    emit(lineBegin, trimmed, ImVec2(block.box.min.x + (block.box.size().x - width) * block.horizontal, top));
    start = next;
  }
}

}  // namespace engine

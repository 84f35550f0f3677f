// Text: a label. Only the layout intent lives here (string, size, alignment, wrapping, best
// fit); the renderer measures and draws the glyphs (DejaVu Sans) inside the rect.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"

namespace evac {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold };
template <class E>
struct EnumNames;
template <>
struct EnumNames<TextAnchor> {
  static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};
template <>
struct EnumNames<FontStyle> {
  static constexpr const char* names[] = {"Normal", "Bold"};
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }  // labels let presses through to what they label

  std::string text;
  int fontSize = 40;                            // [Units: canvas units, line height] [Limit: > 0]
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool wrap = true;                             // wrap at the rect's width; off = overflow sideways
  bool bestFit = false;                         // shrink (down to minSize) until it fits the rect
  int minSize = 10;                             // [Units: canvas units] [Limit: > 0]
  int maxSize = 40;                             // [Units: canvas units] [Limit: > 0]
  float lineSpacing = 1;                        // [Units: lines] [Limit: > 0]

  // Horizontal and vertical placement of the alignment: 0, 0.5 or 1 (left/bottom to right/top).
  float alignX() const { return static_cast<int>(alignment) % 3 * 0.5f; }
  float alignY() const { return 1.0f - static_cast<int>(alignment) / 3 * 0.5f; }

  static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace evac

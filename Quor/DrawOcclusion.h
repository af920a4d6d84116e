// Which parts of the screen pictures drawn later will cover with opaque pixels, for pictures
// drawn in layers: a layer's opaque rectangles are recorded before anything is drawn, and a
// part of an earlier layer that later ones cover wholly need not be drawn at all.
#pragma once

#include <cstdint>
#include <vector>

// The visible screen in screen-space units: the screen matrix maps 2048 +- 256 to clip -1..1.
constexpr float kDrawScreenLow = 1792.0f, kDrawScreenHigh = 2304.0f;

class CDrawOcclusion {
 public:
  // Forgets every rectangle recorded.
  void Reset();
  // `layer` replaces every pixel of the rectangle (screen-space units) with opaque ones.
  // Layers past the last the map tells apart count as that one: they hide none of each other.
  void AddOpaque(uint32_t layer, float left, float top, float right, float bottom);
  // Whether layers after `layer` replace every pixel of the rectangle that lies on the screen.
  bool Hides(uint32_t layer, float left, float top, float right, float bottom) const;

 private:
  // The screen in square cells: for each, 1 + the last layer that covers it whole (0: none).
  std::vector<uint16_t> m_lastCovering;
};

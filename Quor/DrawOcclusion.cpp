#include "Quor/DrawOcclusion.h"

#include <algorithm>
#include <cmath>

namespace {

// 128 cells along each axis of the screen, 4 units square: 10 x 5.6 pixels at 1280 x 720.
constexpr int32_t kCells = 128;
constexpr float kCellUnits = (kDrawScreenHigh - kDrawScreenLow) / kCells;
// A cell holds 1 + a layer: the last layer told apart leaves room for that.
constexpr uint32_t kLastLayer = 0xFFFE;

// The cells [first, end) along an axis lying wholly inside low..high, or (`touching`) those
// reaching into it; cut to the screen.
void CellSpan(float low, float high, bool touching, int32_t* first, int32_t* end) {
  const float from = (low - kDrawScreenLow) / kCellUnits, to = (high - kDrawScreenLow) / kCellUnits;
  *first = static_cast<int32_t>(std::clamp(touching ? std::floor(from) : std::ceil(from), 0.0f, float(kCells)));
  *end = static_cast<int32_t>(std::clamp(touching ? std::ceil(to) : std::floor(to), 0.0f, float(kCells)));
}

}  // namespace

void CDrawOcclusion::Reset() { m_lastCovering.assign(size_t{kCells} * kCells, 0); }

void CDrawOcclusion::AddOpaque(uint32_t layer, float left, float top, float right, float bottom) {
  if (!(left <= right && top <= bottom)) return;  // not a rectangle, or not finite
  if (m_lastCovering.empty()) Reset();
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  CellSpan(left, right, false, &x0, &x1);
  CellSpan(top, bottom, false, &y0, &y1);
  const auto mark = static_cast<uint16_t>(std::min(layer, kLastLayer) + 1);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      uint16_t& cell = m_lastCovering[size_t(y) * kCells + x];
      cell = std::max(cell, mark);
    }
}

bool CDrawOcclusion::Hides(uint32_t layer, float left, float top, float right, float bottom) const {
  if (!(left <= right && top <= bottom)) return false;  // not a rectangle, or not finite
  int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  CellSpan(left, right, true, &x0, &x1);
  CellSpan(top, bottom, true, &y0, &y1);
  // Off the screen nothing is drawn.
  if (x0 >= x1 || y0 >= y1) return true;
  if (m_lastCovering.empty()) return false;
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x)
      if (m_lastCovering[size_t(y) * kCells + x] <= std::min(layer, kLastLayer) + 1) return false;
  return true;
}

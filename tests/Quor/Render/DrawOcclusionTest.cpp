#include "Quor/DrawOcclusion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Screen-space units: the screen spans 1792..2304 both ways, in cells of 4 units.
TEST(DrawOcclusion, OnlyLaterLayersCoveringEveryCellOfARectangleHideIt) {
  CDrawOcclusion occlusion;
  occlusion.Reset();
  occlusion.AddOpaque(3, 1900, 1900, 2000, 2000);
  occlusion.AddOpaque(5, 2000, 1900, 2100, 2000);  // meets the first at x = 2000
  occlusion.AddOpaque(2, 1800, 2100, 1850, 2150);
  struct SCase {
    const char* what;
    uint16_t layer;
    float left, top, right, bottom;
    bool hidden;
  } const cases[] = {
      {"inside a later layer's rectangle", 1, 1920, 1920, 1980, 1980, true},
      {"across two later layers that meet", 2, 1950, 1950, 2050, 1990, true},
      {"the covering layer itself", 3, 1920, 1920, 1980, 1980, false},
      {"one later layer, the other not later", 3, 1950, 1950, 2050, 1990, false},
      {"reaching past the cover", 1, 1950, 1950, 2150, 1990, false},
      {"a cell only partly covered", 1, 1800, 2100, 1850, 2150, false},  // 1850 splits a cell
      {"inside the cells wholly covered", 1, 1804, 2104, 1848, 2148, true},
      {"nothing covers it", 1, 2200, 2200, 2250, 2250, false},
      {"wholly off the screen", 1, 1500, 1500, 1700, 1700, true},
      {"partly off the screen, the rest covered", 1, 1700, 1920, 1980, 1980, false},
      {"not a rectangle", 1, 1980, 1920, 1920, 1980, false},
  };
  for (const SCase& c : cases)
    EXPECT_EQ(occlusion.Hides(c.layer, c.left, c.top, c.right, c.bottom), c.hidden) << c.what;

  // A rectangle that is not a number marks nothing.
  occlusion.AddOpaque(9, std::nanf(""), 2200, 2250, 2250);
  EXPECT_FALSE(occlusion.Hides(1, 2200, 2200, 2250, 2250)) << "not a number";
  // Past the last layer told apart, layers count as the last: a later one hides an earlier
  // one below it, and those past it none of each other.
  occlusion.AddOpaque(70000, 2200, 2200, 2300, 2300);
  EXPECT_TRUE(occlusion.Hides(60000, 2210, 2210, 2250, 2250)) << "below the last";
  EXPECT_FALSE(occlusion.Hides(66000, 2210, 2210, 2250, 2250)) << "both past the last";
  occlusion.Reset();
  EXPECT_FALSE(occlusion.Hides(1, 1920, 1920, 1980, 1980)) << "after a reset";
}

}  // namespace

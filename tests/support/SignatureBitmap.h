// Checks of the bitmap the signature pad saves (313 x 105 pixels), for the tests of the
// pad's model and of its window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/Bitmap.h"

// The distance of the pixel (px, py) from the line drawn through `path`, a list of points
// of any type with x and y.
template <typename Point>
double DistanceToPath(double px, double py, const std::vector<Point>& path) {
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t s = 1; s < path.size(); ++s) {
    const double ax = path[s - 1].x, ay = path[s - 1].y;
    const double dx = path[s].x - ax, dy = path[s].y - ay;
    const double len2 = dx * dx + dy * dy;
    const double t = len2 == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0);
    best = std::min(best, std::hypot(px - (ax + t * dx), py - (ay + t * dy)));
  }
  return best;
}

// The saved signature is 313 x 105 and white throughout.
inline void ExpectWhiteSignature(const AnsiString& path) {
  TBitmap bmp;
  bmp.LoadFromFile(path);
  ASSERT_EQ(bmp.Width(), 313);
  ASSERT_EQ(bmp.Height(), 105);
  for (int y = 0; y < 105; ++y)
    for (int x = 0; x < 313; ++x) ASSERT_EQ(bmp.Pixel(x, y), clWhite) << x << "," << y;
}

#pragma once

// Picture helpers of the renderer's tests: keeping a snapshot for a person to
// look at, and reading its pixels in points.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/foundation/app_paths.h"
#include "platform/ui/image.h"

namespace platform::ui {

// Writes a picture into the test's data folder, and also into the folder
// named by AGENT_SNAPSHOT_DIR when set.
inline std::filesystem::path keep(const Image& image, const std::string& name) {
  const auto path = AppPaths::shared().dataDir() / name;
  EXPECT_TRUE(image.writePng(path));
  if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
    std::filesystem::create_directories(dir);
    image.writePng(std::filesystem::path(dir) / name);
  }
  return path;
}

inline size_t distinctColours(const Image& image) {
  std::set<std::string> seen;
  for (int y = 0; y < image.pixelHeight(); y += 3)
    for (int x = 0; x < image.pixelWidth(); x += 3) seen.insert(image.pixelAt(x, y).hex());
  return seen.size();
}

inline double brightness(const Color& c) {
  return (c.red + c.green + c.blue) / 3;
}

// Pixels darker than `limit` inside rect (in points) of a screen picture.
inline int darkPixels(const Image& image, const Rect& rect, double limit = 0.5) {
  const double s = image.scale();
  int count = 0;
  for (int y = static_cast<int>(rect.minY() * s); y < static_cast<int>(rect.maxY() * s); ++y)
    for (int x = static_cast<int>(rect.minX() * s); x < static_cast<int>(rect.maxX() * s); ++x)
      if (brightness(image.pixelAt(x, y)) < limit) ++count;
  return count;
}

inline Color pixelAtPoint(const Image& image, Point p) {
  return image.pixelAt(static_cast<int>(p.x * image.scale()),
                       static_cast<int>(p.y * image.scale()));
}

}  // namespace platform::ui

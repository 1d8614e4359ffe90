#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace art {

struct SheetItem {
  std::string name;
  cv::Mat img;  // 8-bit BGRA
};

// Lays the pictures out on a grid over a dark checker, each labelled.
bool writeSheet(const std::vector<SheetItem>& items, const std::string& path);

}  // namespace art

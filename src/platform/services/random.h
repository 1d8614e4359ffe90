#pragma once
// Uniform random ints over a half-open range; seeded from the device unless a seed is given.
#include <cstdint>
#include <random>

namespace augur {

class Random {
 public:
  Random();                              // seeded from std::random_device
  explicit Random(std::uint32_t seed);
  void Seed(std::uint32_t seed);
  // A uniform int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);

 private:
  std::mt19937 engine_;
};

}  // namespace augur

#pragma once
// Uniform random ints over a half-open range.
#include <cstdint>
#include <random>

namespace augur {

class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  // A uniform int in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  virtual int Range(int minInclusive, int maxExclusive) = 0;
};

// std::mt19937, seeded from the device unless a seed is given.
class SeededRandom : public Random {
 public:
  SeededRandom();  // seeded from std::random_device
  explicit SeededRandom(std::uint32_t seed);
  void Seed(std::uint32_t seed) override;
  int Range(int minInclusive, int maxExclusive) override;

 private:
  std::mt19937 engine_;
};

}  // namespace augur

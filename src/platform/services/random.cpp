/*
 * Draws ints from one Mersenne Twister engine, so the same seed and the same calls give the same
 * numbers.
 */
#include "platform/services/random.h"

namespace augur {

SeededRandom::SeededRandom() : engine_(std::random_device{}()) {}

SeededRandom::SeededRandom(std::uint32_t seed) : engine_(seed) {}

void SeededRandom::Seed(std::uint32_t seed) { engine_.seed(seed); }

int SeededRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // This distribution includes both ends, hence the minus one.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(engine_);
}

}  // namespace augur

/*
 * Draws all its numbers from one shared generator, so the same seed and the same order of calls
 * repeat the sequence.
 */
#include "platform/core/random.h"

#include <random>

namespace ph::random {
namespace {
std::mt19937_64& engine() {
  static std::mt19937_64 e(12345);
  return e;
}
}  // namespace

void seed(std::uint64_t value) { engine().seed(value); }

int range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the minus 1: range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(engine());
}

float range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> d(minInclusive, maxInclusive);
  return d(engine());
}

float value() { return range(0.0f, 1.0f); }

}  // namespace ph::random

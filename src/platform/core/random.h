#pragma once
// The one seedable random source; every random choice of the game comes from here.
#include <cstdint>

namespace ph::random {

void seed(std::uint64_t value);           // restart the sequence (headless runs pass --seed)
int range(int minInclusive, int maxExclusive);  // an integer in [min, max); min when the range is empty
float range(float minInclusive, float maxInclusive);  // a float in [min, max]
float value();                            // a float in [0, 1]

}  // namespace ph::random

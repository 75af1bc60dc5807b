#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vaun::server {

// The server's dice. Seedable so tests can replay a game exactly.
class Dice {
 public:
  explicit Dice(uint32_t seed = std::random_device{}()) : rng_(seed) {}

  int roll(int faces);
  // Four six-sided dice with the lowest dropped, six times: a fresh set of scores.
  std::vector<int> ability_scores();

 private:
  std::mt19937 rng_;
};

// One d20 test as the story shows it, e.g. "1d20+3: [14] = 17".
struct D20Test {
  int die = 0;
  int modifier = 0;
  int total() const { return die + modifier; }
  std::string text() const;
};

}  // namespace vaun::server

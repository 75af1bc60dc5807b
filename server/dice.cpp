/*
 * Rolls dice from a seeded Mersenne Twister and formats a d20 test as the text the story shows;
 * the seed given to Dice fixes every later roll.
 */
#include "server/dice.h"

#include <algorithm>

namespace vaun::server {

// Both bounds are inclusive, so roll(20) gives 1 to 20.
int Dice::roll(int faces) { return std::uniform_int_distribution<int>(1, faces)(rng_); }

std::vector<int> Dice::ability_scores() {
  std::vector<int> scores;
  for (int i = 0; i < 6; ++i) {
    int d[4] = {roll(6), roll(6), roll(6), roll(6)};
    std::sort(d, d + 4);
    // After the sort d[0] is the lowest die, so adding the top three drops it: 2,5,3,6 sorts to
    // 2,3,5,6 and scores 14.
    scores.push_back(d[1] + d[2] + d[3]);
  }
  return scores;
}

std::string D20Test::text() const {
  std::string expr = "1d20";
  if (modifier > 0) expr += "+" + std::to_string(modifier);
  // A negative modifier already carries its minus sign, giving for example "1d20-1: [8] = 7".
  if (modifier < 0) expr += std::to_string(modifier);
  return expr + ": [" + std::to_string(die) + "] = " + std::to_string(total());
}

}  // namespace vaun::server

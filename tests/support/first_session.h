// What a player does in a short first session: explore, meet people, search.
// Enough, as the local server pays experience, for the second level.
#pragma once

namespace vaun::test {

inline constexpr const char* kFirstSession[] = {
    "I look around the mill.",  "I talk to the miller.",       "I search the yard.",
    "I go to the crossing.",    "I talk to the ferryman.",     "I search the bank.",
    "I go on to the barrow.",   "I talk to whoever keeps it.", "I search the stones.",
    "I go to the wood.",        "I talk to the stranger.",     "I search under the trees.",
    "I look around carefully.", "I search again.",             "I attack the shape in the gloom.",
};

}  // namespace vaun::test

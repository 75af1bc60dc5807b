// The creation and level-up screens' final button, which acts only on its second
// press: the first opens a review of everything it will make final, and the second,
// on the same button, does it.
#pragma once

#include "ui/scroll.h"

#include <string>

namespace vaun::client {

// One press of such a button. The first opens the review, shown from its top in
// `review`; the second closes it. True for the press that acts.
bool press_to_confirm(bool& confirming, ui::ScrollState& review);

// The button's words, with "YES, " in front while the review waits for the second press.
std::string confirm_label(const std::string& label, bool confirming);

}  // namespace vaun::client

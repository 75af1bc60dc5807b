/*
 * Runs a two-press confirm: the first press arms it and rewinds the review to its top, and the
 * second disarms it and acts.
 */
#include "create/confirm_press.h"

namespace vaun::client {

bool press_to_confirm(bool& confirming, ui::ScrollState& review) {
  if (confirming) {
    confirming = false;
    return true;
  }
  confirming = true;
  review.offset = review.target = 0.0f;
  return false;
}

std::string confirm_label(const std::string& label, bool confirming) {
  return confirming ? "YES, " + label : label;
}

}  // namespace vaun::client

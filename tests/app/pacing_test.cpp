#include "app/pacing.h"

#include "ui/redraw.h"

#include <gtest/gtest.h>

using vaun::client::frame_step;
using vaun::client::Pacing;
using vaun::client::sleep_milliseconds;

namespace {

TEST(Pacing, SleepsUntilTheNextFrameIsDueButNeverLongerThanTheLongestSleep) {
  const struct {
    float due;
    float now;
    int ms;
  } cases[] = {
      {0.0f, 3.0f, 0},                // the last frame asked for the next one
      {3.0f, 3.0f, 0},                // due now
      {3.25f, 3.0f, 250},             // a blink later
      {3.0101f, 3.0f, 11},            // rounded up, never woken early
      {vaun::ui::kNever, 3.0f, 500},  // nothing moves: the theme file is still looked at
      {60.0f, 3.0f, 500},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sleep_milliseconds(Pacing{c.due, 0.0f, false}, c.now), c.ms) << c.due << " at " << c.now;
  }
}

TEST(Pacing, TheFrameStepIsOneFrameAfterASleepAndCappedOtherwise) {
  const struct {
    float last;
    float now;
    bool slept;
    float step;
  } cases[] = {
      {1.0f, 1.016f, false, 0.016f},                                // drawing frame after frame
      {1.0f, 1.5f, false, 0.1f},                                    // a stall
      {1.0f, 9.0f, true, 1.0f / 60.0f},                             // woken after a long sleep
      {1.0f, 1.005f, true, 0.005f},     {2.0f, 1.0f, false, 0.0f},  // a clock that went back
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(frame_step(Pacing{0.0f, c.last, c.slept}, c.now), c.step, 1e-5f) << c.last << " to " << c.now;
  }
}

}  // namespace

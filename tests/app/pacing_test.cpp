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

namespace {

TEST(Pacing, APartIsDrawnAloneOnlyWhenTheFrameComesInTime) {
  const struct {
    float due;
    float last_frame;
    bool whole;
    float now;
    bool in_part;
  } cases[] = {
      {0.0f, 3.0f, false, 3.0167f, true},  // the very next frame of a reveal
      {3.65f, 3.0f, false, 3.66f, true},   // a caret's blink, on time
      {0.0f, 3.0f, false, 3.2f, false},    // the loop stalled: words may have run past the part
      {3.65f, 3.0f, false, 3.9f, false},   // a blink drawn far too late
      {0.0f, 3.0f, true, 3.0167f, false},  // the whole frame was asked for
  };
  for (const auto& c : cases) {
    Pacing pacing{c.due, c.last_frame, false, c.whole, SDL_FRect{0, 0, 10, 10}};
    EXPECT_EQ(vaun::client::draw_in_part(pacing, c.now), c.in_part)
        << c.due << " after " << c.last_frame << " at " << c.now;
  }
}

}  // namespace

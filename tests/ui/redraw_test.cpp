#include "ui/redraw.h"

#include "ui/glossary.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/part_skip.h"
#include "ui/scroll.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui = vaun::ui;

namespace {

// Every test starts from an empty schedule whatever ran before.
class Redraw : public ::testing::Test {
 protected:
  void SetUp() override { ui::take_redraw_due(); }
};

TEST_F(Redraw, TheEarliestRequestWinsAndTakingStartsOver) {
  EXPECT_EQ(ui::take_redraw_due(), ui::kNever);
  ui::redraw_at(5.0f);
  ui::redraw_at(3.0f);
  ui::redraw_at(4.0f);
  EXPECT_FLOAT_EQ(ui::take_redraw_due(), 3.0f);
  EXPECT_EQ(ui::take_redraw_due(), ui::kNever);
}

TEST_F(Redraw, PartsAskedForAloneAreDrawnAloneUntilTheWholeIsDueFirst) {
  ui::redraw_area_at(2.0f, SDL_FRect{10, 10, 5, 5});
  ui::redraw_area_at(3.0f, SDL_FRect{100, 50, 10, 10});
  ui::redraw_at(4.0f);
  ui::RedrawPlan plan = ui::take_redraw_plan();
  EXPECT_FLOAT_EQ(plan.due, 2.0f);
  EXPECT_FALSE(plan.whole);
  // Only the part due first: the later one is asked for again by the frame drawn now.
  EXPECT_FLOAT_EQ(plan.area.x, 10.0f);
  EXPECT_FLOAT_EQ(plan.area.w, 5.0f);
  // Parts due in the same frame are drawn together.
  ui::redraw_area_at(2.0f, SDL_FRect{10, 10, 5, 5});
  ui::redraw_area_at(2.01f, SDL_FRect{100, 50, 10, 10});
  plan = ui::take_redraw_plan();
  EXPECT_FLOAT_EQ(plan.area.x, 10.0f);
  EXPECT_FLOAT_EQ(plan.area.y, 10.0f);
  EXPECT_FLOAT_EQ(plan.area.x + plan.area.w, 110.0f);
  EXPECT_FLOAT_EQ(plan.area.y + plan.area.h, 60.0f);

  ui::redraw_area_at(2.0f, SDL_FRect{10, 10, 5, 5});
  ui::redraw_at(2.0f);
  EXPECT_TRUE(ui::take_redraw_plan().whole);
  // Nothing asked: nothing due, and nothing partial.
  plan = ui::take_redraw_plan();
  EXPECT_EQ(plan.due, ui::kNever);
  EXPECT_TRUE(plan.whole);
}

TEST_F(Redraw, AFrameDrawnLateDrawsEveryPartThatCameDueMeanwhileEachAlone) {
  ui::redraw_area_at(0.0f, SDL_FRect{10, 10, 5, 5});      // the next frame: a word fading in
  ui::redraw_area_at(0.0f, SDL_FRect{12, 12, 10, 10});    // and the next, overlapping it
  ui::redraw_area_at(2.25f, SDL_FRect{100, 50, 10, 10});  // the sun's next step
  ui::redraw_area_at(9.0f, SDL_FRect{300, 300, 10, 10});  // a caret's blink, far off
  const ui::RedrawPlan plan = ui::take_redraw_plan();
  ASSERT_EQ(plan.parts.size(), 4u);
  const struct {
    float now;
    size_t areas;  // the first always the two words joined
  } cases[] = {
      {2.0f, 1},   // only the words
      {2.24f, 2},  // the sun comes due within this frame
      {2.3f, 2},   // drawn late: the sun too
      {9.5f, 3},   // everything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    const std::vector<SDL_FRect> areas = ui::areas_due(plan.parts, c.now);
    ASSERT_EQ(areas.size(), c.areas);
    EXPECT_FLOAT_EQ(areas[0].x, 10.0f);
    EXPECT_FLOAT_EQ(areas[0].x + areas[0].w, 22.0f);
    EXPECT_FLOAT_EQ(areas[0].y + areas[0].h, 22.0f);
    if (c.areas > 1) {
      EXPECT_FLOAT_EQ(areas[1].x, 100.0f);
      EXPECT_FLOAT_EQ(areas[1].w, 10.0f);
    }
  }
  EXPECT_TRUE(ui::areas_due({ui::RedrawPart{5.0f, SDL_FRect{1, 1, 1, 1}}}, 2.0f).empty());
}

TEST_F(Redraw, AChangeBetweenTwoTimesAsksForItsStartThenEveryFrameUntilItsEnd) {
  const struct {
    float now;
    bool next_frame;
    float due;  // when not the next frame; kNever: nothing asked
  } cases[] = {
      {1.0f, false, 2.0f},         // before: the start
      {2.0f, true, 0.0f},          // at the start
      {2.9f, true, 0.0f},          // during
      {3.0f, false, ui::kNever},   // the frame at the end was the last
      {10.0f, false, ui::kNever},  // long after
  };
  for (const auto& c : cases) {
    ui::redraw_during(c.now, 2.0f, 3.0f);
    const float due = ui::take_redraw_due();
    if (c.next_frame) {
      EXPECT_LE(due, c.now) << c.now;
    } else {
      EXPECT_EQ(due, c.due) << c.now;
    }
  }
}

TEST_F(Redraw, AnEasingScrollAsksForFramesUntilItSettles) {
  ui::ScrollState s{0, 300, 1000, 400, false};
  int frames = 0;
  for (; frames < 200 && s.offset != s.target; ++frames) {
    s.update(1.0f / 60.0f);
    const float due = ui::take_redraw_due();
    if (s.offset != s.target) {
      EXPECT_EQ(due, 0.0f) << "frame " << frames;
    }
  }
  EXPECT_FLOAT_EQ(s.offset, 300.0f);
  s.update(1.0f / 60.0f);
  EXPECT_EQ(ui::take_redraw_due(), ui::kNever);
}

TEST_F(Redraw, ATooltipGetsItsFramesWithoutEvents) {
  ui::Glossary g;
  const SDL_FRect zone{10, 10, 50, 20};
  // Frame at 1.0: the pointer enters the zone.
  g.begin_frame(20, 15, 1.0f);
  g.hover(zone, "Prone");
  g.schedule_redraw();
  EXPECT_EQ(ui::take_redraw_due(), 0.0f);
  // Frame at 1.02: the zone has been under the pointer since; the tooltip is due after its delay.
  g.begin_frame(20, 15, 1.02f);
  g.hover(zone, "Prone");
  g.schedule_redraw();
  const float shows = ui::take_redraw_due();
  EXPECT_GT(shows, 1.02f);
  EXPECT_LT(shows, 1.5f);
  EXPECT_FALSE(g.due().has_value());
  // Frame then: it fades in over the next frames, and once it is whole nothing more is asked.
  g.begin_frame(20, 15, shows);
  g.hover(zone, "Prone");
  g.schedule_redraw();
  EXPECT_EQ(ui::take_redraw_due(), 0.0f);
  g.begin_frame(20, 15, shows + 1.0f);
  g.hover(zone, "Prone");
  g.schedule_redraw();
  EXPECT_EQ(ui::take_redraw_due(), ui::kNever);
  ASSERT_TRUE(g.due().has_value());
  EXPECT_FLOAT_EQ(g.due()->alpha, 1.0f);
  // The pointer leaves: one more frame takes the tooltip away.
  g.begin_frame(200, 200, shows + 2.0f);
  g.schedule_redraw();
  EXPECT_EQ(ui::take_redraw_due(), 0.0f);
}

// The names of the nodes the frame being drawn holds, in order.
std::vector<std::string> node_names() {
  std::vector<std::string> names;
  const ui::NodeFrame& frame = ui::frame_nodes().building();
  for (const ui::Node& node : frame.nodes) names.emplace_back(frame.name(node));
  return names;
}

// A frame drawn in part leaves out drawing no part reaches; what that drawing
// asked for last time and is still to come stays asked for, what was due is not
// asked again (or a part the drawing never reaches would be drawn every frame),
// and the nodes it registered last time stay in the frame.
TEST_F(Redraw, DrawingNoPartReachesIsLeftOutAndItsComingAsksAndNodesAreKept) {
  ui::Painter painter(nullptr);  // only its clips are read
  const SDL_FRect sheet{1000, 0, 400, 900};
  int drawn = 0;
  ui::RedrawAsks asks;
  ui::KeptNodes nodes;
  ui::NodeRegistry& registry = ui::frame_nodes();
  auto draw = [&] {
    ++drawn;
    ui::NodeScope tab(registry, ui::NodeSpec{.role = ui::Role::Tab, .name = "Gear", .rect = SDL_FRect{1010, 10, 50, 20}});
    registry.add(ui::NodeSpec{.role = ui::Role::StaticText, .name = "Hit points", .value = "12", .rect = SDL_FRect{1010, 40, 50, 20}});
    ui::redraw_area_at(5.0f, SDL_FRect{1100, 20, 10, 10});  // a glow's next step
    ui::redraw_area_at(0.0f, SDL_FRect{1200, 40, 10, 10});  // something due now
    ui::redraw_at(7.0f);
  };
  const SDL_FPoint away{10, 10};
  registry.begin_frame(1.0f);
  registry.add(ui::NodeSpec{.role = ui::Role::StoryEntry, .name = "Rain.", .rect = SDL_FRect{100, 100, 600, 40}});
  ui::draw_if_reached(painter, sheet, away, 1.0f, asks, nodes, draw);  // a whole frame
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(node_names(), (std::vector<std::string>{"Rain.", "Gear", "Hit points"}));
  EXPECT_EQ(asks.parts.size(), 2u);
  EXPECT_FLOAT_EQ(asks.whole, 7.0f);
  ui::take_redraw_plan();

  painter.push_clip(SDL_FRect{100, 100, 600, 400});  // the story's words only
  registry.begin_frame(1.0f);
  registry.add(ui::NodeSpec{.role = ui::Role::StoryEntry, .name = "Rain.", .rect = SDL_FRect{100, 100, 600, 40}});
  ui::draw_if_reached(painter, sheet, away, 2.0f, asks, nodes, draw);
  EXPECT_EQ(drawn, 1);
  // Kept as drawn: the value beside its name, the text under its tab.
  ASSERT_EQ(node_names(), (std::vector<std::string>{"Rain.", "Gear", "Hit points"}));
  const ui::NodeFrame& kept = registry.building();
  EXPECT_EQ(kept.value(kept.nodes[2]), "12");
  EXPECT_EQ(kept.nodes[2].parent, 1);
  EXPECT_EQ(kept.nodes[1].parent, -1);
  EXPECT_FLOAT_EQ(kept.nodes[1].bounds.x, 1010.0f);
  ui::RedrawPlan plan = ui::take_redraw_plan();
  EXPECT_FLOAT_EQ(plan.due, 5.0f);
  EXPECT_FALSE(plan.whole);
  ASSERT_EQ(plan.parts.size(), 1u);
  EXPECT_FLOAT_EQ(plan.parts[0].area.x, 1100.0f);

  // Under the pointer it registers its hover zones, so it is drawn; and drawn
  // when a part reaches it.
  ui::draw_if_reached(painter, sheet, SDL_FPoint{1050, 300}, 2.0f, asks, nodes, draw);
  EXPECT_EQ(drawn, 2);
  painter.pop_clip();
  painter.push_clip(SDL_FRect{1150, 30, 20, 20});
  ui::draw_if_reached(painter, sheet, away, 2.0f, asks, nodes, draw);
  EXPECT_EQ(drawn, 3);
}

}  // namespace

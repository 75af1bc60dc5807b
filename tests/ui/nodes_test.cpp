// The nodes a frame registers: ids that hold across frames, the tree, the target
// under a point, focus, and the description written from them.
#include "ui/focus.h"
#include "ui/node_describe.h"
#include "ui/nodes.h"

#include "tests/support/sdl_events.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace ui = vaun::ui;
using vaun::client::Json;

namespace {

TEST(NodeIds, TheSameKeyGivesTheSameIdAndAnyDifferenceAnother) {
  EXPECT_EQ(ui::node_id("gate.card.2"), ui::node_id("gate.card.2"));
  EXPECT_EQ(ui::node_id("tab", 7), ui::node_id("tab", 7));
  std::set<ui::NodeId> ids;
  for (const auto& [key, parent] : {std::pair{"gate.card.1", 0ull}, std::pair{"gate.card.2", 0ull},
                                    std::pair{"tab", 0ull}, std::pair{"tab", 7ull}, std::pair{"", 0ull}}) {
    ids.insert(ui::node_id(key, parent));
  }
  EXPECT_EQ(ids.size(), 5u);
}

TEST(NodeRoles, TextsAndHeadingsAreReadAndTheRestCanBeReached) {
  struct Case {
    ui::Role role;
    const char* name;
    bool focusable;
  };
  for (const Case& c : {Case{ui::Role::Button, "button", true}, Case{ui::Role::Tab, "tab", true},
                        Case{ui::Role::Chip, "chip", true}, Case{ui::Role::Card, "card", true},
                        Case{ui::Role::TextField, "text field", true}, Case{ui::Role::ListItem, "list item", true},
                        Case{ui::Role::Link, "link", true}, Case{ui::Role::StoryEntry, "story entry", false},
                        Case{ui::Role::StaticText, "static text", false}, Case{ui::Role::Heading, "heading", false}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::role_name(c.role), c.name);
    EXPECT_EQ(ui::focusable_role(c.role), c.focusable);
  }
  ui::Node off;
  off.role = ui::Role::Button;
  off.states = ui::kDisabled;
  EXPECT_FALSE(off.focusable());
}

class Nodes : public ::testing::Test {
 protected:
  // A card with a button on it, and a text beside, at scale 2.
  void draw_frame() {
    nodes.begin_frame(2.0f);
    {
      ui::NodeScope card(nodes, ui::NodeSpec{.id = ui::node_id("card"),
                                            .role = ui::Role::Card,
                                            .name = "Brannoc",
                                            .rect = SDL_FRect{0, 0, 400, 400},
                                            .states = ui::kSelected,
                                            .action = ui::Action::Select,
                                            .tag = 0});
      nodes.add(ui::NodeSpec{.id = ui::node_id("pick"),
                             .role = ui::Role::Button,
                             .name = "Pick",
                             .rect = SDL_FRect{100, 300, 200, 60},
                             .action = ui::Action::Press,
                             .tag = 1});
    }
    nodes.add(ui::NodeSpec{.id = ui::node_id("left"),
                           .role = ui::Role::StaticText,
                           .name = "3 LEFT",
                           .value = "3",
                           .rect = SDL_FRect{500, 0, 100, 40}});
    nodes.end_frame();
  }
  ui::NodeRegistry nodes;
};

TEST_F(Nodes, ATreeInLogicalPixelsWithNamesAndValues) {
  draw_frame();
  const ui::NodeFrame& frame = nodes.last();
  ASSERT_EQ(frame.nodes.size(), 3u);
  const ui::Node& card = frame.nodes[0];
  EXPECT_EQ(frame.name(card), "Brannoc");
  EXPECT_EQ(card.first_child, 1);
  EXPECT_EQ(card.last_child, 1);
  EXPECT_EQ(frame.nodes[1].parent, 0);
  EXPECT_EQ(frame.nodes[1].next_sibling, -1);
  EXPECT_EQ(frame.nodes[2].parent, -1);
  EXPECT_EQ(frame.value(frame.nodes[2]), "3");
  EXPECT_FLOAT_EQ(frame.nodes[1].bounds.x, 50.0f);
  EXPECT_FLOAT_EQ(frame.nodes[1].bounds.h, 30.0f);
  EXPECT_FLOAT_EQ(frame.output_rect(frame.nodes[1]).y, 300.0f);
  EXPECT_EQ(frame.find(ui::node_id("pick")), &frame.nodes[1]);
  EXPECT_EQ(frame.find(ui::node_id("nothing")), nullptr);
}

// The target is the last drawn node with an action under the point (output
// pixels): a button on a card before the card, never a text.
TEST_F(Nodes, TheTargetUnderAPointIsTheTopmostThatActs) {
  draw_frame();
  struct Case {
    float x, y;
    int32_t tag;
  };
  for (const Case& c : {Case{150, 320, 1}, Case{99, 320, 0}, Case{10, 10, 0}, Case{399, 399, 0}, Case{400, 10, -1},
                        Case{550, 20, -1}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const ui::Node* hit = nodes.last().target_at(c.x, c.y);
    EXPECT_EQ(hit ? hit->tag : -1, c.tag);
  }
}

TEST_F(Nodes, FocusFollowsItsIdFromFrameToFrame) {
  draw_frame();
  EXPECT_FALSE(nodes.last().nodes[1].has(ui::kFocused));
  nodes.focus = ui::node_id("pick");
  draw_frame();
  EXPECT_TRUE(nodes.last().nodes[1].has(ui::kFocused));
  EXPECT_FALSE(nodes.last().nodes[0].has(ui::kFocused));
}

// A warm frame registers into the room the frames before it left.
TEST_F(Nodes, AWarmFrameTakesNoNewRoom) {
  draw_frame();
  draw_frame();
  const ui::Node* nodes_at = nodes.last().nodes.data();
  const char* text_at = nodes.last().text.data();
  draw_frame();
  draw_frame();
  EXPECT_EQ(nodes.last().nodes.data(), nodes_at);
  EXPECT_EQ(nodes.last().text.data(), text_at);
}

// A part left out of a frame comes back under the node open where it stood,
// with its own tree inside it.
TEST_F(Nodes, KeptNodesComeBackUnderTheNodeOpenThere) {
  ui::KeptNodes kept;
  nodes.begin_frame(1.0f);
  const size_t from = nodes.mark();
  {
    ui::NodeScope tabs(nodes, ui::NodeSpec{.id = ui::node_id("tabs"), .role = ui::Role::Heading, .name = "Sheet"});
    nodes.add(ui::NodeSpec{.id = ui::node_id("gear"), .role = ui::Role::Tab, .name = "Gear",
                           .description = "**Gear** What you carry."});
  }
  nodes.keep(from, kept);
  nodes.begin_frame(1.0f);
  {
    ui::NodeScope page(nodes, ui::NodeSpec{.id = ui::node_id("page"), .role = ui::Role::Heading, .name = "Page"});
    nodes.restore(kept);
  }
  nodes.end_frame();
  const ui::NodeFrame& frame = nodes.last();
  ASSERT_EQ(frame.nodes.size(), 3u);
  EXPECT_EQ(frame.name(frame.nodes[1]), "Sheet");
  EXPECT_EQ(frame.nodes[1].parent, 0);
  EXPECT_EQ(frame.nodes[2].parent, 1);
  EXPECT_EQ(frame.name(frame.nodes[2]), "Gear");
  EXPECT_EQ(frame.description(frame.nodes[2]), "Gear What you carry.") << "kept without its emphasis marks";
}

// The focus let go (its control gone) goes back, in the frame already drawn, to
// the field the drawing code gives the keys.
TEST_F(Nodes, AFocusLetGoGoesBackToTheFieldThatHoldsTheKeys) {
  nodes.focus = ui::node_id("pick");
  nodes.begin_frame(1.0f);
  nodes.add(ui::NodeSpec{.id = ui::node_id("words"), .role = ui::Role::TextField, .name = "Your words",
                         .states = ui::kFocused, .action = ui::Action::Edit});
  nodes.add(ui::NodeSpec{.id = ui::node_id("other"), .role = ui::Role::TextField, .name = "Other",
                         .action = ui::Action::Edit});
  EXPECT_FALSE(nodes.building().nodes[0].has(ui::kFocused)) << "the keyboard's focus is elsewhere";
  nodes.let_go_focus();
  nodes.end_frame();
  EXPECT_EQ(nodes.focus, 0u);
  EXPECT_TRUE(nodes.last().nodes[0].has(ui::kFocused));
  EXPECT_FALSE(nodes.last().nodes[1].has(ui::kFocused));
}

TEST_F(Nodes, TheDescriptionIsTheTreeAsAPlayerReadsIt) {
  nodes.focus = ui::node_id("pick");
  draw_frame();
  const Json doc = ui::describe_nodes(nodes.last());
  ASSERT_TRUE(doc.is_array());
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_EQ(doc[0]["role"], "card");
  EXPECT_EQ(doc[0]["name"], "Brannoc");
  EXPECT_EQ(doc[0]["selected"], true);
  EXPECT_EQ(doc[0]["focused"], false);
  ASSERT_EQ(doc[0]["children"].size(), 1u);
  const Json& pick = doc[0]["children"][0];
  EXPECT_EQ(pick["role"], "button");
  EXPECT_EQ(pick["focused"], true);
  EXPECT_EQ(pick["action"], "press");
  EXPECT_EQ(pick["bounds"], (Json{{"x", 50.0}, {"y", 150.0}, {"w", 100.0}, {"h", 30.0}}));
  EXPECT_EQ(doc[1]["role"], "static text");
  EXPECT_EQ(doc[1]["value"], "3");
  EXPECT_EQ(doc[1]["description"], "");
  EXPECT_TRUE(doc[1]["children"].empty());
}

// A panel drawn over part of the frame hides what lies wholly under it and cuts
// what it covers across one side; what it misses stays as it was.
TEST(NodeCover, HidesWhatLiesUnderAPanelAndCutsWhatItCoversAcrossASide) {
  struct Case {
    const char* what;
    SDL_FRect node;
    bool hidden;
    SDL_FRect left;  // logical pixels
  };
  const SDL_FRect panel{600, 100, 400, 800};
  for (const Case& c : {Case{"under", {700, 200, 100, 40}, true, {}},
                        Case{"beside", {100, 200, 100, 40}, false, {100, 200, 100, 40}},
                        Case{"right side", {550, 200, 100, 40}, false, {550, 200, 50, 40}},
                        Case{"left side", {950, 200, 100, 40}, false, {1000, 200, 50, 40}},
                        Case{"bottom", {700, 80, 100, 40}, false, {700, 80, 100, 20}},
                        Case{"top", {700, 880, 100, 40}, false, {700, 900, 100, 20}},
                        Case{"through, the part before kept", {500, 200, 600, 40}, false, {500, 200, 100, 40}}}) {
    SCOPED_TRACE(c.what);
    ui::NodeRegistry nodes;
    nodes.begin_frame(1.0f);
    nodes.add(ui::NodeSpec{.id = 1, .role = ui::Role::Button, .name = "b", .rect = c.node, .action = ui::Action::Press});
    nodes.cover(panel);
    nodes.add(ui::NodeSpec{.id = 2, .role = ui::Role::Tab, .name = "on the panel", .rect = SDL_FRect{700, 200, 50, 20}});
    nodes.end_frame();
    const ui::Node& node = nodes.last().nodes[0];
    EXPECT_EQ(node.has(ui::kHidden), c.hidden);
    EXPECT_EQ(node.focusable(), !c.hidden);
    EXPECT_FALSE(nodes.last().nodes[1].has(ui::kHidden)) << "what the panel draws is on top";
    EXPECT_EQ(ui::describe_nodes(nodes.last()).size(), c.hidden ? 1u : 2u);
    if (!c.hidden) {
      EXPECT_FLOAT_EQ(node.bounds.x, c.left.x);
      EXPECT_FLOAT_EQ(node.bounds.y, c.left.y);
      EXPECT_FLOAT_EQ(node.bounds.w, c.left.w);
      EXPECT_FLOAT_EQ(node.bounds.h, c.left.h);
    }
  }
}

// Tab's order is the order controls are drawn in, round from the last to the
// first; texts, disabled and hidden controls are passed over; from nothing it
// starts at the field that has the keyboard.
TEST(NodeFocus, TabMovesOverTheControlsInTheOrderTheyAreDrawn) {
  ui::NodeRegistry nodes;
  nodes.begin_frame(2.0f);
  const auto add = [&](const char* name, ui::Role role, uint8_t states) {
    nodes.add(ui::NodeSpec{.id = ui::node_id(name), .role = role, .name = name, .rect = SDL_FRect{10, 20, 100, 40},
                           .states = states, .action = ui::Action::Press});
  };
  add("title", ui::Role::Heading, 0);
  add("words", ui::Role::TextField, ui::kFocused);
  add("gear", ui::Role::Tab, 0);
  add("off", ui::Role::Button, ui::kDisabled);
  add("level up", ui::Role::Button, 0);
  nodes.end_frame();
  const ui::NodeFrame& frame = nodes.last();
  struct Case {
    const char* from;
    int step;
    const char* to;
  };
  for (const Case& c : {Case{"", 1, "gear"}, Case{"", -1, "level up"}, Case{"gear", 1, "level up"},
                        Case{"level up", 1, "words"}, Case{"words", -1, "level up"}, Case{"gear", -1, "words"},
                        Case{"gone", 1, "gear"}}) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.step);
    const ui::NodeId from = *c.from == 0 ? 0 : ui::node_id(c.from);
    EXPECT_EQ(ui::next_focus(frame, from, c.step), ui::node_id(c.to));
  }
  const std::optional<SDL_FPoint> at = ui::press_point(frame, ui::node_id("gear"));
  ASSERT_TRUE(at.has_value());
  EXPECT_FLOAT_EQ(at->x, 60.0f);
  EXPECT_FLOAT_EQ(at->y, 40.0f);
  EXPECT_FALSE(ui::press_point(frame, ui::node_id("gone")).has_value());
  EXPECT_EQ(ui::next_focus(ui::NodeFrame{}, 0, 1), 0u);
}

// Left and Right keep to the tabs of one bar: not the other bar's, not a
// button among them, not a disabled tab.
TEST(NodeFocus, ArrowsMoveAmongTheTabsOfOneBar) {
  ui::NodeRegistry nodes;
  nodes.begin_frame(1.0f);
  const auto tab = [&](const char* name, uint8_t states) {
    nodes.add(ui::NodeSpec{.id = ui::node_id(name), .role = ui::Role::Tab, .name = name, .states = states,
                           .action = ui::Action::Select});
  };
  tab("character", 0);
  nodes.add(ui::NodeSpec{.id = ui::node_id("level up"), .role = ui::Role::Button, .name = "level up",
                         .action = ui::Action::Press});
  tab("gear", 0);
  tab("spells", ui::kDisabled);
  tab("journal", 0);
  {
    ui::NodeScope rail(nodes, ui::NodeSpec{.id = ui::node_id("rail"), .role = ui::Role::Heading, .name = "rail"});
    tab("class", 0);
  }
  nodes.end_frame();
  struct Case {
    const char* from;
    int step;
    const char* to;
  };
  for (const Case& c : {Case{"character", 1, "gear"}, Case{"gear", 1, "journal"}, Case{"journal", 1, "character"},
                        Case{"character", -1, "journal"}, Case{"class", 1, "class"}}) {
    SCOPED_TRACE(testing::Message() << c.from << " " << c.step);
    EXPECT_EQ(ui::next_in_group(nodes.last(), ui::node_id(c.from), c.step), ui::node_id(c.to));
  }
  EXPECT_EQ(ui::next_in_group(nodes.last(), ui::node_id("gone"), 1), 0u);
}

// Enter uses the control reached by clicking it, and the focus stays on it; the
// control may hand the focus on (a card picked, to the button that confirms it),
// but a click that merely lets it go does not end the keyboard's way.
TEST(NodeFocus, AControlUsedKeepsTheFocusUnlessItHandsItOn) {
  ui::NodeRegistry nodes;
  nodes.begin_frame(1.0f);
  nodes.add(ui::NodeSpec{.id = ui::node_id("card"), .role = ui::Role::Card, .name = "card",
                         .rect = SDL_FRect{0, 0, 100, 100}, .action = ui::Action::Select});
  nodes.add(ui::NodeSpec{.id = ui::node_id("wake"), .role = ui::Role::Button, .name = "wake",
                         .rect = SDL_FRect{0, 200, 100, 40}, .action = ui::Action::Press});
  nodes.end_frame();
  struct Case {
    const char* handed;  // what the click sets the focus to: null leaves it, "" lets it go
    const char* after;
  };
  for (const Case& c : {Case{"wake", "wake"}, Case{nullptr, "card"}, Case{"", "card"}}) {
    SCOPED_TRACE(c.handed == nullptr ? "left" : c.handed);
    ui::KeyboardFocus keyboard;
    nodes.focus = ui::node_id("card");
    int clicks = 0;
    const bool used = keyboard.handle(nodes, vaun::test::key(SDLK_RETURN), [&](SDL_FPoint at) {
      ++clicks;
      EXPECT_FLOAT_EQ(at.y, 50.0f) << "the card's middle";
      if (c.handed != nullptr) nodes.focus = *c.handed != 0 ? ui::node_id(c.handed) : 0;
    });
    EXPECT_TRUE(used);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(nodes.focus, ui::node_id(c.after));
  }
}

}  // namespace

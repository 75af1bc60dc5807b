/*
 * Checks how mirror_frame turns each frame of registered UI nodes into a TreeMirror and reports
 * the TreeChanges between frames. The draw helper builds a frame with two tabs and a card holding
 * a button; tests add nodes through `extra` or vary the first tab's name and the card's states.
 * The cases cover the first frame's additions and what it leaves out, whole UTF-8 from malformed
 * input, an unchanged frame giving no changes, and a later frame's renames, state changes,
 * removals, child-list changes and focus move.
 */
#include "a11y/tree_mirror.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace vaun::client {
namespace {

using ui::NodeId;
using ui::NodeSpec;
using ui::Role;

// A frame as drawing code would register it: a tab bar of two tabs, a card with a
// button inside, and whatever `extra` adds.
ui::NodeFrame draw(const std::function<void(ui::NodeRegistry&)>& extra = {}, std::string_view first_tab = "CLASS",
                   uint8_t card_states = 0) {
  ui::NodeRegistry nodes;
  nodes.begin_frame(2.0f);
  nodes.add(NodeSpec{.id = ui::node_id("tab.1"), .role = Role::Tab, .name = first_tab, .rect = {0, 0, 100, 40}});
  nodes.add(NodeSpec{.id = ui::node_id("tab.2"), .role = Role::Tab, .name = "GEAR", .rect = {100, 0, 100, 40}});
  {
    // The NodeScope makes the card the parent of each node added while it lives, here the PICK
    // button.
    ui::NodeScope card(nodes, NodeSpec{.id = ui::node_id("card"),
                                       .role = Role::Card,
                                       .name = "Mira",
                                       .value = "A half-elf bard",
                                       .rect = {0, 100, 300, 200},
                                       .states = card_states,
                                       .action = ui::Action::Select});
    nodes.add(NodeSpec{.id = ui::node_id("card.pick"), .role = Role::Button, .name = "PICK", .rect = {10, 250, 80, 30}});
  }
  if (extra) extra(nodes);
  nodes.end_frame();
  return nodes.last();
}

// Ids of mirror nodes in their order, for comparing the removed list.
std::vector<NodeId> ids(const std::vector<MirrorNode>& nodes) {
  std::vector<NodeId> out;
  for (const MirrorNode& node : nodes) out.push_back(node.id);
  return out;
}

// The change recorded for `id`, or null when that node did not change.
const NodeChange* change_of(const TreeChanges& changes, NodeId id) {
  const auto at = std::find_if(changes.changed.begin(), changes.changed.end(),
                               [&](const NodeChange& c) { return c.id == id; });
  return at == changes.changed.end() ? nullptr : &*at;
}

TEST(TreeMirror, TheFirstFrameAddsParentsBeforeChildrenAndLeavesOutWhatIsHiddenOrRepeated) {
  TreeMirror mirror;
  const TreeChanges changes = mirror_frame(mirror, draw([](ui::NodeRegistry& nodes) {
    // Drawn over by a panel: neither it nor its child reaches a screen reader.
    ui::NodeScope hidden(nodes, NodeSpec{.id = ui::node_id("under"), .role = Role::Button, .name = "UNDER",
                                         .states = ui::kHidden});
    nodes.add(NodeSpec{.id = ui::node_id("under.child"), .role = Role::StaticText, .name = "child"});
  }));
  const std::vector<NodeId> expected{ui::node_id("tab.1"), ui::node_id("tab.2"), ui::node_id("card"),
                                     ui::node_id("card.pick")};
  EXPECT_EQ(changes.added, expected);
  // Node 0 holds the top-level nodes as its children, in the order they were added.
  EXPECT_EQ(mirror.nodes.at(0).children, (std::vector<NodeId>{expected[0], expected[1], expected[2]}));
  EXPECT_EQ(mirror.nodes.at(ui::node_id("card")).children, std::vector<NodeId>{expected[3]});
  EXPECT_EQ(mirror.nodes.at(ui::node_id("card.pick")).parent, ui::node_id("card"));
  // A hidden scope leaves out its children too, though the child carries no hidden state of its
  // own.
  EXPECT_FALSE(mirror.nodes.count(ui::node_id("under")));
  EXPECT_FALSE(mirror.nodes.count(ui::node_id("under.child")));
  // A card's summary is read after its name.
  EXPECT_EQ(mirror.nodes.at(ui::node_id("card")).about, "A half-elf bard");
}

// A story entry read back from a damaged log: the bus would end the program over
// its bytes, so what it is handed is whole UTF-8.
TEST(TreeMirror, MalformedWordsReachTheBusAsWholeCharacters) {
  TreeMirror mirror;
  mirror_frame(mirror, draw([](ui::NodeRegistry& nodes) {
    nodes.add(NodeSpec{.id = ui::node_id("entry"), .role = Role::StoryEntry, .name = "The mill\xFF wheel\xE2\x82",
                       .value = "half \xC3", .description = "cut \x80 here"});
  }));
  const MirrorNode& entry = mirror.nodes.at(ui::node_id("entry"));
  EXPECT_EQ(entry.name, "The mill\xEF\xBF\xBD wheel\xEF\xBF\xBD\xEF\xBF\xBD");
  // `about` joins value and description with ". ", after each malformed sequence has been
  // replaced.
  EXPECT_EQ(entry.about, "half \xEF\xBF\xBD. cut \xEF\xBF\xBD here");
}

TEST(TreeMirror, TheSameFrameAgainChangesNothing) {
  TreeMirror mirror;
  mirror_frame(mirror, draw());
  // Nothing is reported when the frame has the same nodes, words and states as before.
  EXPECT_TRUE(mirror_frame(mirror, draw()).empty());
}

TEST(TreeMirror, ANewFrameReportsWordsStatesFocusAndNodesThatCameAndWent) {
  TreeMirror mirror;
  mirror_frame(mirror, draw([](ui::NodeRegistry& nodes) {
    nodes.add(NodeSpec{.id = ui::node_id("note"), .role = Role::StaticText, .name = "Still weaving."});
  }));
  const TreeChanges changes = mirror_frame(mirror, draw({}, "CLASS 2", ui::kSelected | ui::kFocused));

  const NodeChange* renamed = change_of(changes, ui::node_id("tab.1"));
  ASSERT_NE(renamed, nullptr);
  // Only the first tab's name changed, so only its name flag is set.
  EXPECT_TRUE(renamed->name);
  EXPECT_FALSE(renamed->about);
  EXPECT_FALSE(renamed->states);
  const NodeChange* chosen = change_of(changes, ui::node_id("card"));
  ASSERT_NE(chosen, nullptr);
  EXPECT_TRUE(chosen->states);
  EXPECT_EQ(chosen->old_states, 0);
  // The second tab is unchanged and so has no entry at all.
  EXPECT_EQ(change_of(changes, ui::node_id("tab.2")), nullptr);

  EXPECT_EQ(ids(changes.removed), std::vector<NodeId>{ui::node_id("note")});
  // Removing the note changes only the root's child list, and `before` still lists the note last.
  ASSERT_EQ(changes.children.size(), 1u);
  EXPECT_EQ(changes.children[0].parent, 0u);
  EXPECT_EQ(changes.children[0].before.back(), ui::node_id("note"));
  // The card drawn with kFocused takes the focus, and the change reports 0 as the old focus.
  EXPECT_TRUE(changes.focus_moved);
  EXPECT_EQ(changes.old_focus, 0u);
  EXPECT_EQ(mirror.focus, ui::node_id("card"));
}

}  // namespace
}  // namespace vaun::client

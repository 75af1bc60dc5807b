// The window's nodes as UI Automation reads them, asked of the providers directly
// as a client's calls arrive at them: navigation, names, control types, bounds,
// states and the patterns that press a node.
#include "a11y/uia_bridge.h"
#include "a11y/uia_patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vaun::client {
namespace {

using ui::NodeId;
using ui::NodeSpec;
using ui::Role;

// A COM reference released when it leaves scope.
template <typename T>
struct Com {
  // The owned reference; the destructor releases it once.
  T* p = nullptr;
  Com() = default;
  explicit Com(T* take) : p(take) {}
  // Moving takes the pointer and nulls the source, so only one Com ever releases it.
  Com(Com&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
  Com& operator=(Com&& other) noexcept {
    // Swapping hands the old pointer to the moved-from Com, whose destructor releases it.
    std::swap(p, other.p);
    return *this;
  }
  ~Com() {
    // An empty Com, from a refused query or the end of a navigation, releases nothing.
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// Asks any element for an interface; a null source or a refused query leaves the pointer null and
// gives an empty Com, which tests use to check that a pattern is not offered.
template <typename T>
Com<T> query(IUnknown* from, const IID& iid) {
  T* out = nullptr;
  if (from) from->QueryInterface(iid, reinterpret_cast<void**>(&out));
  return Com<T>(out);
}

// The screen as drawing code registers it, at twice the logical density.
ui::NodeFrame draw(uint8_t card_states = 0, bool with_card = true) {
  // A fresh registry each call, at density 2, so each frame stands alone.
  ui::NodeRegistry nodes;
  nodes.begin_frame(2.0f);
  // Nine top-level nodes; only the card has a child.
  nodes.add(NodeSpec{.id = ui::node_id("title"), .role = Role::Heading, .name = "Choose", .rect = {0, 0, 200, 40}});
  nodes.add(NodeSpec{.id = ui::node_id("tab"), .role = Role::Tab, .name = "GEAR", .rect = {200, 0, 100, 40},
                     .states = ui::kSelected, .action = ui::Action::Select});
  // Without the card, PICK goes too; a frame drawn so makes an earlier card element stale.
  if (with_card) {
    // While this scope lives, added nodes become the card's children; it closes at the end of the
    // block, so Bold and later nodes are top-level again.
    ui::NodeScope card(nodes, NodeSpec{.id = ui::node_id("card"), .role = Role::Card, .name = "Mira",
                                       .rect = {0, 100, 300, 200}, .states = card_states,
                                       .action = ui::Action::Select});
    nodes.add(NodeSpec{.id = ui::node_id("card.pick"), .role = Role::Button, .name = "PICK",
                       .rect = {10, 250, 80, 30}, .action = ui::Action::Press});
  }
  nodes.add(NodeSpec{.id = ui::node_id("bold"), .role = Role::Chip, .name = "Bold", .rect = {0, 320, 60, 20},
                     .states = ui::kChecked, .action = ui::Action::Toggle});
  nodes.add(NodeSpec{.id = ui::node_id("field"), .role = Role::TextField, .name = "What do you do?",
                     .value = "open the gate", .rect = {0, 400, 600, 40}, .states = ui::kFocused,
                     .action = ui::Action::Edit});
  nodes.add(NodeSpec{.id = ui::node_id("story"), .role = Role::StoryEntry, .name = "The gate creaks.",
                     .rect = {0, 450, 600, 40}});
  nodes.add(NodeSpec{.id = ui::node_id("help"), .role = Role::Link, .name = "Rules", .rect = {0, 500, 60, 20},
                     .action = ui::Action::Press});
  nodes.add(NodeSpec{.id = ui::node_id("item"), .role = Role::ListItem, .name = "Rope", .rect = {0, 530, 60, 20}});
  nodes.add(NodeSpec{.id = ui::node_id("wake"), .role = Role::Button, .name = "WAKE", .rect = {0, 560, 60, 20},
                     .states = ui::kDisabled, .action = ui::Action::Press});
  nodes.end_frame();
  // The frame just finished by end_frame.
  return nodes.last();
}

struct Shown {
  // No window: the tests call the providers themselves, as a client's calls would arrive.
  std::unique_ptr<UiaBridge> bridge = make_uia_bridge(nullptr, "The Vaun", {});
  Shown(uint8_t card_states = 0) {
    // Bounds are this place plus each node's rect; for PICK, 100 plus 10 gives 110 and 50 plus 250
    // gives 300.
    bridge->show(draw(card_states), WindowPlace{.x = 100, .y = 50, .density = 2.0f, .width = 640, .height = 400});
  }
  Com<IRawElementProviderFragment> root() const {
    return query<IRawElementProviderFragment>(bridge->root(), IID_IRawElementProviderFragment);
  }
};

Com<IRawElementProviderFragment> go(const Com<IRawElementProviderFragment>& from, NavigateDirection way) {
  IRawElementProviderFragment* out = nullptr;
  // Navigate must succeed; a null result, meaning no such neighbour, gives an empty Com that ends
  // sibling walks.
  EXPECT_EQ(from->Navigate(way, &out), S_OK);
  return Com<IRawElementProviderFragment>(out);
}

VARIANT property(IUnknown* element, PROPERTYID id) {
  Com<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(element, IID_IRawElementProviderSimple);
  // VariantInit leaves VT_EMPTY when nothing is answered, so the callers' type checks fail instead
  // of reading garbage.
  VARIANT v;
  VariantInit(&v);
  EXPECT_TRUE(simple);
  if (simple) {
    EXPECT_EQ(simple->GetPropertyValue(id, &v), S_OK);
  }
  return v;
}

std::string name_of(IUnknown* element) {
  VARIANT v = property(element, UIA_NamePropertyId);
  std::string out;
  if (v.vt == VT_BSTR) {
    // Narrows each wide character to one char, exact for the ASCII names used here.
    for (const wchar_t* c = v.bstrVal; *c; ++c) out += static_cast<char>(*c);
  }
  VariantClear(&v);
  return out;
}

int control_type_of(IUnknown* element) {
  VARIANT v = property(element, UIA_ControlTypePropertyId);
  // -1 when the answer is not a 32-bit integer.
  return v.vt == VT_I4 ? v.lVal : -1;
}

bool flag_of(IUnknown* element, PROPERTYID id) {
  VARIANT v = property(element, id);
  // True only for a VT_BOOL set to VARIANT_TRUE.
  return v.vt == VT_BOOL && v.boolVal == VARIANT_TRUE;
}

std::vector<Com<IRawElementProviderFragment>> children(const Com<IRawElementProviderFragment>& parent) {
  std::vector<Com<IRawElementProviderFragment>> out;
  // The next sibling is fetched before the child is moved into the list, since the move leaves the
  // child empty.
  for (auto child = go(parent, NavigateDirection_FirstChild); child;) {
    auto next = go(child, NavigateDirection_NextSibling);
    out.push_back(std::move(child));
    child = std::move(next);
  }
  return out;
}

// The child of the root with the name; empty when none.
Com<IRawElementProviderFragment> named(const Shown& shown, const std::string& name) {
  for (auto& child : children(shown.root())) {
    // Moving the match out keeps it from being released along with the list.
    if (name_of(child.p) == name) return std::move(child);
  }
  return {};
}

// Nodes are told apart by their runtime ids, as clients do: each navigation may
// hand out a new object for the same node.
std::vector<int> runtime_id(const Com<IRawElementProviderFragment>& f) {
  SAFEARRAY* array = nullptr;
  std::vector<int> out;
  EXPECT_EQ(f->GetRuntimeId(&array), S_OK);
  // Compares at most the first three parts of the id.
  for (LONG i = 0; array && i < 3; ++i) {
    int part = 0;
    SafeArrayGetElement(array, &i, &part);
    out.push_back(part);
  }
  if (array) SafeArrayDestroy(array);
  return out;
}

bool same(IUnknown* a, IUnknown* b) {
  // Compared through IUnknown, as COM identity requires: two interface pointers to one object can
  // differ.
  Com<IUnknown> x = query<IUnknown>(a, IID_IUnknown);
  Com<IUnknown> y = query<IUnknown>(b, IID_IUnknown);
  return x.p == y.p;
}

TEST(UiAutomation, TheRootsChildrenAreTheFramesTopNodesInOrderAndTheirChildrenLieBelow) {
  Shown shown;
  std::vector<std::string> names;
  // The top nodes in drawing order; PICK is absent because it lies under the card.
  for (const auto& child : children(shown.root())) names.push_back(name_of(child.p));
  EXPECT_EQ(names, (std::vector<std::string>{"Choose", "GEAR", "Mira", "Bold", "What do you do?", "The gate creaks.",
                                             "Rules", "Rope", "WAKE"}));
  auto card = named(shown, "Mira");
  ASSERT_TRUE(card);
  auto pick = go(card, NavigateDirection_FirstChild);
  ASSERT_TRUE(pick);
  EXPECT_EQ(name_of(pick.p), "PICK");
  // Compared by runtime id, since the parent found by navigation may be a new object.
  EXPECT_EQ(runtime_id(go(pick, NavigateDirection_Parent)), runtime_id(card));
  // A top-level node's parent is the root itself.
  EXPECT_TRUE(same(go(card, NavigateDirection_Parent).p, shown.root().p));
  // PICK is the card's only child, so it has no next sibling.
  EXPECT_FALSE(go(pick, NavigateDirection_NextSibling));
  auto last = go(shown.root(), NavigateDirection_LastChild);
  ASSERT_TRUE(last);
  // The last top child is WAKE, so the one before it is Rope.
  EXPECT_EQ(name_of(go(last, NavigateDirection_PreviousSibling).p), "Rope");
  IRawElementProviderFragmentRoot* root_of_pick = nullptr;
  ASSERT_EQ(pick->get_FragmentRoot(&root_of_pick), S_OK);
  EXPECT_TRUE(same(root_of_pick, shown.bridge->root()));
  // A raw pointer, released by hand.
  root_of_pick->Release();
}

TEST(UiAutomation, EachRoleReadsAsTheControlTypeScreenReadersKnow) {
  Shown shown;
  // Each role's control type; for instance a card reads as a radio button, a chip as a toggle
  // button and a story entry as text.
  const std::pair<const char*, int> cases[] = {
      {"Choose", kHeaderControl},      {"GEAR", kTabItemControl},         {"Mira", kRadioButtonControl},
      {"Bold", kToggleButtonControl}, {"What do you do?", kEditControl}, {"The gate creaks.", kTextControl},
      {"Rules", kHyperlinkControl},    {"Rope", kListItemControl},        {"WAKE", kButtonControl},
  };
  for (const auto& [name, type] : cases) {
    auto node = named(shown, name);
    ASSERT_TRUE(node) << name;
    EXPECT_EQ(control_type_of(node.p), type) << name;
  }
}

TEST(UiAutomation, BoundsAreScreenPixelsAndIdsStayTheNodes) {
  Shown shown;
  auto card = named(shown, "Mira");
  ASSERT_TRUE(card);
  auto pick = go(card, NavigateDirection_FirstChild);
  ASSERT_TRUE(pick);
  UiaRect box{};
  ASSERT_EQ(pick->get_BoundingRectangle(&box), S_OK);
  EXPECT_DOUBLE_EQ(box.left, 110);  // the window's place plus the output pixels drawn
  EXPECT_DOUBLE_EQ(box.top, 300);
  // The rect's own 80 by 30, not multiplied by density.
  EXPECT_DOUBLE_EQ(box.width, 80);
  EXPECT_DOUBLE_EQ(box.height, 30);

  // Navigating to PICK a second time gives the same id.
  EXPECT_EQ(runtime_id(pick), runtime_id(go(card, NavigateDirection_FirstChild)));
  EXPECT_NE(runtime_id(pick), runtime_id(card));

  IRawElementProviderFragmentRoot* root = nullptr;
  ASSERT_EQ(pick->get_FragmentRoot(&root), S_OK);
  IRawElementProviderFragment* hit = nullptr;
  // In screen pixels the point lies inside both the card and PICK; the node returned is PICK.
  EXPECT_EQ(root->ElementProviderFromPoint(120, 310, &hit), S_OK);  // on the button, inside the card
  EXPECT_EQ(name_of(hit), "PICK");
  if (hit) hit->Release();
  root->Release();
}

TEST(UiAutomation, PatternsAskTheMainLoopToPressOrFocusTheNode) {
  Shown shown;
  auto card = named(shown, "Mira");
  ASSERT_TRUE(card);
  auto pick = go(card, NavigateDirection_FirstChild);
  // PICK's Press action offers the invoke pattern.
  auto invoke = query<IInvokeProvider>(pick.p, kIidInvokeProvider);
  ASSERT_TRUE(invoke);
  EXPECT_EQ(invoke->Invoke(), S_OK);
  // The card's Select action offers selection; selecting it queues a Press of the card.
  auto select = query<ISelectionItemProvider>(card.p, kIidSelectionItemProvider);
  ASSERT_TRUE(select);
  EXPECT_EQ(select->Select(), S_OK);
  // Focusing Rope queues a Focus request.
  EXPECT_EQ(named(shown, "Rope")->SetFocus(), S_OK);
  auto disabled = query<IInvokeProvider>(named(shown, "WAKE").p, kIidInvokeProvider);
  ASSERT_TRUE(disabled);
  // The disabled WAKE offers invoke but refuses it and queues nothing, which is why three requests
  // follow, not four.
  EXPECT_EQ(disabled->Invoke(), kElementNotEnabled);

  // The queue comes back in call order and is emptied by taking it.
  const std::vector<AccessRequest> asked = shown.bridge->take_requests();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[0].kind, AccessRequest::Kind::Press);
  EXPECT_EQ(asked[0].id, ui::node_id("card.pick"));
  EXPECT_EQ(asked[1].kind, AccessRequest::Kind::Press);
  EXPECT_EQ(asked[1].id, ui::node_id("card"));
  EXPECT_EQ(asked[2].kind, AccessRequest::Kind::Focus);
  EXPECT_EQ(asked[2].id, ui::node_id("item"));
  EXPECT_TRUE(shown.bridge->take_requests().empty());

  // A node offers only the patterns of its action.
  EXPECT_FALSE(query<IInvokeProvider>(card.p, kIidInvokeProvider));
  // PICK has no value to read, so no value pattern.
  EXPECT_FALSE(query<IValueProvider>(pick.p, kIidValueProvider));
}

TEST(UiAutomation, StatesReadAsSelectionToggleValueAndFocus) {
  // The card is drawn already selected.
  Shown shown(ui::kSelected);
  auto card = query<ISelectionItemProvider>(named(shown, "Mira").p, kIidSelectionItemProvider);
  ASSERT_TRUE(card);
  BOOL selected = FALSE;
  EXPECT_EQ(card->get_IsSelected(&selected), S_OK);
  EXPECT_TRUE(selected);
  EXPECT_EQ(card->Select(), S_OK);  // already the chosen one: nothing to press
  EXPECT_TRUE(shown.bridge->take_requests().empty());

  auto chip = query<IToggleProvider>(named(shown, "Bold").p, kIidToggleProvider);
  ASSERT_TRUE(chip);
  int state = kToggleOff;
  // Bold was drawn with kChecked, so it reads as on.
  EXPECT_EQ(chip->get_ToggleState(&state), S_OK);
  EXPECT_EQ(state, kToggleOn);

  auto field = named(shown, "What do you do?");
  auto value = query<IValueProvider>(field.p, kIidValueProvider);
  ASSERT_TRUE(value);
  BSTR words = nullptr;
  // The field's value, not its name; the caller frees the string.
  EXPECT_EQ(value->get_Value(&words), S_OK);
  EXPECT_EQ(std::wstring(words ? words : L""), L"open the gate");
  SysFreeString(words);
  // kFocused gives keyboard focus; the story entry, which has no action, is not focusable.
  EXPECT_TRUE(flag_of(field.p, UIA_HasKeyboardFocusPropertyId));
  EXPECT_TRUE(flag_of(field.p, UIA_IsKeyboardFocusablePropertyId));
  EXPECT_FALSE(flag_of(named(shown, "The gate creaks.").p, UIA_IsKeyboardFocusablePropertyId));
  // kDisabled reads as not enabled.
  EXPECT_FALSE(flag_of(named(shown, "WAKE").p, UIA_IsEnabledPropertyId));
}

TEST(UiAutomation, ANodeThatLeftTheFrameSaysItIsGone) {
  Shown shown;
  auto card = named(shown, "Mira");
  ASSERT_TRUE(card);
  // Redrawn without the card on the same bridge; the card element held from before now names a
  // node outside the frame.
  shown.bridge->show(draw(0, false), WindowPlace{});
  Com<IRawElementProviderSimple> simple = query<IRawElementProviderSimple>(card.p, IID_IRawElementProviderSimple);
  VARIANT v;
  VariantInit(&v);
  // A stale node answers no property, offers no pattern, does not navigate, and queues nothing.
  EXPECT_EQ(simple->GetPropertyValue(UIA_NamePropertyId, &v), kElementNotAvailable);
  auto invoke = query<ISelectionItemProvider>(card.p, kIidSelectionItemProvider);
  EXPECT_FALSE(invoke);
  IRawElementProviderFragment* next = nullptr;
  EXPECT_EQ(card->Navigate(NavigateDirection_NextSibling, &next), kElementNotAvailable);
  EXPECT_EQ(next, nullptr);
  EXPECT_TRUE(shown.bridge->take_requests().empty());
}

}  // namespace
}  // namespace vaun::client

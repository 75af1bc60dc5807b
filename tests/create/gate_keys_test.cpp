// The choose screen without a mouse, through the keyboard's focus every screen
// shares, and its layout in small windows and with many characters.
#include "create/choose_layout.h"
#include "create/gate_screen.h"

#include "../ui/canvas.h"
#include "common/json_read.h"
#include "tests/support/sdl_events.h"
#include "ui/focus.h"
#include "ui/key_bindings.h"
#include "ui/node_describe.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::Canvas;
using test::key;

Model offering(size_t count) {
  Model m;
  m.screen = Screen::Choose;
  m.can_create = true;
  const char* ids[] = {"fighter", "rogue", "wizard"};
  for (size_t i = 0; i < count; ++i) {
    m.pregens.push_back(Pregen{ids[i % 3], "Hero " + std::to_string(i), "Ready for the road."});
  }
  return m;
}

// One frame as the window draws it: the screen, the ring over it, and the focus
// let go when its control is no longer drawn.
void draw(GateScreen& gate, const Model& m, SDL_FRect area = {0, 0, 1600, 1000}) {
  Canvas::get().clear();
  ui::NodeRegistry& nodes = ui::frame_nodes();
  nodes.begin_frame(1.0f);
  gate.draw(Canvas::get().painter(), m, area, 10.0f);
  ui::draw_reached_ring(Canvas::get().painter(), nodes);
  if (nodes.focus != 0 && !ui::press_point(nodes.building(), nodes.focus)) nodes.let_go_focus();
  nodes.end_frame();
}

void focused_names(const Json& nodes, std::string& out) {
  for (const Json& node : nodes) {
    if (node.value("focused", false)) out += (out.empty() ? "" : " + ") + node.value("name", "");
    focused_names(member(node, "children"), out);
  }
}

// The names of the controls the last frame's description marks focused; empty for none.
std::string focused() {
  std::string out;
  focused_names(ui::describe_nodes(ui::frame_nodes().last()), out);
  return out;
}

// The keyboard brought to the control of the last frame with the name.
void reach(const std::string& name) {
  const ui::NodeFrame& frame = ui::frame_nodes().last();
  for (const ui::Node& node : frame.nodes) {
    if (frame.name(node) == name) {
      ui::frame_nodes().focus = node.id;
      return;
    }
  }
  ADD_FAILURE() << "no control named " << name;
}

class GateKeys : public ::testing::Test {
 protected:
  void SetUp() override { ui::frame_nodes().focus = 0; }
  void TearDown() override { ui::frame_nodes().focus = 0; }

  // A key as the window hands it on: the screen's own keys, else the keys every
  // screen shares (which use a control by clicking it), else the screen; then the
  // next frame.
  bool press(GateScreen& gate, const Model& m, SDL_Keycode k, SDL_Keymod mod = SDL_KMOD_NONE) {
    const SDL_Event e = key(k, mod);
    const auto click = [&gate, &m](SDL_FPoint at) {
      ui::click_at(at, [&gate, &m, at](const SDL_Event& pressed) { gate.handle_event(pressed, at.x, at.y, m); });
    };
    bool used = !GateScreen::keeps_key(e) && keyboard_.handle(ui::frame_nodes(), e, click);
    if (!used) used = gate.handle_event(e, 0, 0, m);
    draw(gate, m);
    return used;
  }

 private:
  ui::KeyboardFocus keyboard_;
};

TEST_F(GateKeys, ArrowsTabAndEnterPickThenConfirm) {
  const Model m = offering(3);
  GateScreen gate;
  gate.can_create_own = true;
  std::vector<std::string> woke;
  int own = 0;
  gate.on_choose = [&](const std::string& id) { woke.push_back(id); };
  gate.on_create_own = [&] { ++own; };
  draw(gate, m);
  EXPECT_EQ(focused(), "");

  EXPECT_TRUE(press(gate, m, SDLK_RIGHT));
  EXPECT_EQ(focused(), "Hero 0") << "the first arrow reaches the first card";
  press(gate, m, SDLK_RIGHT);
  press(gate, m, SDLK_RIGHT);
  press(gate, m, SDLK_RIGHT);
  EXPECT_EQ(focused(), "Hero 2") << "and stops at the last";
  press(gate, m, SDLK_LEFT);
  EXPECT_EQ(focused(), "Hero 1");

  EXPECT_TRUE(press(gate, m, SDLK_RETURN));
  EXPECT_EQ(gate.chosen, 1);
  EXPECT_EQ(focused(), "WAKE AS HERO 1") << "the button of the card just picked";
  EXPECT_TRUE(woke.empty()) << "a pick is not yet a choice";

  // Tab runs through the cards and both buttons and comes round again.
  press(gate, m, SDLK_TAB);
  EXPECT_EQ(focused(), "MAKE YOUR OWN");
  press(gate, m, SDLK_TAB);
  EXPECT_EQ(focused(), "Hero 0");
  press(gate, m, SDLK_TAB, SDL_KMOD_LSHIFT);
  EXPECT_EQ(focused(), "MAKE YOUR OWN");
  press(gate, m, SDLK_UP);
  EXPECT_EQ(focused(), "WAKE AS HERO 1");

  EXPECT_TRUE(press(gate, m, SDLK_KP_ENTER));
  EXPECT_EQ(woke, std::vector<std::string>{"rogue"});

  // Escape still un-picks, even with the button reached; Enter on the own link
  // asks for one's own character.
  press(gate, m, SDLK_ESCAPE);
  EXPECT_EQ(gate.chosen, -1);
  EXPECT_EQ(focused(), "") << "the button went with the pick";
  reach("MAKE YOUR OWN");
  press(gate, m, SDLK_RETURN);
  EXPECT_EQ(own, 1);
}

// Every key the table binds for choosing a character or for the connecting screen,
// and Tab and Shift+Tab, pressed as the window hands them on, do what their command
// names, from a control and from none.
struct GateCase {
  ui::Command command;
  Screen screen;
  const char* from;  // the control reached before the key; empty: none
  int32_t chosen;
  const char* reached;  // the control reached after it
  int32_t chosen_after;
  int local_after;
};

TEST_F(GateKeys, EveryKeyOfTheGateReachesItsCommand) {
  using ui::Command;
  const std::vector<GateCase> cases = {
      {Command::NextControl, Screen::Choose, "Hero 1", -1, "Hero 2", -1, 0},
      {Command::PreviousControl, Screen::Choose, "Hero 1", -1, "Hero 0", -1, 0},
      {Command::CardLeft, Screen::Choose, "Hero 1", -1, "Hero 0", -1, 0},
      {Command::CardRight, Screen::Choose, "Hero 1", -1, "Hero 2", -1, 0},
      {Command::CardDown, Screen::Choose, "Hero 1", -1, "MAKE YOUR OWN", -1, 0},
      {Command::CardUp, Screen::Choose, "MAKE YOUR OWN", -1, "Hero 0", -1, 0},
      {Command::CardLeft, Screen::Choose, "", 2, "Hero 2", 2, 0},
      {Command::CardDown, Screen::Choose, "", 1, "WAKE AS HERO 1", 1, 0},
      {Command::CardUp, Screen::Choose, "WAKE AS HERO 1", 1, "Hero 1", 1, 0},
      {Command::Pick, Screen::Choose, "Hero 1", -1, "WAKE AS HERO 1", 1, 0},
      {Command::Pick, Screen::Choose, "", 2, "Hero 2", 2, 0},
      {Command::ChooseAgain, Screen::Choose, "Hero 1", 1, "Hero 1", -1, 0},
      {Command::PlayLocal, Screen::Connecting, "", -1, "", -1, 1},
  };
  for (const ui::KeyBinding& b : ui::kKeyBindings) {
    const bool tab = b.command == Command::NextControl || b.command == Command::PreviousControl;
    if (b.row->place != ui::KeyPlace::Choosing && b.row->place != ui::KeyPlace::Connecting && !tab) continue;
    ASSERT_NE(std::ranges::find(cases, b.command, &GateCase::command), cases.end())
        << b.row->keys << ": no case shows what this command does";
    for (const GateCase& c : cases) {
      for (const SDL_Keycode k : {b.key, b.keypad}) {
        if (c.command != b.command || k == SDLK_UNKNOWN) continue;
        SCOPED_TRACE(std::string(b.row->keys) + " pressed as " + SDL_GetKeyName(k) + " from \"" + c.from + "\"");
        Model m = offering(3);
        m.screen = c.screen;
        GateScreen gate;
        gate.can_create_own = true;
        gate.offer_local = true;
        int local = 0;
        gate.on_play_local = [&local] { ++local; };
        gate.chosen = c.chosen;
        ui::frame_nodes().focus = 0;
        draw(gate, m);
        if (*c.from) reach(c.from);
        draw(gate, m);
        EXPECT_TRUE(press(gate, m, k, b.held));
        EXPECT_EQ(focused(), c.reached);
        EXPECT_EQ(gate.chosen, c.chosen_after);
        EXPECT_EQ(local, c.local_after);
      }
    }
  }
}

// The topmost row of a column, above `below`, drawn close to the colour; -1 when none.
int topmost_row_near(const Canvas& canvas, int x, int below, const test::Pixel& colour) {
  for (int y = 0; y < below; ++y) {
    const test::Pixel p = canvas.at(x, y);
    if (std::abs(p.r - colour.r) < 40 && std::abs(p.g - colour.g) < 40 && std::abs(p.b - colour.b) < 40) return y;
  }
  return -1;
}

// The ring is the one every screen draws, in the cards' own colour (a gold ring
// would be lost against the gold outline of a picked card), round the card where
// it is drawn: raised with it when it is picked.
TEST_F(GateKeys, TheFocusRingGoesRoundTheFocusedCardInTheCardsColour) {
  const Model m = offering(3);
  const SDL_FRect area{0, 0, 400, 300};
  Canvas& canvas = Canvas::get();
  const test::Pixel thread = test::pixel_of(ui::Theme::get().color(ui::key::thread));
  for (const bool picked : {false, true}) {
    SCOPED_TRACE(picked ? "a picked card, raised" : "a card at rest");
    GateScreen gate;
    gate.chosen = picked ? 0 : -1;
    draw(gate, m, area);
    reach("Hero 0");
    draw(gate, m, area);
    canvas.read();
    // The focus scrolls its card into view; the same place without the ring is the reference.
    const SDL_FRect card = gate.card_rect(0);
    const int x = static_cast<int>(card.x + card.w / 2.0f);
    const int ring = topmost_row_near(canvas, x, static_cast<int>(card.y), thread);
    const float lift = picked ? 4.0f : 0.0f;
    EXPECT_NEAR(static_cast<float>(ring), card.y - lift - 3.0f, 1.5f) << "just outside the card as drawn";
    ui::frame_nodes().focus = 0;
    draw(gate, m, area);
    canvas.read();
    ASSERT_FLOAT_EQ(gate.card_rect(0).y, card.y);
    EXPECT_EQ(topmost_row_near(canvas, x, static_cast<int>(card.y), thread), -1) << "no ring without the keyboard";
  }
}

TEST(ChooseLayout, SmallWindowsKeepTheNoteInViewAndManyCardsWrap) {
  Canvas::get().clear();
  const float s = 1.0f;
  // The smallest window, a card picked: all three side by side and the button's note in the window.
  const ChooseContent three{.cards = 3, .confirm = true, .own_link = false, .card_height = {}};
  const SDL_FRect small{0, 0, 900, 620};
  const ChooseLayout l = choose_layout(small, three, s);
  ASSERT_EQ(l.cards.size(), 3u);
  EXPECT_FLOAT_EQ(l.cards[0].y, l.cards[2].y);
  EXPECT_LE(l.below_cards + 90.0f, small.h) << "the note under the button is in the window";

  // Many characters wrap into rows of cards no narrower than 200, none over another.
  const ChooseContent many{.cards = 14, .confirm = false, .own_link = true, .card_height = {}};
  const ChooseLayout rows = choose_layout(SDL_FRect{0, 0, 1600, 1000}, many, s);
  ASSERT_EQ(rows.cards.size(), 14u);
  for (size_t i = 0; i < rows.cards.size(); ++i) {
    EXPECT_GE(rows.cards[i].w, 200.0f);
    EXPECT_GE(rows.cards[i].x, 0.0f);
    EXPECT_LE(rows.cards[i].x + rows.cards[i].w, 1600.0f);
    for (size_t j = i + 1; j < rows.cards.size(); ++j) {
      const SDL_FRect& a = rows.cards[i];
      const SDL_FRect& b = rows.cards[j];
      EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h) << i << " " << j;
    }
  }
  EXPECT_GT(rows.bottom, 1000.0f) << "more than a window: left to the scroll";

  // A card that needs more room makes its whole row taller.
  const ChooseContent tall{.cards = 3, .confirm = false, .own_link = false,
                           .card_height = [](size_t i, float) { return i == 1 ? 420.0f : 0.0f; }};
  const ChooseLayout grown = choose_layout(SDL_FRect{0, 0, 1600, 1000}, tall, s);
  for (const SDL_FRect& card : grown.cards) EXPECT_FLOAT_EQ(card.h, 420.0f);
}

TEST_F(GateKeys, AFocusedCardBelowTheWindowScrollsIntoView) {
  const Model m = offering(14);
  GateScreen gate;
  const SDL_FRect area{0, 0, 1600, 1000};
  draw(gate, m, area);
  ASSERT_GT(gate.scroll_max, 0.0f);
  EXPECT_FLOAT_EQ(gate.scroll, 0.0f);
  reach("Hero 13");
  draw(gate, m, area);
  EXPECT_EQ(focused(), "Hero 13");
  const SDL_FRect last = gate.card_rect(13);
  EXPECT_GE(last.y, 0.0f);
  EXPECT_LE(last.y + last.h, area.h);
  // The wheel scrolls back up, and the keyboard's place is left with it.
  SDL_Event wheel{};
  wheel.type = SDL_EVENT_MOUSE_WHEEL;
  wheel.wheel.y = 100.0f;
  EXPECT_TRUE(gate.handle_event(wheel, 800, 500, m));
  EXPECT_FLOAT_EQ(gate.scroll, 0.0f);
  EXPECT_EQ(ui::frame_nodes().focus, 0u);
}

}  // namespace
}  // namespace vaun::client

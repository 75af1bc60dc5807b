// The choose screen without a mouse, and its layout in small windows and with
// many characters.
#include "create/choose_layout.h"
#include "create/gate_screen.h"

#include "../ui/canvas.h"
#include "tests/support/sdl_events.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using test::Canvas;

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

using test::key;

void draw(GateScreen& gate, const Model& m, SDL_FRect area = {0, 0, 1600, 1000}) {
  Canvas::get().clear();
  vaun::ui::frame_nodes().begin_frame(1.0f);
  gate.draw(Canvas::get().painter(), m, area, 10.0f);
  vaun::ui::frame_nodes().end_frame();
}

bool press(GateScreen& gate, const Model& m, SDL_Keycode k, SDL_Keymod mod = SDL_KMOD_NONE) {
  const bool used = gate.handle_event(key(k, mod), 0, 0, m);
  draw(gate, m);
  return used;
}

TEST(GateKeys, ArrowsTabAndEnterPickThenConfirm) {
  const Model m = offering(3);
  GateScreen gate;
  gate.can_create_own = true;
  std::vector<std::string> woke;
  int own = 0;
  gate.on_choose = [&](const std::string& id) { woke.push_back(id); };
  gate.on_create_own = [&] { ++own; };
  draw(gate, m);

  EXPECT_TRUE(press(gate, m, SDLK_RIGHT));
  EXPECT_EQ(gate.focus, 0) << "the first arrow reaches the first card";
  press(gate, m, SDLK_RIGHT);
  press(gate, m, SDLK_RIGHT);
  press(gate, m, SDLK_RIGHT);
  EXPECT_EQ(gate.focus, 2) << "and stops at the last";
  press(gate, m, SDLK_LEFT);
  EXPECT_EQ(gate.focus, 1);

  EXPECT_TRUE(press(gate, m, SDLK_RETURN));
  EXPECT_EQ(gate.chosen, 1);
  EXPECT_EQ(gate.focus, GateScreen::kFocusConfirm) << "the button of the card just picked";
  EXPECT_TRUE(woke.empty()) << "a pick is not yet a choice";

  // Tab runs through the cards and both buttons and comes round again.
  press(gate, m, SDLK_TAB);
  EXPECT_EQ(gate.focus, GateScreen::kFocusOwn);
  press(gate, m, SDLK_TAB);
  EXPECT_EQ(gate.focus, 0);
  press(gate, m, SDLK_TAB, SDL_KMOD_LSHIFT);
  EXPECT_EQ(gate.focus, GateScreen::kFocusOwn);
  press(gate, m, SDLK_UP);
  EXPECT_EQ(gate.focus, GateScreen::kFocusConfirm);

  EXPECT_TRUE(press(gate, m, SDLK_KP_ENTER));
  EXPECT_EQ(woke, std::vector<std::string>{"rogue"});

  // Escape still un-picks; Enter on the own link asks for one's own character.
  press(gate, m, SDLK_ESCAPE);
  EXPECT_EQ(gate.chosen, -1);
  gate.focus = GateScreen::kFocusOwn;
  press(gate, m, SDLK_RETURN);
  EXPECT_EQ(own, 1);
}

// Every key the table binds for choosing a character or for the connecting screen,
// pressed through the gate's own event handler, does what its command names.
struct GateCase {
  ui::Command command;
  Screen screen;
  int32_t focus;
  int32_t chosen;
  std::function<bool(const GateScreen&, int local)> reached;
};

TEST(GateKeys, EveryKeyOfTheGateReachesItsCommand) {
  using ui::Command;
  const std::vector<GateCase> cases = {
      {Command::NextCard, Screen::Choose, 1, -1, [](const GateScreen& g, int) { return g.focus == 2; }},
      {Command::PreviousCard, Screen::Choose, 1, -1, [](const GateScreen& g, int) { return g.focus == 0; }},
      {Command::CardLeft, Screen::Choose, 1, -1, [](const GateScreen& g, int) { return g.focus == 0; }},
      {Command::CardRight, Screen::Choose, 1, -1, [](const GateScreen& g, int) { return g.focus == 2; }},
      {Command::CardDown, Screen::Choose, 1, -1,
       [](const GateScreen& g, int) { return g.focus == GateScreen::kFocusOwn; }},
      {Command::CardUp, Screen::Choose, GateScreen::kFocusOwn, -1,
       [](const GateScreen& g, int) { return g.focus == 0; }},
      {Command::Pick, Screen::Choose, 1, -1, [](const GateScreen& g, int) { return g.chosen == 1; }},
      {Command::ChooseAgain, Screen::Choose, 1, 1, [](const GateScreen& g, int) { return g.chosen == -1; }},
      {Command::PlayLocal, Screen::Connecting, -1, -1, [](const GateScreen&, int local) { return local == 1; }},
  };
  for (const ui::KeyBinding& b : ui::kKeyBindings) {
    if (b.row->place != ui::KeyPlace::Choosing && b.row->place != ui::KeyPlace::Connecting) continue;
    const auto c = std::ranges::find(cases, b.command, &GateCase::command);
    ASSERT_NE(c, cases.end()) << b.row->keys << ": no case shows what this command does";
    for (const SDL_Keycode k : {b.key, b.keypad}) {
      if (k == SDLK_UNKNOWN) continue;
      SCOPED_TRACE(std::string(b.row->keys) + " pressed as " + SDL_GetKeyName(k));
      Model m = offering(3);
      m.screen = c->screen;
      GateScreen gate;
      gate.can_create_own = true;
      gate.offer_local = true;
      int local = 0;
      gate.on_play_local = [&local] { ++local; };
      gate.chosen = c->chosen;
      draw(gate, m);
      gate.focus = c->focus;
      EXPECT_TRUE(gate.handle_event(key(k, b.held), 0, 0, m));
      EXPECT_TRUE(c->reached(gate, local));
    }
  }
}

TEST(GateKeys, TheFocusRingIsDrawnAroundTheFocusedCard) {
  const Model m = offering(3);
  const SDL_FRect area{0, 0, 400, 300};
  GateScreen gate;
  draw(gate, m, area);
  Canvas& canvas = Canvas::get();
  canvas.read();
  gate.focus = 0;
  draw(gate, m, area);
  // The focus scrolls its card into view; the same place without the ring is the reference.
  const SDL_FRect card = gate.card_rect(0);
  const int x = static_cast<int>(card.x - 5.0f);
  const int y = static_cast<int>(card.y + 40.0f);
  canvas.read();
  const test::Pixel ring = canvas.at(x, y);
  gate.focus = -1;
  draw(gate, m, area);
  canvas.read();
  ASSERT_FLOAT_EQ(gate.card_rect(0).y, card.y);
  const test::Pixel before = canvas.at(x, y);
  const test::Pixel thread = test::pixel_of(ui::Theme::get().color(ui::key::thread));
  EXPECT_GT(ring.sum(), before.sum() + 60) << "a light ring just outside the card";
  EXPECT_NEAR(ring.b, thread.b, 60);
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

TEST(GateKeys, AFocusedCardBelowTheWindowScrollsIntoView) {
  const Model m = offering(14);
  GateScreen gate;
  const SDL_FRect area{0, 0, 1600, 1000};
  draw(gate, m, area);
  ASSERT_GT(gate.scroll_max, 0.0f);
  EXPECT_FLOAT_EQ(gate.scroll, 0.0f);
  gate.focus = 13;
  draw(gate, m, area);
  const SDL_FRect last = gate.card_rect(13);
  EXPECT_GE(last.y, 0.0f);
  EXPECT_LE(last.y + last.h, area.h);
  // The wheel scrolls back up.
  SDL_Event wheel{};
  wheel.type = SDL_EVENT_MOUSE_WHEEL;
  wheel.wheel.y = 100.0f;
  EXPECT_TRUE(gate.handle_event(wheel, 800, 500, m));
  EXPECT_FLOAT_EQ(gate.scroll, 0.0f);
}

}  // namespace
}  // namespace vaun::client

#include "create/gate_screen.h"
#include "ui/key_help.h"
#include "ui/nodes.h"

#include "../ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using vaun::client::GateScreen;
using vaun::client::Model;
using vaun::client::Pregen;
using vaun::client::Screen;
using vaun::test::Canvas;

namespace {

Model choosing(size_t pregens) {
  Model m;
  m.screen = Screen::Choose;
  const Pregen all[] = {{"fighter", "Tamsin Vey", "A soldier who walked home."},
                        {"rogue", "Nim Ashdown", "Quiet feet, quick hands."},
                        {"wizard", "Orrin Hale", "Reads the *weave* of things."}};
  for (size_t i = 0; i < pregens; ++i) m.pregens.push_back(all[i]);
  return m;
}

SDL_Event event_of(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

SDL_Event key(SDL_Keycode k) {
  SDL_Event e = event_of(SDL_EVENT_KEY_DOWN);
  e.key.key = k;
  return e;
}

// Moves the pointer to (x, y) and presses there, as a player's click does.
bool click(GateScreen& gate, const Model& m, float x, float y) {
  gate.handle_event(event_of(SDL_EVENT_MOUSE_MOTION), x, y, m);
  return gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), x, y, m);
}

SDL_FPoint centre(const SDL_FRect& r) { return SDL_FPoint{r.x + r.w / 2.0f, r.y + r.h / 2.0f}; }

void draw(GateScreen& gate, const Model& m, SDL_FRect area = {0, 0, 1600, 1000}) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  // One frame, with the nodes it registers read by the events that follow, as in the window.
  vaun::ui::frame_nodes().begin_frame(1.0f);
  gate.draw(canvas.painter(), m, area, 10.0f);
  vaun::ui::frame_nodes().end_frame();
}

TEST(GateScreen, CardsAreCentredAndNeverWiderThan340) {
  const struct {
    size_t pregens;
    float width, scale, card_width;
  } cases[] = {
      {3, 1600, 1, 340}, {1, 1600, 1, 340}, {3, 900, 1, (900.0f - 120 - 52) / 3}, {3, 1600, 2, (1600.0f - 240 - 104) / 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pregens << " cards at " << c.width << ", scale " << c.scale);
    Canvas::get().clear();
    vaun::ui::Theme::get().scale = c.scale;
    GateScreen gate;
    vaun::ui::frame_nodes().begin_frame(c.scale);
    gate.draw(Canvas::get().painter(), choosing(c.pregens), SDL_FRect{0, 0, c.width, 1000}, 0.0f);
    vaun::ui::frame_nodes().end_frame();
    vaun::ui::Theme::get().scale = 1.0f;
    ASSERT_EQ(gate.card_ids.size(), c.pregens);
    for (size_t i = 0; i < gate.card_ids.size(); ++i) {
      const SDL_FRect r = gate.card_rect(i);
      EXPECT_FLOAT_EQ(r.w, c.card_width);
      EXPECT_FLOAT_EQ(r.h, 300.0f * c.scale);
    }
    const float left = gate.card_rect(0).x;
    const float right = c.width - (gate.card_rect(gate.card_ids.size() - 1).x + gate.card_rect(gate.card_ids.size() - 1).w);
    EXPECT_NEAR(left, right, 0.01f);
    if (c.pregens > 1) {
      EXPECT_FLOAT_EQ(gate.card_rect(1).x - gate.card_rect(0).x, c.card_width + 26.0f * c.scale);
    }
  }
}

TEST(GateScreen, OneClickPicksASecondOnTheButtonConfirms) {
  const Model m = choosing(3);
  GateScreen gate;
  std::vector<std::string> chosen;
  gate.on_choose = [&](const std::string& id) { chosen.push_back(id); };
  draw(gate, m);
  EXPECT_EQ(gate.confirm_rect().w, 0.0f);  // nothing picked, no button

  const SDL_FPoint second = centre(gate.card_rect(1));
  EXPECT_TRUE(click(gate, m, second.x, second.y));
  EXPECT_EQ(gate.hovered, 1);
  EXPECT_EQ(gate.chosen, 1);
  EXPECT_TRUE(chosen.empty());

  draw(gate, m);
  ASSERT_GT(gate.confirm_rect().w, 0.0f);
  // Clicking another card picks that one instead.
  const SDL_FPoint third = centre(gate.card_rect(2));
  EXPECT_TRUE(click(gate, m, third.x, third.y));
  EXPECT_EQ(gate.chosen, 2);
  draw(gate, m);

  // Empty space between the title and the cards changes nothing.
  EXPECT_FALSE(click(gate, m, 20.0f, 20.0f));
  EXPECT_EQ(gate.chosen, 2);
  EXPECT_EQ(gate.hovered, -1);

  const SDL_FPoint button = centre(gate.confirm_rect());
  EXPECT_TRUE(click(gate, m, button.x, button.y));
  EXPECT_EQ(chosen, std::vector<std::string>{"wizard"});
}

// Every control of the gate acts on a press, and none does under a panel drawn
// over it (the press and the pointer reach the panel, not what it hides).
TEST(GateScreen, EachControlActsOnAPressButNotUnderAPanelDrawnOverIt) {
  const struct {
    const char* name;
    Screen screen;
    int32_t chosen;
    std::function<SDL_FRect(const GateScreen&)> control;
    std::string acted;
  } cases[] = {
      {"a card", Screen::Choose, -1, [](const GateScreen& g) { return g.card_rect(1); }, "picked 1"},
      {"the confirm button", Screen::Choose, 2, [](const GateScreen& g) { return g.confirm_rect(); }, "chose wizard"},
      {"the own link", Screen::Choose, -1, [](const GateScreen& g) { return g.own_rect(); }, "own"},
      {"the sign-in button", Screen::SignIn, -1, [](const GateScreen& g) { return g.sign_in_rect(); }, "sign in"},
      {"the local offer", Screen::Connecting, -1, [](const GateScreen& g) { return g.local_rect(); }, "local"},
  };
  for (const auto& c : cases) {
    for (const bool covered : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.name << (covered ? " under a panel" : ""));
      Model m = choosing(3);
      m.screen = c.screen;
      m.can_create = true;
      GateScreen gate;
      gate.can_create_own = true;
      gate.offer_local = true;
      gate.chosen = c.chosen;
      std::string acted;
      gate.on_choose = [&](const std::string& id) { acted = "chose " + id; };
      gate.on_create_own = [&] { acted = "own"; };
      gate.on_sign_in = [&] { acted = "sign in"; };
      gate.on_play_local = [&] { acted = "local"; };
      draw(gate, m);
      const SDL_FRect control = c.control(gate);
      ASSERT_GT(control.w, 0.0f);
      const SDL_FPoint at = centre(control);
      if (covered) {
        // The pointer rests on the control as the panel opens over it.
        gate.handle_event(event_of(SDL_EVENT_MOUSE_MOTION), at.x, at.y, m);
        vaun::ui::NodeRegistry& nodes = vaun::ui::frame_nodes();
        nodes.begin_frame(1.0f);
        gate.draw(Canvas::get().painter(), m, SDL_FRect{0, 0, 1600, 1000}, 10.0f);
        nodes.cover(SDL_FRect{0, 0, 1600, 1000});
        nodes.end_frame();
      }
      const bool used = covered ? gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), at.x, at.y, m)
                                : click(gate, m, at.x, at.y);
      if (acted.empty() && gate.chosen != c.chosen) acted = "picked " + std::to_string(gate.chosen);
      EXPECT_EQ(acted, covered ? "" : c.acted);
      EXPECT_EQ(used, !covered);
      if (covered) {
        gate.handle_event(event_of(SDL_EVENT_MOUSE_MOTION), at.x, at.y, m);
        EXPECT_EQ(gate.hovered, -1) << "a card under a panel is not lit";
        EXPECT_FALSE(gate.own_hovered);
      }
    }
  }
}

TEST(GateScreen, EscapeUnpicksThenAsksForOnesOwnCharacter) {
  const Model m = choosing(3);
  GateScreen gate;
  int create_own = 0;
  gate.on_create_own = [&] { ++create_own; };
  gate.chosen = 1;
  EXPECT_TRUE(gate.handle_event(key(SDLK_ESCAPE), 0, 0, m));
  EXPECT_EQ(gate.chosen, -1);
  EXPECT_EQ(create_own, 0);
  EXPECT_TRUE(gate.handle_event(key(SDLK_ESCAPE), 0, 0, m));
  EXPECT_EQ(create_own, 1);
  gate.handle_event(key(SDLK_RETURN), 0, 0, m);
  EXPECT_EQ(gate.chosen, -1) << "Enter with nothing reached picks nothing";

  // With no ready-made characters at all, Escape still leads to making one's own.
  const Model empty = choosing(0);
  draw(gate, empty);
  EXPECT_TRUE(gate.card_ids.empty());
  EXPECT_TRUE(gate.handle_event(key(SDLK_ESCAPE), 0, 0, empty));
  EXPECT_EQ(create_own, 2);
}

TEST(GateScreen, MakeYourOwnShowsOnlyWhereACharacterCanBeMadeAndDoesWhatEscapeDoes) {
  const struct {
    Screen screen;
    bool server_allows, client_can;
    bool shown;
  } cases[] = {
      {Screen::Choose, true, true, true},
      {Screen::Choose, false, true, false},   // the server offers only the cards
      {Screen::Choose, true, false, false},   // no rules here to build with
      {Screen::Create, true, false, false},   // the gate standing in for creation
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.screen) << c.server_allows << c.client_can);
    Model m = choosing(3);
    m.screen = c.screen;
    m.can_create = c.server_allows;
    GateScreen gate;
    gate.can_create_own = c.client_can;
    draw(gate, m);
    EXPECT_EQ(gate.own_rect().w > 0.0f, c.shown);
  }
  Model m = choosing(3);
  m.can_create = true;
  GateScreen gate;
  gate.can_create_own = true;
  int create_own = 0;
  gate.on_create_own = [&] { ++create_own; };
  draw(gate, m);
  const SDL_FRect link = gate.own_rect();
  // Below the cards, and still below them once a card is picked and its button shows.
  EXPECT_GT(link.y, gate.card_rect(0).y + gate.card_rect(0).h);
  gate.chosen = 0;
  draw(gate, m);
  EXPECT_GT(gate.own_rect().y, gate.confirm_rect().y + gate.confirm_rect().h);
  const SDL_FPoint at = centre(gate.own_rect());
  EXPECT_TRUE(click(gate, m, at.x, at.y));
  EXPECT_EQ(create_own, 1);
  EXPECT_EQ(gate.chosen, -1);
}

TEST(GateScreen, APickBeyondTheListOrOffTheChooseScreenDoesNothing) {
  Model m = choosing(3);
  GateScreen gate;
  int confirmed = 0;
  gate.on_choose = [&](const std::string&) { ++confirmed; };
  gate.chosen = 5;  // the list shrank under it
  draw(gate, m);
  EXPECT_EQ(gate.confirm_rect().w, 0.0f);
  EXPECT_FALSE(gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), 800, 720, m));
  EXPECT_EQ(confirmed, 0);

  // Cards are not drawn while connecting, so a press where one stood picks nothing.
  gate.chosen = -1;
  const SDL_FPoint first = centre(gate.card_rect(0));
  gate.handle_event(event_of(SDL_EVENT_MOUSE_MOTION), first.x, first.y, m);
  m.screen = Screen::Connecting;
  draw(gate, m);
  EXPECT_TRUE(gate.card_ids.empty());
  EXPECT_FALSE(gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), first.x, first.y, m));
  EXPECT_EQ(gate.chosen, -1);
}

// A list that names one character twice (a server's mistake) still shows a card
// for each, each its own control: a press picks the card pressed.
TEST(GateScreen, EachCardIsItsOwnControlEvenWhenTheListNamesACharacterTwice) {
  Model m = choosing(3);
  m.pregens[2].id = m.pregens[0].id;
  GateScreen gate;
  draw(gate, m);
  ASSERT_EQ(gate.card_ids.size(), 3u);
  EXPECT_NE(gate.card_ids[2], gate.card_ids[0]);
  const SDL_FRect first = gate.card_rect(0);
  const SDL_FRect third = gate.card_rect(2);
  EXPECT_GT(third.x, first.x + first.w) << "the third card's control stands where the third card is drawn";
  const SDL_FPoint at = centre(third);
  EXPECT_TRUE(click(gate, m, at.x, at.y));
  EXPECT_EQ(gate.hovered, 2);
  EXPECT_EQ(gate.chosen, 2);
}

TEST(GateScreen, TheCreateScreenWithoutItsOwnScreenStillOffersTheCards) {
  Model m = choosing(2);
  m.screen = Screen::Create;
  GateScreen gate;
  draw(gate, m);
  ASSERT_EQ(gate.card_ids.size(), 2u);
  const SDL_FPoint first = centre(gate.card_rect(0));
  EXPECT_TRUE(click(gate, m, first.x, first.y));
  EXPECT_EQ(gate.chosen, 0);
}

TEST(GateScreen, TheSignInButtonAsksToSignIn) {
  Model m;
  m.screen = Screen::SignIn;
  GateScreen gate;
  int asked = 0;
  gate.on_sign_in = [&] { ++asked; };
  draw(gate, m);
  ASSERT_GT(gate.sign_in_rect().w, 56.0f);
  EXPECT_FLOAT_EQ(gate.sign_in_rect().h, 46.0f);
  EXPECT_FLOAT_EQ(gate.sign_in_rect().x + gate.sign_in_rect().w / 2.0f, 800.0f);
  const SDL_FPoint button = centre(gate.sign_in_rect());
  EXPECT_FALSE(gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), button.x, 5.0f, m));
  EXPECT_TRUE(gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), button.x, button.y, m));
  EXPECT_EQ(asked, 1);

  m.screen = Screen::Connecting;
  draw(gate, m);
  EXPECT_FALSE(gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), button.x, button.y, m));
  EXPECT_EQ(asked, 1);
}

// The offer of the local world stands on the connecting screen only while App says
// the server is silent; its button and Enter take it, and nothing else does.
TEST(GateScreen, TheOfferOfALocalWorldAnswersItsButtonAndEnterOnlyWhileShown) {
  Model m;
  GateScreen gate;
  int taken = 0;
  gate.on_play_local = [&] { ++taken; };
  draw(gate, m);
  EXPECT_EQ(gate.local_rect().h, 0.0f) << "not offered before App says so";
  EXPECT_FALSE(gate.handle_event(key(SDLK_RETURN), 0, 0, m));

  gate.offer_local = true;
  draw(gate, m);
  ASSERT_FLOAT_EQ(gate.local_rect().h, 46.0f);
  EXPECT_FLOAT_EQ(gate.local_rect().x + gate.local_rect().w / 2.0f, 800.0f);
  EXPECT_GT(gate.local_rect().y, 0.42f * 1000.0f + 126.0f) << "below the status line";
  const SDL_FPoint button = centre(gate.local_rect());
  EXPECT_FALSE(gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), button.x, 5.0f, m));
  EXPECT_EQ(taken, 0);
  EXPECT_TRUE(gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), button.x, button.y, m));
  EXPECT_TRUE(gate.handle_event(key(SDLK_RETURN), 0, 0, m));
  EXPECT_TRUE(gate.handle_event(key(SDLK_KP_ENTER), 0, 0, m));
  EXPECT_EQ(taken, 3);

  // Any other screen of the gate shows no offer, and Enter there is not the offer's.
  for (Screen other : {Screen::SignIn, Screen::Choose}) {
    m.screen = other;
    draw(gate, m);
    EXPECT_EQ(gate.local_rect().h, 0.0f);
    gate.handle_event(key(SDLK_RETURN), 0, 0, m);
    gate.handle_event(event_of(SDL_EVENT_MOUSE_BUTTON_DOWN), button.x, button.y, m);
  }
  m.screen = Screen::Connecting;
  gate.offer_local = false;
  draw(gate, m);
  EXPECT_FALSE(gate.handle_event(key(SDLK_RETURN), 0, 0, m));
  EXPECT_EQ(taken, 3);
}

TEST(GateScreen, TheKeyListNamesTheOffersKey) {
  bool listed = false;
  for (const vaun::ui::KeyHelpGroup& g : vaun::ui::key_help_groups()) {
    for (const vaun::ui::KeyHelpRow& row : g.rows) {
      listed = listed || (row.keys == "Enter" && row.does.find("local world") != std::string_view::npos);
    }
  }
  EXPECT_TRUE(listed);
}

// The top edge of a card at its horizontal middle: the first row, going down from
// above the cards, that is not the black the canvas was cleared to, and the
// brightest pixel of the outline there.
struct Edge {
  int top = -1;
  vaun::test::Pixel colour;
};

Edge card_edge(const SDL_FRect& card) {
  Canvas& canvas = Canvas::get();
  canvas.read();
  const int x = static_cast<int>(card.x + card.w / 2.0f);
  Edge edge;
  for (int y = static_cast<int>(card.y) - 10; y < Canvas::kHeight && edge.top < 0; ++y) {
    if (canvas.at(x, y).sum() > 0) edge.top = y;
  }
  for (int y = edge.top; edge.top >= 0 && y < edge.top + 3; ++y) {
    if (canvas.at(x, y).sum() > edge.colour.sum()) edge.colour = canvas.at(x, y);
  }
  return edge;
}

TEST(GateScreen, HoveredAndPickedCardsLiftAndTurnGold) {
  // A small area keeps the cards on the 400 by 300 canvas.
  const SDL_FRect area{0, 0, 400, 300};
  const Model m = choosing(3);
  GateScreen gate;
  draw(gate, m, area);
  const SDL_FRect card = gate.card_rect(0);
  const Edge resting = card_edge(card);
  ASSERT_GE(resting.top, 0);

  gate.chosen = 0;
  draw(gate, m, area);
  // So short an area scrolls the picked card's button into view: the card moves with it.
  const SDL_FRect moved = gate.card_rect(0);
  const Edge picked = card_edge(moved);
  EXPECT_EQ(picked.top, resting.top - 4 + static_cast<int>(std::lround(moved.y - card.y)));
  EXPECT_GT(picked.colour.r, resting.colour.r + 60);  // the gold outline, not the plain card edge
  EXPECT_GT(picked.colour.r, picked.colour.b + 60);
}

TEST(GateScreen, TheLoomWeftGrowsAcrossOnePassAndStartsOver) {
  const float pass = 1.0f / 0.18f;
  const auto start = vaun::client::loom_weft(500, 300, 260, 0.0f, 1.0f);
  ASSERT_EQ(start.size(), 1u);  // the shuttle alone
  EXPECT_FLOAT_EQ(start[0].x, 370.0f);
  const auto late = vaun::client::loom_weft(500, 300, 260, pass - 0.001f, 1.0f);
  EXPECT_EQ(late.size(), 96u);
  EXPECT_GT(late.back().x, 630.0f - 260.0f / 96.0f - 0.01f);
  for (const SDL_FPoint& p : late) EXPECT_LE(std::abs(p.y - 300.0f), 3.5f + 1e-4f);
  EXPECT_EQ(vaun::client::loom_weft(500, 300, 260, pass + 0.01f, 1.0f).size(), 1u);
}

}  // namespace

// A page-sized headless target for the sheet's tests, the shipped glossary, and
// characters and events to draw and send.
#pragma once

#include "../ui/canvas.h"
#include "session/model.h"
#include "tests/support/sdl_events.h"
#include "ui/glossary.h"
#include "ui/nodes.h"

#include <SDL3/SDL_events.h>

#include <filesystem>
#include <string>

namespace vaun::test {

using Page = CanvasOf<1600, 1000>;

// The canvas, cleared to black, with the shipped glossary loaded once.
inline Page& sheet_page() {
  Page& page = Page::get();
  static const bool loaded = [] {
    ui::Glossary::get().load(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "ui" / "glossary.json");
    return true;
  }();
  (void)loaded;
  page.clear();
  return page;
}

// Points the tooltip service at (x, y) for the drawing that follows, which
// registers its nodes into a new frame; tip_shown() says what is under it.
inline void point_at(float x, float y) {
  ui::Glossary& g = ui::Glossary::get();
  g.begin_frame(x, y, 0.0f);
  ui::frame_nodes().begin_frame(1.0f);
}

// The tooltip the pointer given to point_at() reaches in what was drawn since.
inline std::string tip_shown() {
  ui::Glossary& g = ui::Glossary::get();
  g.hover_topmost(ui::frame_nodes().building());
  return g.hover_text;
}

inline SDL_Event wheel(float amount) {
  SDL_Event e{};
  e.type = SDL_EVENT_MOUSE_WHEEL;
  e.wheel.y = amount;
  return e;
}

// A level-5 fighter with a sword, a limited feature and a couple of skills.
inline client::Character fighter() {
  using namespace client;
  Character c;
  c.name = "Tamsin Vey";
  c.species = "Human";
  c.class_ = "Fighter";
  c.background = "Soldier";
  c.level = 5;
  c.abilities = {16, 14, 14, 8, 12, 10};
  c.saves = {Ability::Str, Ability::Con};
  c.skills = {"Athletics", "Perception"};
  c.hp = 30;
  c.hp_max = 44;
  c.hit_die = "d10";
  c.hit_dice_left = 3;
  c.ac = 18;
  c.attacks.push_back(Attack{"Longsword", Ability::Str, true, "1d8", "slashing", "Versatile (1d10). Mastery: Sap."});
  c.features.push_back(Feature{"Second Wind", "Regain hit points.", 1, 3, "Long Rest"});
  c.features.push_back(Feature{"Fighting Style", "Defense.", 0, 0, ""});
  return c;
}

}  // namespace vaun::test

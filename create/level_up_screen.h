#pragma once

// The screen on which a character takes its next level: what the level gives,
// the choices it opens (and any older one left open), the sheet as it will be,
// and a confirm button that needs two presses before the picks go out.

#include "common/json.h"
#include "create/create_state.h"
#include "create/create_ui.h"
#include "session/model.h"
#include "rules/character.h"
#include "sheet/drawer.h"
#include "ui/scroll.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

struct Rules;

class LevelUpScreen {
 public:
  LevelUpScreen() = default;
  LevelUpScreen(const LevelUpScreen&) = delete;
  LevelUpScreen& operator=(const LevelUpScreen&) = delete;

  // The build at the level after the live one; false without rules or a stored build.
  bool open(const Rules* rules, const Json& build, const Character& character);
  void draw(ui::Painter& painter, const Model& model, const SDL_FRect& area, float now, float dt);
  bool handle_event(const SDL_Event& event, float mouse_x, float mouse_y);
  // The choices this level opens, and older ones short of picks or shown since
  // the screen opened, in derivation order: a list that is answered stays.
  std::vector<const Choice*> level_choices() const;

  std::function<void(const Json&)> on_confirm;
  std::function<void()> on_cancel;
  CreateState state;
  Character live;
  SheetDrawer sheet;
  Model preview_model;
  ui::ScrollState scroll;
  std::vector<Hit> hits;
  SDL_FRect body_rect{};
  SDL_FRect sheet_rect{};
  bool confirming = false;
  bool narrow = false;
  float mouse_x = -1.0f;
  float mouse_y = -1.0f;
  // What was typed over each long list, and which one takes typing.
  ListFilters filters;
  // Every choice shown since the screen opened: answering one never hides it.
  std::set<std::string> kept;
  // Where each choice began in the body last drawn, from the body's top.
  std::map<std::string, float> choice_tops;
  // A review row asked to go back to this choice: the body scrolls to it.
  std::string back_to;

 private:
  void draw_footer(CreateUi& ui, const SDL_FRect& rect);
  void draw_summary(CreateCtx& ctx);
  void draw_choices(CreateCtx& ctx, const Model& model, float origin);
  void draw_review(CreateCtx& ctx);
  void press_confirm();
  // Takes the first press back; the body returns to where it was.
  void cancel_confirm();
  float offset_before_review_ = 0.0f;
  float content_before_review_ = 0.0f;
};

// What a choice has chosen, for a review: the options' names, or that nothing is.
std::string chosen_text(const Choice& choice);

// "Hit points rise from A to B", with the spell-slot levels that gain slots after it.
std::string level_gain_text(const Character& before, const Character& after);
// The features of after that before lacks with the same name and text.
std::vector<const Feature*> new_features(const Character& before, const Character& after);
// The footer's message beside the confirm button: empty when there is none.
std::string level_up_message(const LevelUpScreen& screen);
// The confirm button's label: "BECOME LEVEL N", with "YES, " in front while confirming.
std::string level_up_label(const LevelUpScreen& screen);
// The build's picks as the level-up message carries them: each choice id to its list.
Json picks_json(const Build& build);

}  // namespace vaun::client

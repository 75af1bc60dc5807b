#pragma once

// The model behind the character-creation screen: the build being assembled,
// what derivation makes of it, and which steps the player has seen. Every edit
// re-derives, so the next frame always draws a consistent picture. No drawing
// here: it runs without a window.

#include "rules/build.h"
#include "rules/character.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

struct Model;
struct Rules;

enum class CreateStep : int32_t { Class, Background, Species, Abilities, Spells, Gear, Details };

// The heading of a step ("Who you are" for Details); empty for any other value.
std::string_view step_name(CreateStep step);
// The Choice::step of the choices a step shows; empty for Abilities and Details.
std::string_view step_tag(CreateStep step);

// One thing a step still wants: how many, and what ("Spellbook", "class").
struct LeftPart {
  int count = 0;
  std::string what;
};

struct CreateState {
  const Rules* rules = nullptr;  // null: nothing derives and auto_complete does nothing
  Build build;
  Character character;                // the preview of the last recompute
  std::vector<Choice> choices;        // open choices of the last recompute, in derivation order
  std::vector<std::string> problems;  // empty: the build may be sent
  std::optional<Scores> rolled;       // what the server rolled for this player
  CreateStep step = CreateStep::Class;
  std::set<CreateStep> visited{CreateStep::Class};  // never loses a member
  std::vector<std::string> server_problems;         // the server's last rejection
  const Character* live_character = nullptr;        // set only when previewing a level-up

  void recompute();

  // An unchanged id returns at once, so clicking the selected entry keeps the picks.
  void set_class(std::string_view id);
  void set_background(std::string_view id);
  void set_species(std::string_view id);
  // A starting kit by id into class_kit or background_kit.
  void set_kit(std::string Build::*kit, std::string_view id);

  void set_method(std::string_view method);
  // The best scores where the class needs them; no recompute of its own.
  void place_scores();
  void swap_scores(int i, int j);
  // A step of +1 or -1 within 8..15 that keeps the cost within the budget.
  void adjust_point_buy(int ability, int delta);
  // value 2, 1 or 0; giving an ability the value it holds removes it.
  void set_bonus(int ability, int value);
  void spread_bonus();

  // Radio for a single pick, toggle up to count otherwise; drops nested picks.
  void toggle_pick(const Choice& choice, std::string_view value);
  // Removes every pick list whose choice id starts with prefix (no recompute).
  void erase_picks(std::string_view prefix);

  std::vector<CreateStep> step_list() const;
  std::vector<const Choice*> choices_for_step(CreateStep which) const;
  // What the step still wants, thing by thing: its unset entry (or the name),
  // each choice short of picks, and on Abilities the background's bonus not placed.
  std::vector<LeftPart> remaining_parts(CreateStep which) const;
  int remaining(CreateStep which) const;
  // The parts of the background's +2/+1 not placed (0 in the +1/+1/+1 form or
  // without a background that raises abilities).
  int bonus_left() const;
  bool step_done(CreateStep which) const;

  // Fills everything still open with defaults and names the character.
  void auto_complete(std::string_view name);
  // The server's rolled scores and last rejection, copied in before each frame.
  void sync_from_model(const Model& model);
};

}  // namespace vaun::client

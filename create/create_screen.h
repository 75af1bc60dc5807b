#pragma once

// The screen on which a player makes a level-1 character: a rail of steps, the
// current step's content, a footer with the way back, the way on and the button
// that sends the character, and beside it all the live sheet that fills in as
// the player chooses.

#include "create/create_state.h"
#include "create/create_ui.h"
#include "session/model.h"
#include "ui/input_box.h"
#include "sheet/drawer.h"
#include "ui/scroll.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

struct Rules;

class CreateScreen {
 public:
  using Step = CreateStep;

  CreateScreen();
  CreateScreen(const CreateScreen&) = delete;
  CreateScreen& operator=(const CreateScreen&) = delete;

  void init(const Rules* rules);
  void draw(ui::Painter& painter, const Model& model, const SDL_FRect& area, float now, float dt);
  bool handle_event(const SDL_Event& event, float mouse_x, float mouse_y);
  // The build's name, appearance and belief into the three fields, carets at the end.
  void load_fields();
  // The fields into the build when they differ from it.
  void sync_fields();
  // A press at the point: focuses the details field or runs the click target
  // that is the last frame's topmost control there. False when nothing was hit.
  bool click(float x, float y);
  // Turns the sheet to what the current step changes: its Gear tab while the
  // kits fill the pack and the purse. Run when a step opens.
  void show_step_tab();

  // The details field by index: 0 name, 1 appearance, 2 belief.
  ui::InputBox& field(int32_t i);
  // Where the details field stood in the last frame (output pixels); empty when
  // it was not drawn. A press reaches it through the frame's nodes.
  SDL_FRect field_rect(int32_t i);

  std::function<void(const Json&)> on_create;
  std::function<void()> on_roll;
  std::function<void()> on_pregen;
  CreateState state;
  SheetDrawer sheet;
  Model preview_model;
  ui::ScrollState list_scroll;
  ui::ScrollState detail_scroll;
  // Where each step's list and details were left, so a step opened again shows what
  // the player last saw there (their pick in a long list among it).
  std::map<int32_t, std::pair<ui::ScrollState, ui::ScrollState>> kept_scrolls;
  std::vector<Hit> hits;
  SDL_FRect list_rect{};
  SDL_FRect detail_rect{};
  SDL_FRect sheet_rect{};
  ui::InputBox name_field;
  ui::InputBox appearance_field;
  ui::InputBox belief_field;
  int32_t focus = 0;
  int32_t swap_pick = -1;
  bool confirming = false;
  bool narrow = false;
  bool sheet_open = false;
  int32_t last_step = static_cast<int32_t>(Step::Class);
  float mouse_x = -1.0f;
  float mouse_y = -1.0f;
  // What the player typed to narrow each of the current step's long lists.
  ListFilters filters;

 private:
  void move_step(int32_t delta);
  void go_to(Step step);
  void draw_body(CreateUi& ui, const SDL_FRect& body, float now);
  void draw_steps(CreateUi& ui, const SDL_FRect& rect);
  void draw_footer(CreateUi& ui, const SDL_FRect& rect);
  void draw_footer_note(const std::string& text, const SDL_FRect& button, float taken, float by);
  void press_wake();
  void draw_remaining(CreateCtx& ctx);
  void draw_details(CreateCtx& ctx, float now);
  // The character about to wake, shown by the wake button's first press.
  void draw_review(CreateCtx& ctx);
  void draw_alignments(CreateCtx& ctx);
  void draw_sheet(ui::Painter& painter, float now, float dt);
  bool handle_key(const SDL_Event& event);
  bool handle_details_event(const SDL_Event& event);
  // Gives the keyboard to the details field a press reaches; false when it reaches none.
  bool press_field(float x, float y);
  // The clipboard menu of the focused details field or of the filter box: a
  // right press on one opens its menu, which then has every event until it closes.
  bool handle_field_menu(const SDL_Event& event, float x, float y);
  void draw_field_menu(ui::Painter& painter, const SDL_FRect& bounds);

  float sheet_button_x_ = 0.0f;
  float detail_x_ = 0.0f;  // the detail column of the last frame
  float detail_width_ = 0.0f;
};

// The footer's message beside the wake button: empty when there is none.
std::string wake_message(const CreateState& state, bool confirming);

// The footer's note on a step with things left: "N choices left on this step",
// naming what each is when the sum covers more than one thing; empty when none.
std::string step_left_note(const CreateState& state);

// The wake button's label: "WAKE", "WAKE AS <NAME>", with "YES, " in front while confirming.
std::string wake_label(const CreateState& state, bool confirming);

}  // namespace vaun::client

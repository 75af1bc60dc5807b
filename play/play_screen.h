#pragma once

#include "session/model.h"
#include "ui/input_box.h"
#include "play/live_tail.h"
#include "play/log_find.h"
#include "play/log_pages.h"
#include "play/story_view.h"
#include "play/text_tools.h"
#include "sheet/drawer.h"
#include "ui/nodes.h"
#include "ui/redraw.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <functional>
#include <string>

namespace vaun::ui {
class Painter;
}

namespace vaun::client {

struct StoryLog;

// Where everything on the play screen goes this frame (output pixels).
struct PlayLayout {
  bool narrow = false;
  float sheet_width = 0.0f;
  float header_height = 0.0f;
  float main_width = 0.0f;    // the window less the drawer in the wide layout
  float column_width = 0.0f;  // the story and the input box
  float column_x = 0.0f;
  float input_height = 0.0f;
  float input_y = 0.0f;
  float story_bottom = 0.0f;  // the story and the narrow layout's drawer end here
  float header_width = 0.0f;
  float header_content_x = 0.0f;
  SDL_FRect story{};
};

// `input_height` answers the input box's height for a column width.
PlayLayout play_layout(const SDL_FRect& rect, const std::function<float(float)>& input_height);

// The placeholder the input box shows for the state of the game.
const char* input_placeholder(const Model& model);

// The character is at 0 hit points or below.
bool character_down(const Model& model);

// The screen on which the game is played: story, input box, header and sheet.
class PlayScreen {
 public:
  PlayScreen();
  PlayScreen(const PlayScreen&) = delete;
  PlayScreen& operator=(const PlayScreen&) = delete;

  void draw(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float now, float dt);
  // What the sheet docked beside the story covers of `rect` with its opaque
  // panel; empty when it is not docked (or its panel shows through).
  SDL_FRect docked_sheet(const SDL_FRect& rect) const;
  bool handle_event(const SDL_Event& event, float x, float y);

  std::function<void(const std::string&)> on_send;
  StoryView story;
  // The newest words below the reader's place while they read back.
  LiveTail live;
  SheetDrawer sheet;
  ui::InputBox input;
  TextTools text_tools;
  // The player's log being written, read back for the story older than what is
  // kept; none: the story starts at what is kept.
  const StoryLog* story_log = nullptr;
  LogPages log_pages;
  LogFind log_find;
  SDL_FRect drawer_rect{};
  SDL_FRect story_rect{};  // the reader's part of the story's area
  SDL_FRect story_area{};  // with the pane of newest words, when it is open
  SDL_FRect tab_rect{};
  bool narrow = false;
  bool drawer_open = false;
  // What the header and the docked sheet asked the loop for, and the nodes they
  // registered, when last drawn.
  ui::RedrawAsks header_asks;
  ui::RedrawAsks sheet_asks;
  ui::KeptNodes header_nodes;
  ui::KeptNodes sheet_nodes;

 private:
  bool handle_play_event(const SDL_Event& event, float x, float y);
  bool handle_story_event(const SDL_Event& event, float x, float y);
  // The story's area for this frame: the reader's and, while it is open, the pane's below.
  StorySplit split_for_live_tail(const Model& model, const PlayLayout& layout);
  void click_story();
  // The pages read back from the player's log, and the log's part in a find.
  void read_story_log(const Model& model);
  void draw_sheet_tab(ui::Painter& painter, const Model& model, const SDL_FRect& rect);
  void draw_drawer_overlay(ui::Painter& painter, const Model& model, const SDL_FRect& rect, float top, float bottom,
                           float sheet_width, float now, float dt);
};

// The red pulse at the edges of the page while the character is down.
void draw_down_vignette(ui::Painter& painter, const SDL_FRect& rect, float now);

// Over the top of the story while the connection is lost.
void draw_lost_connection(ui::Painter& painter, const SDL_FRect& story, float now);

}  // namespace vaun::client

/*
 * Draws the settings card over a darkened window and turns presses on it into changed settings.
 * Each frame, draw sizes and centres the card, scrolls to the control the keyboard last reached,
 * then lays out the rows top to bottom through one shared Row cursor. label opens a row's
 * accessibility node, choice adds buttons from the right edge leftward and records in hits what
 * each does, and end_row closes the node, records where its focusable controls lie in places and
 * moves the cursor down. press then finds the node under the pointer in the last frame's nodes and
 * applies the matching hit to a copy of the settings, so draw must have run for that frame.
 */
#include "app/settings_panel.h"

#include "app/ui_scale.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/scroll.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

constexpr float kCardWidth = 560.0f;
constexpr float kRowHeight = 58.0f;
constexpr float kServerNoteHeight = 22.0f;  // the line under the server row
// Must equal the number of label/end_row pairs draw makes: seven of its own, three from voice_rows
// and the server row. A row added without raising it would lie past the end of the scroll range.
constexpr int kRows = 11;  // the rows SettingsPanel::draw draws, for the card's height before drawing
constexpr float kHead = 92.0f;  // the title above the rows
constexpr float kFoot = 24.0f;

struct Row {
  ui::Painter& painter;
  SettingsPanel& panel;
  float left;
  float right;  // controls end here
  float y;
  float s;
  float origin;  // where the rows begin, scrolled: places are measured from it
  // A card narrowed by a small window or a large zoom has no room for a label and its
  // controls side by side: each row's controls go on a line of their own below it.
  bool stacked = false;
  float controls_y = 0.0f;  // the top of the line the row's controls stand on
  ui::NodeId id = 0;  // the row's node, whose children its choices are
  size_t first = 0;   // the row's first node in the frame being built
};

// A choice button: the words it shows, the words a screen reader says when a sign
// stands for them, and whether it is one of a row's answers (said as picked or
// not) rather than a step (zoom in, faster).
struct Choice {
  std::string_view label;
  bool selected = false;
  bool answer = false;
  std::string_view spoken = {};
};

// A choice button ending at `right`; its left edge.
float choice(Row& row, float right, const Choice& c, std::function<void(Settings&)> change) {
  const std::string_view label = c.label;
  const bool selected = c.selected;
  const Theme& theme = Theme::get();
  TTF_Font* font = ui::Fonts::get().font("ui", 14.0f);
  // Width is the label's width plus 24 scaled pixels. Height is 30, centred in a row-height band
  // that starts at controls_y.
  const float w = ui::measure(font, label) + 24.0f * row.s;
  const float h = 30.0f * row.s;
  const SDL_FRect r{right - w, row.controls_y + (kRowHeight * row.s - h) / 2.0f, w, h};
  if (selected) row.painter.fill_round_rect(r, h / 2.0f, theme.color(key::gold_bg));
  row.painter.stroke_round_rect(r, h / 2.0f, row.s, theme.color(selected ? key::gold : key::card_edge));
  ui::draw_text(font, label, r.x + w / 2.0f, r.y + (h - ui::line_height(font)) / 2.0f,
                theme.color(selected ? key::gold : key::ink_soft), ui::kAlignCenter);
  // The id comes from the label under the row's node, so two choices in one row with the same
  // label would share an id. "Off" and "On" differ.
  const ui::NodeId id = ui::node_id(label, row.id);
  ui::frame_nodes().add(ui::NodeSpec{.id = id,
                                     .role = c.answer ? ui::Role::Chip : ui::Role::Button,
                                     .name = c.spoken.empty() ? label : c.spoken,
                                     .rect = r,
                                     .states = selected ? ui::kSelected : uint8_t{0},
                                     .action = c.answer ? ui::Action::Select : ui::Action::Press});
  row.panel.hits.push_back({id, std::move(change)});
  // Leaves an 8-pixel scaled gap. Callers pass this back as `right`, so chained calls place a
  // row's choices from right to left.
  return r.x - 8.0f * row.s;
}

// Draws the row's label and opens its node: the row's controls register under it
// until end_row().
void label(Row& row, std::string_view text, std::string_view note, std::string_view tip = {}) {
  const Theme& theme = Theme::get();
  TTF_Font* font = ui::Fonts::get().font("ui", 15.0f);
  TTF_Font* small = ui::Fonts::get().font("story_italic", 13.5f);
  // The label and its note are centred as a pair in the row's first band, stacked or not.
  const float top = row.y + (kRowHeight * row.s - ui::line_height(font) - ui::line_height(small)) / 2.0f;
  ui::draw_text(font, text, row.left, top, theme.color(key::ink), ui::kAlignLeft);
  ui::draw_text(small, note, row.left, top + ui::line_height(font), theme.color(key::ink_dim), ui::kAlignLeft);
  ui::NodeRegistry& nodes = ui::frame_nodes();
  row.id = ui::node_id(text);
  // The mark is taken before the row's own node is added, so end_row's scan covers the row node
  // and every control under it.
  row.first = nodes.mark();
  // Stacked rows put their controls one row height lower, so such a row spans two heights.
  row.controls_y = row.y + (row.stacked ? kRowHeight * row.s : 0.0f);
  nodes.open(nodes.add(ui::NodeSpec{.id = row.id,
                                    .role = ui::Role::StaticText,
                                    .name = text,
                                    .value = note,
                                    .rect = SDL_FRect{row.left, row.y, row.right - row.left, kRowHeight * row.s},
                                    .description = tip}));
}

// Closes the row's node and keeps where its controls lie, for scrolling the one the
// keyboard reaches into view.
void end_row(Row& row, float extra = 0.0f) {
  ui::NodeRegistry& nodes = ui::frame_nodes();
  nodes.close();
  // The row height plus any extra, such as the server note, below where the controls start. That
  // is 58 scaled pixels down from the row's top for a plain row and 116 for a stacked one.
  const float bottom = row.controls_y + (kRowHeight + extra) * row.s;
  const std::vector<ui::Node>& built = nodes.building().nodes;
  for (size_t i = row.first; i < built.size(); ++i) {
    // Places span the whole row, label included, and are measured from origin, so they hold
    // whatever the scroll was. At scale 1 the second plain row is 58 to 116.
    if (built[i].focusable()) row.panel.places.push_back({built[i].id, row.y - row.origin, bottom - row.origin});
  }
  row.y = bottom;
}

// Off sits at the right edge and On to its left. Each writes the member that field points to, in
// the copy that press makes.
void on_off(Row& row, bool on, bool Settings::*field) {
  const float x = choice(row, row.right, {"Off", !on, true}, [field](Settings& s) { s.*field = false; });
  choice(row, x, {"On", on, true}, [field](Settings& s) { s.*field = true; });
}

void zoom_row(Row& row, const Settings& settings) {
  const Theme& theme = Theme::get();
  label(row, "Interface zoom", "Also Ctrl+= and Ctrl+-");
  float x = choice(row, row.right, {"+", false, false, "Zoom in"}, [](Settings& s) { s.zoom = zoom_step(s.zoom, 1); });
  TTF_Font* font = ui::Fonts::get().font("numbers", 14.0f);
  // The zoom is shown as a rounded whole percent: a zoom of 1.1 shows "110 %".
  const std::string percent = std::to_string(static_cast<int>(std::lround(settings.zoom * 100.0f))) + " %";
  const float percent_top = row.controls_y + (kRowHeight * row.s - ui::line_height(font)) / 2.0f;
  // The percent ends 4 pixels inside the gap left of "+". draw_text returns its width, which gives
  // the rect of the accessible text.
  const float w = ui::draw_text(font, percent, x - 4.0f * row.s, percent_top, theme.color(key::ink), ui::kAlignRight);
  ui::add_text(percent, SDL_FRect{x - 4.0f * row.s - w, percent_top, w, ui::line_height(font)});
  // A fixed 64 scaled pixels is set aside for the percent, so the zoom-out button keeps its place
  // whatever the digits.
  x -= 64.0f * row.s;
  choice(row, x, {"\xE2\x88\x92", false, false, "Zoom out"}, [](Settings& s) { s.zoom = zoom_step(s.zoom, -1); });
}

void reveal_row(Row& row, const Settings& settings) {
  label(row, "Reveal speed", "Instant shows each entry whole");
  float x = row.right;
  // Laid out from the right, so Instant is the rightmost choice and Slow the leftmost.
  for (RevealSpeed speed : {RevealSpeed::Instant, RevealSpeed::Fast, RevealSpeed::Normal, RevealSpeed::Slow}) {
    std::string name(reveal_name(speed));
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    x = choice(row, x, {name, settings.reveal == speed, true}, [speed](Settings& s) { s.reveal = speed; });
  }
}

void voice_rows(Row& row, const Settings& settings) {
  // The voice note replaces the usual line only while speaking aloud is on. An empty note keeps
  // the usual line.
  const std::string note = settings.speak_aloud && !row.panel.voice_note.empty()
                               ? row.panel.voice_note
                               : "A voice of this computer's own reads the story";
  label(row, "Speak the story aloud", note,
        "For play without a screen reader: the computer's own voice reads out what a screen reader would. "
        "Alt+. quiets it.");
  on_off(row, settings.speak_aloud, &Settings::speak_aloud);
  end_row(row);
  label(row, "Voice rate", voice_rate_words(settings.voice_rate),
        "How fast the built-in voice speaks; 0 is its usual pace.");
  // These are steps, not answers, so neither is ever shown selected. Each moves voice_rate by
  // kVoiceRateStep, held between kVoiceRateLeast and kVoiceRateMost.
  const float x = choice(row, row.right, {"Faster"}, [](Settings& s) {
    s.voice_rate = std::min(s.voice_rate + kVoiceRateStep, kVoiceRateMost);
  });
  choice(row, x, {"Slower"},
         [](Settings& s) { s.voice_rate = std::max(s.voice_rate - kVoiceRateStep, kVoiceRateLeast); });
  end_row(row);
  label(row, "Keep speaking in the background", "While another window is in front",
        "Off: the built-in voice stops when you switch to another window. Your screen reader is not affected.");
  on_off(row, settings.voice_background, &Settings::voice_background);
  end_row(row);
}

void server_row(Row& row, const Settings& settings) {
  label(row, "Server", "Where the world is");
  // The local choice shows as picked only while the local world is set and the box is not being
  // edited.
  const float x = choice(row, row.right, {kLocalWorld, is_local_world(settings.server) && !row.panel.server.editing, true},
                         [](Settings& s) { s.server = kLocalWorld; });
  // The box runs from 170 scaled pixels in to the local choice's left edge. When stacked it starts
  // at the row's left, because the label then sits above it.
  const float box_left = row.stacked ? row.left : row.left + 170.0f * row.s;
  row.panel.server.draw(row.painter, settings, box_left, x, row.controls_y, kRowHeight * row.s, row.left);
}

}  // namespace

bool is_settings_key(const SDL_KeyboardEvent& key) {
  return ui::command_for(key, ui::KeyPlace::Everywhere) == ui::Command::Settings;
}

void SettingsPanel::draw(ui::Painter& painter, const Settings& settings, const SDL_FRect& rect) {
  hits.clear();
  if (!open) return;
  // The panel takes every event while open: nothing under it can be reached.
  ui::frame_nodes().cover(rect);
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  painter.fill_rect(rect, theme.color(key::shadow, 0.55f));
  // The card is 560 scaled pixels wide, narrowed to keep 12 on each side of a small window. Any
  // narrowing stacks the rows; the 0.5 allows for float rounding.
  const float w = std::min(kCardWidth * s, rect.w - 24.0f * s);
  const bool stacked = w < kCardWidth * s - 0.5f;
  // Stacked rows are twice as tall. At scale 1, unstacked, this is 11 × 58 + 22 = 660.
  rows_height = (kRows * kRowHeight * (stacked ? 2.0f : 1.0f) + kServerNoteHeight) * s;
  const float least = (kHead + kRowHeight + kFoot) * s;
  // The card fits all rows when it can, else the window less 24, but never less than the title,
  // one row and the foot. In an 800 × 600 window at scale 1 this is min(776, 576) = 576, which is
  // above 174, so the list is 460 high and can scroll 200.
  const float h = std::max(std::min((kHead + kFoot) * s + rows_height, rect.h - 24.0f * s), least);
  card = SDL_FRect{ui::nearest(rect.x + (rect.w - w) / 2.0f), ui::nearest(rect.y + (rect.h - h) / 2.0f), w, h};
  painter.soft_round_rect(SDL_FRect{card.x, card.y + 8.0f * s, card.w, card.h}, 12.0f * s, 22.0f * s,
                          theme.color(key::shadow, 0.6f));
  painter.fill_round_rect(card, 12.0f * s, theme.color(key::panel));
  painter.stroke_round_rect(card, 12.0f * s, s, theme.color(key::card_edge));

  const float pad = 28.0f * s;
  TTF_Font* title = ui::Fonts::get().font("display", 26.0f);
  const float title_w =
      ui::draw_text(title, "Settings", card.x + pad, card.y + 22.0f * s, theme.color(key::gold), ui::kAlignLeft);
  ui::add_text("Settings", SDL_FRect{card.x + pad, card.y + 22.0f * s, title_w, ui::line_height(title)},
               ui::Role::Heading);
  TTF_Font* hint = ui::Fonts::get().font("story_italic", 13.5f);
  constexpr std::string_view kClose = "Esc or Ctrl+, to close";
  const float hint_w =
      ui::draw_text(hint, kClose, card.x + card.w - pad, card.y + 34.0f * s, theme.color(key::ink_faint), ui::kAlignRight);
  ui::add_text(kClose, SDL_FRect{card.x + card.w - pad - hint_w, card.y + 34.0f * s, hint_w, ui::line_height(hint)});

  list = SDL_FRect{card.x, card.y + kHead * s, card.w, h - (kHead + kFoot) * s};
  // Runs before places is cleared, so it uses where the controls lay in the last frame.
  // scroll_by(0) then holds scroll within the new range, which a resize or zoom may have shrunk.
  follow_focus();
  scroll_by(0.0f);
  places.clear();
  painter.push_clip(list);
  // y and origin both start at the scrolled top of the list. The clip hides rows scrolled out of
  // view, but their nodes are still added.
  Row row{painter, *this, card.x + pad, card.x + card.w - pad, list.y - scroll, s, list.y - scroll, stacked};
  zoom_row(row, settings);
  end_row(row);
  reveal_row(row, settings);
  end_row(row);
  label(row, "Thinking weave", "The loom moves while the Vaun composes");
  on_off(row, settings.weave_pulse, &Settings::weave_pulse);
  end_row(row);
  label(row, "Flash the window", "When new words arrive in the background");
  on_off(row, settings.flash, &Settings::flash);
  end_row(row);
  label(row, "Story log", "Every entry kept in your documents folder");
  on_off(row, settings.story_log, &Settings::story_log);
  end_row(row);
  label(row, "Newest words below", "A pane under the page you read back");
  on_off(row, settings.live_tail, &Settings::live_tail);
  end_row(row);
  label(row, "Say my own words", "Your screen reader reads them back");
  on_off(row, settings.speak_own_words, &Settings::speak_own_words);
  end_row(row);
  voice_rows(row, settings);
  server_row(row, settings);
  // The server row's end also takes the note's height, which matches the kServerNoteHeight counted
  // in rows_height.
  end_row(row, kServerNoteHeight);
  painter.pop_clip();
  // The scrollbar is shown at rest, with target equal to offset.
  const ui::ScrollState shown{.offset = scroll, .target = scroll, .content = rows_height, .view = list.h};
  ui::scrollbar(painter, SDL_FRect{card.x + card.w - 12.0f * s, list.y, 4.0f * s, list.h}, shown,
                theme.color(key::ink_faint));
}

void SettingsPanel::follow_focus() {
  const ui::NodeId focus = ui::frame_nodes().focus;
  // While the server box is being edited and no node has focus, the box counts as the control
  // reached, so it is scrolled into view.
  const ui::NodeId reached = focus == 0 && server.editing ? server_field_id() : focus;
  if (reached == followed_) return;
  followed_ = reached;
  for (const Place& place : places) {
    if (place.id != reached) continue;
    // The least scroll that shows the row: up to its top if it lies above, or down until its
    // bottom meets the list's bottom if below. A row taller than the list ends with its bottom in
    // view.
    if (place.top < scroll) scroll = place.top;
    if (place.bottom > scroll + list.h) scroll = place.bottom - list.h;
  }
}

void SettingsPanel::scroll_by(float pixels) {
  // Held between 0 and how far the rows overflow the list. Rows that fit leave scroll at 0.
  scroll = std::clamp(scroll + pixels, 0.0f, std::max(rows_height - list.h, 0.0f));
}

std::optional<Settings> SettingsPanel::press(const Settings& settings, float x, float y) {
  if (!open) return std::nullopt;
  // Uses the last frame's nodes, which match hits and places because draw filled all three in that
  // frame.
  const ui::Node* target = ui::frame_nodes().last().target_at(x, y);
  // Rows scrolled out of the card stay in the frame's nodes for the keyboard: a press
  // there is the keyboard using the control it has reached, or nothing's.
  const bool by_keys = target != nullptr && target->id == ui::frame_nodes().focus;
  // A pointer press outside the visible list reaches no control, even though rows scrolled out of
  // view are still among the nodes.
  if (!ui::contains(list, x, y) && !by_keys) target = nullptr;
  if (target != nullptr && target->id == server_field_id()) {
    server.begin(settings);
    return std::nullopt;
  }
  // Any other press ends server editing before a hit applies. So pressing the local world while
  // editing leaves the box's unsaved text unused.
  server.cancel();
  for (const Hit& hit : hits) {
    if (target == nullptr || hit.id != target->id) continue;
    // The change is made on a copy, and the caller receives the new settings.
    Settings changed = settings;
    hit.change(changed);
    return changed;
  }
  // Reached only when no control was hit, so a press on the card's blank space or title leaves the
  // panel open.
  if (!ui::contains(card, x, y)) open = false;
  return std::nullopt;
}

}  // namespace vaun::client

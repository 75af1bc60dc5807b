// The key list: a panel over a dimmed window, in one or two columns, its type
// made smaller only when the window is too short for it at the reader's zoom.
#include "ui/key_help.h"

#include "common/version.h"
#include "ui/focus.h"
#include "ui/fonts.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaun::ui {

namespace {

// A group of the list and the places whose keys it shows.
struct Heading {
  std::string_view words;
  std::array<KeyPlace, 4> places;
};

constexpr std::array kHeadings{
    Heading{"PLAYING", {KeyPlace::Playing, KeyPlace::Finding, KeyPlace::Finding, KeyPlace::Finding}},
    Heading{"CREATION AND LEVEL-UP", {KeyPlace::Making, KeyPlace::Making, KeyPlace::Making, KeyPlace::Making}},
    Heading{"IN ANY TEXT FIELD", {KeyPlace::TextField, KeyPlace::TextField, KeyPlace::TextField, KeyPlace::TextField}},
    Heading{"CHOOSING A CHARACTER", {KeyPlace::Choosing, KeyPlace::Choosing, KeyPlace::Choosing, KeyPlace::Choosing}},
    Heading{"CONNECTING", {KeyPlace::Connecting, KeyPlace::Connecting, KeyPlace::Connecting, KeyPlace::Connecting}},
    Heading{"EVERYWHERE", {KeyPlace::Everywhere, KeyPlace::Over, KeyPlace::Controls, KeyPlace::Speaking}},
};

// The list is read off the table the handlers use: one line for each row its
// bindings name, in the table's order, so no bound key can go unlisted.
struct KeyList {
  std::array<std::vector<KeyHelpRow>, kHeadings.size()> lines;
  std::vector<KeyHelpGroup> groups;

  KeyList() {
    std::vector<const KeyRow*> seen;
    for (size_t g = 0; g < kHeadings.size(); ++g) {
      for (const KeyBinding& b : kKeyBindings) {
        if (std::ranges::find(kHeadings[g].places, b.row->place) == kHeadings[g].places.end()) continue;
        if (std::ranges::find(seen, b.row) != seen.end()) continue;
        seen.push_back(b.row);
        lines[g].push_back(KeyHelpRow{b.row->keys, b.row->does});
      }
      groups.push_back(KeyHelpGroup{kHeadings[g].words, lines[g]});
    }
  }
};

const std::vector<KeyHelpGroup>& groups() {
  static const KeyList list;
  return list.groups;
}

constexpr float kKeyPoints = 13.0f;
constexpr float kTextPoints = 15.0f;
constexpr float kRow = 25.0f;
constexpr float kHeadingRoom = 34.0f;
constexpr float kColumnWidth = 420.0f;
constexpr float kKeysWidth = 190.0f;
constexpr float kPad = 28.0f;
constexpr float kTitleRoom = 48.0f;
constexpr float kGroupGap = 22.0f;  // above a heading that follows another group's rows
// Under About: where the story the player reads is kept.
constexpr std::array<std::string_view, 2> kNote{"Your story is kept as you play in your documents folder,",
                                                "as \"The Vaun - name - server.md\" (settings: Story log)."};
constexpr float kNoteLine = 21.0f;
constexpr float kNoteRoom = 18.0f + kNote.size() * kNoteLine;
// Under the left column's keys: the version and whose words and letters these are.
constexpr std::array<std::string_view, 3> kAbout{"Rules text: SRD 5.2.1 and 5.1, Wizards of the Coast LLC,",
                                                 "under CC BY 4.0 (data/rules/LICENSE-SRD.md).",
                                                 "Fonts under their own licences (data/fonts/licenses)."};
constexpr float kAboutRoom = kGroupGap + kHeadingRoom + (kAbout.size() + 1) * kNoteLine;
// The groups of the left column when there are two: the story's keys and the
// short list of making a character balance the rest.
constexpr size_t kLeftGroups = 2;

float group_height(const KeyHelpGroup& g) { return kHeadingRoom + static_cast<float>(g.rows.size()) * kRow; }

// Whether the group stands first in its column, with no rows above its heading.
bool heads_column(bool two, size_t i) { return i == 0 || (two && i == kLeftGroups); }

float column_heights(bool two, float& left, float& right) {
  left = 0.0f;
  right = 0.0f;
  for (size_t i = 0; i < groups().size(); ++i) {
    (two && i >= kLeftGroups ? right : left) += group_height(groups()[i]) + (heads_column(two, i) ? 0.0f : kGroupGap);
  }
  left += kAboutRoom + kNoteRoom;
  return std::max(left, right);
}

float draw_about(float x, float y, float k) {
  const Theme& theme = Theme::get();
  const float s = theme.scale * k;
  y += kGroupGap * s;
  draw_caps("ABOUT", x, y, 11.0f * k, theme.color(key::gold_dim), kAlignLeft);
  add_text("ABOUT", SDL_FRect{x, y, kColumnWidth * s, kHeadingRoom * s}, Role::Heading);
  y += kHeadingRoom * s;
  TTF_Font* font = Fonts::get().font("story_italic", 13.0f * k);
  const std::string name = "The Vaun " + std::string(client::vaun_version());
  const float name_w = draw_text(font, name, x, y, theme.color(key::ink), kAlignLeft);
  add_text(name, SDL_FRect{x, y, name_w, kNoteLine * s});
  for (std::string_view line : kAbout) {
    y += kNoteLine * s;
    const float w = draw_text(font, line, x, y, theme.color(key::ink_dim), kAlignLeft);
    add_text(line, SDL_FRect{x, y, w, kNoteLine * s});
  }
  return y + kNoteLine * s;
}

// Where the panel stands in its list, when the list is taller than the panel.
void draw_scroll_thumb(Painter& painter, const SDL_FRect& panel, float scroll, float scroll_max) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float track = panel.h - 24.0f * s;
  const float shown = panel.h / (panel.h + scroll_max);
  const float thumb = std::max(track * shown, 24.0f * s);
  const float at = panel.y + 12.0f * s + (track - thumb) * (scroll / scroll_max);
  painter.fill_round_rect(SDL_FRect{panel.x + panel.w - 8.0f * s, at, 3.0f * s, thumb}, 1.5f * s,
                          theme.color(key::gold, 0.45f));
}

// A line as one node, its keys and what they do read together.
std::string row_words(const KeyHelpRow& row) { return std::string(row.keys) + ": " + std::string(row.does); }
NodeId row_id(const KeyHelpRow& row) { return node_id(row_words(row), node_id("key list")); }

float draw_group(const KeyHelpGroup& g, float x, float y, float k) {
  const Theme& theme = Theme::get();
  const float s = theme.scale * k;
  draw_caps(g.heading, x, y, 11.0f * k, theme.color(key::gold_dim), kAlignLeft);
  add_text(g.heading, SDL_FRect{x, y, kColumnWidth * s, kHeadingRoom * s}, Role::Heading);
  y += kHeadingRoom * s;
  TTF_Font* keys = Fonts::get().font("ui", kKeyPoints * k);
  TTF_Font* text = Fonts::get().font("story_italic", kTextPoints * k);
  for (const KeyHelpRow& row : g.rows) {
    const float keys_w = draw_text(keys, row.keys, x, y, theme.color(key::gold), kAlignLeft);
    const float does_w = draw_text(text, row.does, x + kKeysWidth * s, y - 2.0f * s, theme.color(key::ink_dim), kAlignLeft);
    const float w = std::max(kKeysWidth * s + does_w, keys_w);
    frame_nodes().add(NodeSpec{.id = row_id(row), .role = Role::ListItem, .name = row_words(row),
                               .rect = SDL_FRect{x, y, w, kRow * s}});
    y += kRow * s;
  }
  return y;
}

}  // namespace

std::span<const KeyHelpGroup> key_help_groups() { return groups(); }

void KeyHelp::set_open(bool now_open) {
  if (now_open == open) return;
  open = now_open;
  reach_first = open;
  scroll = 0.0f;
  if (open) {
    had_focus = frame_nodes().focus;
  } else {
    frame_nodes().focus = had_focus;
  }
}

namespace {

// The page keys' share of the panel's height: a line of the last page stays in view.
constexpr float kPageShare = 0.85f;
constexpr float kWheelStep = 60.0f;

// Tab and the arrows step over the lines, as over any list's.
int line_step(const SDL_KeyboardEvent& key) {
  const std::optional<Command> command = command_for(key, KeyPlace::Controls);
  if (command == Command::NextControl || command == Command::NextInGroup) return 1;
  if (command == Command::PreviousControl || command == Command::PreviousInGroup) return -1;
  return 0;
}

}  // namespace

bool KeyHelp::handle_event(const SDL_Event& event) {
  if (is_command(event, KeyPlace::Everywhere, Command::KeyList)) {
    set_open(!open);
    return true;
  }
  if (!open) return false;
  switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
      if (event.key.key == SDLK_ESCAPE) {
        set_open(false);
      } else if (const std::optional<Command> page = command_for(event.key, KeyPlace::Over);
                 page == Command::PageOn || page == Command::PageBack) {
        scroll_by((page == Command::PageOn ? 1.0f : -1.0f) * kPageShare * panel.h);
      } else if (const int step = line_step(event.key); step != 0) {
        NodeRegistry& nodes = frame_nodes();
        nodes.focus = next_focus(nodes.last(), nodes.focus, step);
      }
      return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
      set_open(false);
      return true;
    case SDL_EVENT_MOUSE_WHEEL:
      scroll_by(-event.wheel.y * kWheelStep * Theme::get().scale);
      return true;
    case SDL_EVENT_KEY_UP:
    case SDL_EVENT_TEXT_INPUT:
    case SDL_EVENT_TEXT_EDITING:
      return true;
    default:
      return false;
  }
}

void KeyHelp::scroll_by(float delta) { scroll = std::clamp(scroll + delta, 0.0f, scroll_max); }

void KeyHelp::follow_focus(float top, float bottom) {
  const NodeRegistry& nodes = frame_nodes();
  const Node* reached = nodes.focus != 0 ? nodes.last().find(nodes.focus) : nullptr;
  if (reached == nullptr || reached->role != Role::ListItem) return;
  const SDL_FRect r = nodes.last().output_rect(*reached);
  if (r.y < top) scroll -= top - r.y;
  if (r.y + r.h > bottom) scroll += r.y + r.h - bottom;
  scroll = std::clamp(scroll, 0.0f, scroll_max);
}

void KeyHelp::draw(Painter& painter, const SDL_FRect& window) {
  if (!open) return;
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float margin = 16.0f * s;
  const bool two = 2.0f * kColumnWidth * s + 2.0f * kPad * s <= window.w - 2.0f * margin;
  float left = 0.0f;
  float right = 0.0f;
  const float content = kTitleRoom + column_heights(two, left, right);
  const float natural_w = ((two ? 2.0f : 1.0f) * kColumnWidth + 2.0f * kPad) * s;
  const float natural_h = (content + 2.0f * kPad) * s;
  // Smaller type only when the window is too narrow for the list at this zoom; a
  // window too short for it scrolls it, so its words never shrink past reading.
  text_scale = std::min(1.0f, (window.w - 2.0f * margin) / natural_w);
  const float k = text_scale;
  const float panel_h = std::min(natural_h * k, window.h - 2.0f * margin);
  panel = SDL_FRect{window.x + (window.w - natural_w * k) / 2.0f, window.y + (window.h - panel_h) / 2.0f,
                    natural_w * k, panel_h};
  scroll_max = natural_h * k - panel_h;

  painter.fill_rect(window, theme.color(key::shadow, 0.55f));
  // The list holds every key while it is open: nothing under it can be reached.
  frame_nodes().cover(window);
  painter.soft_round_rect(SDL_FRect{panel.x, panel.y + 8.0f * s, panel.w, panel.h}, 10.0f * s, 26.0f * s,
                          theme.color(key::shadow));
  painter.fill_round_rect(panel, 10.0f * s, theme.color(key::panel));
  painter.stroke_round_rect(panel, 10.0f * s, s, theme.color(key::gold, 0.6f));

  if (std::exchange(reach_first, false)) frame_nodes().focus = row_id(groups().front().rows.front());
  const float ks = s * k;
  follow_focus(panel.y + kPad * ks, panel.y + panel.h - kPad * ks);
  scroll = std::clamp(scroll, 0.0f, scroll_max);
  painter.push_clip(panel);
  const float x = panel.x + kPad * ks;
  const float list_top = panel.y - scroll;
  float y = list_top + kPad * ks;
  draw_caps("KEYS", panel.x + panel.w / 2.0f, y, 15.0f * k, theme.color(key::gold), kAlignCenter);
  add_text("KEYS", SDL_FRect{panel.x, y, panel.w, line_height(caps_font(15.0f * k))}, Role::Heading);
  y += kTitleRoom * ks;
  float column_y = y;
  float left_end = y;
  for (size_t i = 0; i < groups().size(); ++i) {
    const bool second = two && i >= kLeftGroups;
    const float top = heads_column(two, i) ? y : column_y + kGroupGap * ks;
    column_y = draw_group(groups()[i], second ? x + kColumnWidth * ks : x, top, k);
    if (!second) left_end = column_y;
  }
  const float about_end = draw_about(x, left_end, k);
  // Where the story is kept: under About, where the left column has room.
  TTF_Font* note = Fonts::get().font("story_italic", 13.0f * k);
  float note_y = about_end + 18.0f * ks;
  for (std::string_view line : kNote) {
    draw_text(note, line, x, note_y, theme.color(key::ink_dim), kAlignLeft);
    note_y += kNoteLine * ks;
  }
  painter.pop_clip();
  if (scroll_max > 0.0f) draw_scroll_thumb(painter, panel, scroll, scroll_max);
}

}  // namespace vaun::ui

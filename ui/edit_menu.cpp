// The clipboard menu of a text field: laid out where it was opened and kept
// inside the window, worked by pointer or keyboard, drawn over everything.
#include "ui/edit_menu.h"

#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <SDL3/SDL_clipboard.h>

#include <algorithm>
#include <array>

namespace vaun::ui {

namespace {

// The order of the entries, top to bottom; an index into items, focus and item_at always means a
// place in this order.
constexpr std::array<EditItem, kEditItems> kItems{EditItem::Cut, EditItem::Copy, EditItem::Paste,
                                                  EditItem::SelectAll};
// Unscaled sizes; lay_out multiplies each by the theme scale. With four entries the menu is 4 × 30
// + 2 × 6 = 132 high before scaling.
constexpr float kWidth = 200.0f;
constexpr float kRow = 30.0f;
constexpr float kPad = 6.0f;

// Expects 0 to kEditItems-1; callers reach it through enabled or a bounded loop.
EditItem item_at(int i) { return kItems[static_cast<size_t>(i)]; }

// Any index out of range, such as the -1 for no entry, counts as not enabled, so callers can pass
// item_under's result unchecked.
bool enabled(const TextEdit& e, int i) {
  return i >= 0 && i < static_cast<int>(kEditItems) && edit_item_enabled(e, item_at(i));
}

// The next entry that can be taken from `from`, going `step` and wrapping; -1 when none can.
int next_enabled(const TextEdit& e, int from, int step) {
  const int n = static_cast<int>(kEditItems);
  int i = from;
  for (int tries = 0; tries < n; ++tries) {
    // The double modulo keeps negative sums in range: from 0 stepping -1 with four entries gives
    // ((-1) % 4 + 4) % 4 = 3. Starting from -1 or n lets the first step reach the first or last
    // entry itself.
    i = ((i + step) % n + n) % n;
    if (enabled(e, i)) return i;
  }
  return -1;
}

// Opens down and right of the point, or up and left where the window ends.
void lay_out(EditMenu& m) {
  const float s = Theme::get().scale;
  const float w = kWidth * s;
  const float h = (static_cast<float>(kEditItems) * kRow + 2.0f * kPad) * s;
  float x = m.at.x;
  float y = m.at.y;
  // Zero-sized bounds, as before any draw has set them, leave the menu at the point unclamped.
  if (m.bounds.w > 0.0f && m.bounds.h > 0.0f) {
    if (x + w > m.bounds.x + m.bounds.w) x = m.bounds.x + m.bounds.w - w;
    if (y + h > m.bounds.y + m.bounds.h) y = m.at.y - m.line - h;
    // Clamped to the top-left last, so in a window smaller than the menu its top-left corner stays
    // in view.
    x = std::max(x, m.bounds.x);
    y = std::max(y, m.bounds.y);
  }
  m.rect = SDL_FRect{x, y, w, h};
  for (size_t i = 0; i < kEditItems; ++i) {
    // Rows sit inside the padding: row 2 starts (6 + 2 × 30) × s below the top.
    m.items[i] = SDL_FRect{x + kPad * s, y + (kPad + static_cast<float>(i) * kRow) * s, w - 2.0f * kPad * s, kRow * s};
  }
}

int item_under(const EditMenu& m, float x, float y) {
  for (size_t i = 0; i < kEditItems; ++i) {
    if (contains(m.items[i], x, y)) return static_cast<int>(i);
  }
  return -1;
}

// Closes before running the action; for a disabled entry or -1 nothing happens, the menu stays
// open and `result` is left as it was.
void take(TextEdit& e, const EditLimits& limits, int i, EditResult& result) {
  if (!enabled(e, i)) return;
  close_edit_menu(e);
  result = run_edit_item(e, limits, item_at(i));
}

// Returns true for every key, so while the menu is open no key reaches the field; keys not listed
// do nothing.
bool menu_key(TextEdit& e, const EditLimits& limits, const SDL_KeyboardEvent& key, EditResult& result) {
  EditMenu& m = e.menu;
  switch (key.key) {
    case SDLK_ESCAPE:
    case SDLK_APPLICATION:
    case SDLK_F10:
      close_edit_menu(e);
      break;
    case SDLK_UP:
      // With nothing current, Up counts from 0 and so wraps to the last entry that can be taken;
      // Down counts from -1 and lands on the first.
      m.focus = next_enabled(e, m.focus < 0 ? 0 : m.focus, -1);
      break;
    case SDLK_DOWN:
    case SDLK_TAB:
      m.focus = next_enabled(e, m.focus < 0 ? -1 : m.focus, +1);
      break;
    case SDLK_HOME:
      m.focus = next_enabled(e, -1, +1);
      break;
    case SDLK_END:
      m.focus = next_enabled(e, static_cast<int>(kEditItems), -1);
      break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
      take(e, limits, m.focus, result);
      break;
    default:
      break;
  }
  return true;
}

// A press on the padding does nothing; on a disabled entry take does nothing; outside, the menu
// closes. Every press is used, so the field under it never sees one.
bool menu_press(TextEdit& e, const EditLimits& limits, float x, float y, EditResult& result) {
  const int i = item_under(e.menu, x, y);
  if (i >= 0) {
    take(e, limits, i, result);
  } else if (!contains(e.menu.rect, x, y)) {
    close_edit_menu(e);
  }
  return true;
}

}  // namespace

namespace {

struct ItemWords {
  EditItem item;
  std::string_view label;
  std::string_view keys;
};

// Linear lookup table; an item it lacks gets empty label and keys.
constexpr ItemWords kItemWords[] = {
    {EditItem::Cut, "Cut", "Ctrl+X"},
    {EditItem::Copy, "Copy", "Ctrl+C"},
    {EditItem::Paste, "Paste", "Ctrl+V"},
    {EditItem::SelectAll, "Select all", "Ctrl+A"},
};

const ItemWords* words_of(EditItem item) {
  for (const ItemWords& w : kItemWords) {
    if (w.item == item) return &w;
  }
  return nullptr;
}

}  // namespace

std::string_view edit_item_label(EditItem item) {
  const ItemWords* w = words_of(item);
  return w ? w->label : std::string_view();
}

std::string_view edit_item_keys(EditItem item) {
  const ItemWords* w = words_of(item);
  return w ? w->keys : std::string_view();
}

// The caret's bottom-left, where a menu opened from the keyboard hangs.
SDL_FPoint caret_foot(const TextEdit& e) { return SDL_FPoint{e.caret.x, e.caret.y + e.caret.h}; }

void open_edit_menu(TextEdit& e, SDL_FPoint at, bool at_caret) {
  EditMenu& m = e.menu;
  m.open = true;
  m.at = at;
  m.at_caret = at_caret;
  // Only a caret menu records the line height, so lay_out can flip it above the caret line rather
  // than over it.
  m.line = at_caret ? e.caret.h : 0.0f;
  // Read once: the menu should not ask the system's clipboard every frame.
  m.can_paste = SDL_HasClipboardText();
  // A menu opened by the pointer has nothing current until the pointer moves over an entry.
  m.focus = at_caret ? next_enabled(e, -1, +1) : -1;
  lay_out(m);
}

void close_edit_menu(TextEdit& e) {
  e.menu.open = false;
  e.menu.focus = -1;
}

// Motion outside the menu keeps the current entry; over padding or a disabled entry it clears it.
// Key releases, text, button releases and the wheel are used so they reach nothing beneath.
bool edit_menu_event(TextEdit& e, const EditLimits& limits, const SDL_Event& event, float x, float y,
                     EditResult& result) {
  if (!e.menu.open) return false;
  switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
      return menu_key(e, limits, event.key, result);
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
      return menu_press(e, limits, x, y, result);
    case SDL_EVENT_MOUSE_MOTION:
      if (contains(e.menu.rect, x, y)) {
        const int i = item_under(e.menu, x, y);
        e.menu.focus = enabled(e, i) ? i : -1;
      }
      return true;
    case SDL_EVENT_KEY_UP:
    case SDL_EVENT_TEXT_INPUT:
    case SDL_EVENT_TEXT_EDITING:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_WHEEL:
      return true;
    default:
      return false;
  }
}

bool edit_menu_press(TextEdit& e, const SDL_Event& event, float x, float y) {
  // Only the right button opens it, and only over `drawn`, the area of the field that showed.
  if (event.type != SDL_EVENT_MOUSE_BUTTON_DOWN || event.button.button != SDL_BUTTON_RIGHT) return false;
  if (!contains(e.drawn, x, y)) return false;
  open_edit_menu(e, SDL_FPoint{x, y}, false);
  return true;
}

void draw_edit_menu(Painter& painter, TextEdit& e, const SDL_FRect& bounds) {
  EditMenu& m = e.menu;
  if (!m.open) return;
  // A caret menu follows the caret every frame, so it moves with typing or scrolling.
  if (m.at_caret) {
    m.at = caret_foot(e);
    m.line = e.caret.h;
  }
  // Laid out again with the caller's bounds each frame, so a resized window keeps the menu inside.
  m.bounds = bounds;
  lay_out(m);
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // The shadow is the same shape moved 4 scaled pixels down.
  painter.soft_round_rect(SDL_FRect{m.rect.x, m.rect.y + 4.0f * s, m.rect.w, m.rect.h}, 8.0f * s, 14.0f * s,
                          theme.color(key::shadow));
  painter.fill_round_rect(m.rect, 8.0f * s, theme.color(key::panel));
  painter.stroke_round_rect(m.rect, 8.0f * s, s, theme.color(key::edge));
  TTF_Font* label_font = Fonts::get().font("ui", 14.0f);
  TTF_Font* keys_font = Fonts::get().font("ui", 12.0f);
  for (size_t i = 0; i < kEditItems; ++i) {
    const SDL_FRect& row = m.items[i];
    const bool on = enabled(e, static_cast<int>(i));
    // Only an entry that can be taken shows as current.
    if (on && m.focus == static_cast<int>(i)) painter.fill_round_rect(row, 5.0f * s, theme.color(key::card_hover));
    const SDL_FColor ink = on ? theme.color(key::ink) : theme.color(key::ink_faint, 0.6f);
    const float label_top = row.y + (row.h - line_height(label_font)) / 2.0f;
    // Labels sit 12 scaled pixels in from the left, the keys as far in from the right, each
    // centred on the row by its font's line height.
    draw_text(label_font, edit_item_label(kItems[i]), row.x + 12.0f * s, label_top, ink, kAlignLeft);
    draw_text(keys_font, edit_item_keys(kItems[i]), row.x + row.w - 12.0f * s,
              row.y + (row.h - line_height(keys_font)) / 2.0f, theme.color(key::ink_faint, on ? 1.0f : 0.6f),
              kAlignRight);
  }
}

}  // namespace vaun::ui

/*
 * Draws the three gate screens and answers their events: connecting (the title, a loom animated by
 * time, the status and, when offered, a local-world button), signing in (the status and a browser
 * button), and choosing (a scrolled page with a title, a heading, the ready-made cards, the
 * confirm button, the "MAKE YOUR OWN" link and a scrollbar). Every draw first resets the stored
 * node ids. Each control drawn registers a node with the frame and stores its id, and handle_event
 * compares the last frame's topmost node under the pointer with those ids, so an id still 0 can
 * never be pressed. The chosen card, the hover and the scroll persist between frames. The keyboard
 * focus is the frame nodes' own focus, which scroll_choose keeps in view.
 */
#include "create/gate_screen.h"

#include "create/choose_layout.h"
#include "create/gate_parts.h"
#include "ui/fonts.h"
#include "ui/geometry.h"
#include "ui/key_bindings.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/rich_text.h"
#include "ui/scroll.h"
#include "ui/theme.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace vaun::client {

namespace {

using ui::Theme;

// The gate stands in for the creation screen only when characters cannot be built
// here; the ready-made ones are then all there is, so it offers them.
bool offers_pregens(Screen screen) { return screen == Screen::Choose || screen == Screen::Create; }

// The label is drawn and also hashed into own_link_id, so changing the words changes the link's
// node id.
constexpr std::string_view kOwnLabel = "MAKE YOUR OWN";

// False for the -1 that marks no pick, and for any index past the list, so chosen can be tested
// before indexing model.pregens.
bool indexes(int32_t i, const std::vector<Pregen>& pregens) {
  return i >= 0 && static_cast<size_t>(i) < pregens.size();
}

// Plain italic text centred on cx with its top at y.
void centred_note(std::string_view text, float points, ui::ColorKey color, float cx, float y) {
  // The note is drawn centred, and the width draw_text returns places the registered text box so
  // that it spans exactly the drawn line.
  TTF_Font* font = ui::Fonts::get().font("story_italic", points);
  const std::string shown = ui::smart_punctuation(text);
  const float w = ui::draw_text(font, shown, cx, y, Theme::get().color(color), ui::kAlignCenter);
  ui::add_text(shown, SDL_FRect{cx - w / 2.0f, y, w, ui::line_height(font)});
}

// A title of the width given, centred on cx, registered as a heading.
void centred_heading(std::string_view text, float cx, float top, float width, float height) {
  // Only registers the heading's box; the caller draws the text itself with the matching font,
  // tracking and top.
  ui::add_text(text, SDL_FRect{cx - width / 2.0f, top, width, height}, ui::Role::Heading);
}

}  // namespace

// The id depends on the label alone, so the confirm button's id changes with the picked
// character's name, and pick and reached_rect rebuild it from wake_label.
ui::NodeId gold_button_id(std::string_view label) { return ui::node_id(label); }

// The id is the pregen's id hashed under "pregen card". Only a repeat also hashes its place: for
// ids [a, b, a], card 2 gets node_id("2", known(a)) while card 0 keeps known(a).
ui::NodeId pregen_card_id(const std::vector<Pregen>& pregens, size_t i) {
  const std::string& id = pregens[i].id;
  const ui::NodeId known = ui::node_id(id, ui::node_id("pregen card"));
  const auto earlier = pregens.begin() + static_cast<std::ptrdiff_t>(i);
  // Scans only the entries before i, so the first card with a given id keeps the plain id and only
  // later duplicates differ.
  const bool again = std::any_of(pregens.begin(), earlier, [&id](const Pregen& p) { return p.id == id; });
  return again ? ui::node_id(std::to_string(i), known) : known;
}

// Draws the label and also yields the confirm button's id, so both sites must build it the same
// way.
std::string wake_label(const Pregen& pregen) { return "WAKE AS " + ui::upper_ascii(pregen.name); }

ui::NodeId own_link_id() { return ui::node_id(kOwnLabel); }

SDL_FRect gold_button(ui::Painter& painter, std::string_view label, float cx, float top) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* font = ui::Fonts::get().font("caps", 13.0f);
  // The pill is as wide as the tracked caps text plus 28 scaled pixels of padding on each side.
  const float width = ui::measure_tracked(font, label, 1.6f * s) + 56.0f * s;
  const float height = theme.px(ui::key::button_height);
  const SDL_FRect rect{cx - width / 2.0f, top, width, height};
  // The node is registered before painting, so it exists in this frame's list even though
  // handle_event will only read it from the last frame.
  ui::frame_nodes().add(ui::NodeSpec{.id = gold_button_id(label),
                                     .role = ui::Role::Button,
                                     .name = label,
                                     .rect = rect,
                                     .action = ui::Action::Press});
  // A radius of half the height turns both ends into semicircles.
  painter.fill_round_rect(rect, height / 2.0f, theme.color(ui::key::gold_bg));
  painter.stroke_round_rect(rect, height / 2.0f, s, theme.color(ui::key::gold, 0.8f));
  ui::draw_caps(label, cx, top + (height - ui::line_height(font)) / 2.0f, 13.0f, theme.color(ui::key::gold),
                ui::kAlignCenter);
  return rect;
}

std::vector<SDL_FPoint> loom_weft(float cx, float cy, float width, float t, float scale) {
  // Only the fractional part of t * 0.18 is kept, so the weft restarts every 1 / 0.18 ≈ 5.6 units
  // of t and p runs from 0 up to just below 1.
  const float pass = t * 0.18f;
  const float p = pass - std::floor(pass);
  std::vector<SDL_FPoint> points;
  // At p = 0 only the point j = 0 is produced. At p = 0.25, j runs 0 to 24, giving 25 points, and
  // the last one (the shuttle) sits a quarter of the way across.
  for (int j = 0; static_cast<float>(j) <= p * 96.0f; ++j) {
    const float u = static_cast<float>(j) / 96.0f;
    // u spans the width left to right, and 12π·u gives six full sine waves across it, with an
    // amplitude of 3.5 scaled pixels.
    points.push_back(SDL_FPoint{cx - width / 2.0f + u * width,
                                cy + std::sin(12.0f * std::numbers::pi_v<float> * u) * 3.5f * scale});
  }
  return points;
}

void draw_weaving_loom(ui::Painter& painter, float cx, float cy, float width, float t) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // Thirteen warp threads, 0 to 12, spaced width/12 apart, each 46 scaled pixels tall and centred
  // on cy.
  for (int i = 0; i <= 12; ++i) {
    // The middle threads stand out; the outer ones recede.
    const float alpha = (1.0f - static_cast<float>(std::abs(i - 6)) / 6.0f) * 0.65f + 0.35f;
    const float x = cx - width / 2.0f + static_cast<float>(i) * width / 12.0f;
    painter.line(x, cy - 23.0f * s, x, cy + 23.0f * s, s, theme.color(ui::key::edge, alpha));
  }
  const std::vector<SDL_FPoint> weft = loom_weft(cx, cy, width, t, s);
  // At the start of a pass there is a single point, so only the shuttle is drawn until a second
  // point appears.
  if (weft.size() >= 2) painter.polyline(weft, 1.6f * s, theme.color(ui::key::thread));
  if (!weft.empty()) painter.fill_circle(weft.back().x, weft.back().y, 2.6f * s, theme.color(ui::key::thread));
}

void GateScreen::draw(ui::Painter& painter, const Model& model, const SDL_FRect& area, float now) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const bool choosing = offers_pregens(model.screen);
  const float cx = area.x + area.w / 2.0f;
  // Only what is drawn this frame can be clicked.
  card_ids.clear();
  confirm_id = 0;
  own_id = 0;
  sign_in_id = 0;
  local_id = 0;

  // The choose screens draw their own smaller, scrolling title, so they leave before the centred
  // one.
  if (choosing) {
    draw_choose(painter, model, area);
    return;
  }
  const float e = area.y + 0.42f * area.h;
  TTF_Font* title = ui::Fonts::get().font("display", 64.0f);
  ui::draw_tracked(title, "THE VAUN", cx, e - ui::line_height(title) / 2.0f, theme.color(ui::key::ink), 16.0f * s,
                   ui::kAlignCenter);
  centred_heading("THE VAUN", cx, e - ui::line_height(title) / 2.0f, ui::measure_tracked(title, "THE VAUN", 16.0f * s),
                  ui::line_height(title));

  if (model.screen == Screen::SignIn) {
    draw_sign_in(painter, model, cx, e + 80.0f * s);
  } else {
    // Any screen that is not signing in gets the loom and the status; redraw_next asks for another
    // frame so that the loom keeps moving while nothing else changes.
    draw_weaving_loom(painter, cx, e + 78.0f * s, 260.0f * s, now);
    ui::redraw_next();
    centred_note(model.status, 18.0f, ui::key::ink_dim, cx, e + 126.0f * s);
    // The offer appears only while connecting and only while App keeps offer_local set, and
    // draw_local_offer stores local_id, which handle_offer requires.
    if (offer_local && model.screen == Screen::Connecting) draw_local_offer(painter, cx, e + 178.0f * s);
  }
}

void GateScreen::draw_local_offer(ui::Painter& painter, float cx, float y) {
  const std::string label = ui::upper_ascii(kPlayLocalLabel);
  const SDL_FRect button = gold_button(painter, label, cx, y);
  // The id comes from the same uppercased label gold_button registered, so handle_offer's
  // comparison matches the drawn button.
  local_id = gold_button_id(label);
  centred_note("The server has not answered. Press Enter to play on this computer for now.", 15.0f,
               ui::key::ink_faint, cx, button.y + button.h + 16.0f * Theme::get().scale);
}

void GateScreen::draw_sign_in(ui::Painter& painter, const Model& model, float cx, float y) {
  const float s = Theme::get().scale;
  centred_note(model.status, 18.0f, ui::key::ink_dim, cx, y);
  constexpr std::string_view kLabel = "SIGN IN WITH YOUR BROWSER";
  const SDL_FRect button = gold_button(painter, kLabel, cx, y + 56.0f * s);
  // Only this screen sets sign_in_id, so the press check in handle_event finds nothing on any
  // other screen.
  sign_in_id = gold_button_id(kLabel);
  centred_note("Google or an email link. Your password never reaches The Vaun.", 15.0f, ui::key::ink_faint, cx,
               button.y + button.h + 16.0f * s);
}

void GateScreen::draw_choose(ui::Painter& painter, const Model& model, const SDL_FRect& area) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float cx = area.x + area.w / 2.0f;
  // The layout reserves room for the confirm button only while chosen is a valid card, and for the
  // link only on the Choose screen when both the model and this client allow it.
  ChooseContent content{.cards = model.pregens.size(),
                        .confirm = indexes(chosen, model.pregens),
                        .own_link = model.screen == Screen::Choose && model.can_create && can_create_own,
                        .card_height = [&model](size_t i, float width) {
                          // The lambda holds model by reference, and choose_layout calls it with
                          // each card's index to size the cards to their text.
                          return pregen_card_height(model.pregens[i], width);
                        }};
  const ChooseLayout l = choose_layout(area, content, s);
  // A card is known by the character it offers, wherever it stands.
  for (size_t i = 0; i < l.cards.size(); ++i) card_ids.push_back(pregen_card_id(model.pregens, i));
  scroll_choose(l, model, area, s);
  // The layout positions are unscrolled, so every drawn y adds dy = -scroll.
  const float dy = -scroll;

  TTF_Font* title = ui::Fonts::get().font("display", 44.0f);
  ui::draw_tracked(title, "THE VAUN", cx, l.title_centre + dy - ui::line_height(title) / 2.0f,
                   theme.color(ui::key::ink), 8.0f * s, ui::kAlignCenter);
  centred_heading("THE VAUN", cx, l.title_centre + dy - ui::line_height(title) / 2.0f,
                  ui::measure_tracked(title, "THE VAUN", 8.0f * s), ui::line_height(title));
  const float heading = l.heading_top + dy;
  ui::draw_caps("WHO WAKES AT DAWN?", cx, heading, 15.0f, theme.color(ui::key::gold), ui::kAlignCenter);
  centred_heading("WHO WAKES AT DAWN?", cx, heading, ui::measure_caps("WHO WAKES AT DAWN?", 15.0f),
                  ui::line_height(ui::caps_font(15.0f)));
  // A divider 320 scaled pixels wide, 36 scaled pixels under the heading's top.
  painter.divider(cx - 160.0f * s, cx + 160.0f * s, heading + 36.0f * s, theme.color(ui::key::gold, 0.5f), true);

  for (size_t i = 0; i < l.cards.size(); ++i) {
    SDL_FRect rect = l.cards[i];
    rect.y += dy;
    const auto index = static_cast<int32_t>(i);
    const Pregen& pregen = model.pregens[i];
    // A card rises while hovered or picked, and the same lift is handed to its node so the focus
    // ring follows it.
    const bool lifted = index == hovered || index == chosen;
    ui::NodeScope card(ui::frame_nodes(), ui::NodeSpec{.id = card_ids[i],
                                                       .role = ui::Role::Card,
                                                       .name = pregen.name,
                                                       .value = pregen.summary,
                                                       .rect = rect,
                                                       .states = index == chosen ? ui::kSelected : uint8_t{0},
                                                       .action = ui::Action::Select,
                                                       .tag = index,
                                                       .ring = theme.color(ui::key::thread, 0.9f),
                                                       .lift = lifted ? kCardLift * s : 0.0f});
    draw_pregen_card(painter, pregen, rect, index == hovered, index == chosen);
  }
  const float below = l.below_cards + dy;
  draw_confirm(painter, model, cx, below);
  // While a card waits for its button, the link steps down below the button's note.
  draw_own_link(painter, model, cx, confirm_id != 0 ? below + 104.0f * s : below + 12.0f * s);
  if (scroll_max > 0.0f) {
    const SDL_FRect track{area.x + area.w - 10.0f * s, area.y + 8.0f * s, 3.0f * s, area.h - 16.0f * s};
    // A throwaway state describes the page: the content is the view plus scroll_max, so the thumb
    // covers area.h / (area.h + scroll_max) of the track, and offset equals target, so nothing
    // eases.
    ui::ScrollState state{.offset = scroll, .target = scroll, .content = area.h + scroll_max, .view = area.h};
    ui::scrollbar(painter, track, state, theme.color(ui::key::ink_faint, 0.5f));
  }
}

void GateScreen::scroll_choose(const ChooseLayout& l, const Model& model, const SDL_FRect& area, float s) {
  // The overflow past the area's bottom plus 16 scaled pixels of margin. For example, a bottom of
  // 900 in an area from 0 to 800 at scale 1 gives 116; a page that fits gives 0.
  scroll_max = std::max(0.0f, l.bottom - (area.y + area.h) + 16.0f * s);
  // A card just picked brings its button and the note under it into view, as far
  // as the card itself stays in sight.
  if (chosen != shown_chosen && chosen >= 0 && static_cast<size_t>(chosen) < l.cards.size()) {
    const float note_bottom = l.below_cards + 90.0f * s;
    const float card_top = l.cards[static_cast<size_t>(chosen)].y - 12.0f * s - area.y;
    // The min keeps the card's top in view, and the max never scrolls back up. For example,
    // note_bottom − area bottom = 200 and card_top = 150 give scroll ≥ 150.
    scroll = std::max(scroll, std::min(note_bottom - (area.y + area.h), card_top));
  }
  shown_chosen = chosen;
  // What the keyboard reached is never out of sight; its top first when it is
  // taller than the window.
  const SDL_FRect reached = reached_rect(l, model, s);
  if (reached.h > 0.0f) {
    // The bottom is fixed first and the top last, so a control taller than the window ends up with
    // its top in view.
    if (reached.y + reached.h + 12.0f * s > area.y + area.h + scroll) {
      scroll = reached.y + reached.h + 12.0f * s - area.y - area.h;
    }
    if (reached.y - 12.0f * s < area.y + scroll) scroll = reached.y - 12.0f * s - area.y;
  }
  // Clamping last undoes any overshoot from the two steps above, including a negative scroll near
  // the page's top.
  scroll = std::clamp(scroll, 0.0f, scroll_max);
}

SDL_FRect GateScreen::reached_rect(const ChooseLayout& l, const Model& model, float s) const {
  const ui::NodeId focus = ui::frame_nodes().focus;
  // An empty rect (h = 0) tells scroll_choose that nothing needs to be brought into view.
  if (focus == 0) return SDL_FRect{};
  for (size_t i = 0; i < l.cards.size() && i < card_ids.size(); ++i) {
    if (card_ids[i] == focus) return l.cards[i];
  }
  // The buttons by where they stand before the scroll, with the note under the first.
  const bool on_confirm =
      indexes(chosen, model.pregens) && focus == gold_button_id(wake_label(model.pregens[static_cast<size_t>(chosen)]));
  // Only the vertical span is used, so x and w are placeholders. The span covers the button and
  // the 90 scaled pixels of its note.
  if (on_confirm) return SDL_FRect{0, l.below_cards, 1, 90.0f * s};
  // The link is taken as the last 48 scaled pixels above the layout's bottom.
  if (focus == own_link_id()) return SDL_FRect{0, l.bottom - 48.0f * s, 1, 48.0f * s};
  return SDL_FRect{};
}

void GateScreen::draw_own_link(ui::Painter& painter, const Model& model, float cx, float y) {
  // The same conditions as the layout's own_link slot; when they fail, own_id stays 0 and the link
  // cannot be pressed.
  if (model.screen != Screen::Choose || !model.can_create || !can_create_own) return;
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float width = ui::measure_caps(kOwnLabel, 13.0f);
  const float height = ui::line_height(ui::caps_font(13.0f));
  // The press area extends 12 scaled pixels past the text on each side and 8 above and below.
  const SDL_FRect link{cx - width / 2.0f - 12.0f * s, y - 8.0f * s, width + 24.0f * s, height + 16.0f * s};
  own_id = own_link_id();
  const SDL_FColor ink = theme.color(own_hovered ? ui::key::gold : ui::key::gold_dim);
  ui::frame_nodes().add(ui::NodeSpec{.id = own_id,
                                     .role = ui::Role::Link,
                                     .name = kOwnLabel,
                                     .rect = link,
                                     .action = ui::Action::Press});
  ui::draw_caps(kOwnLabel, cx, y, 13.0f, ink, ui::kAlignCenter);
  // The underline is one scaled pixel thick and sits two scaled pixels under the caps line.
  painter.fill_rect(SDL_FRect{cx - width / 2.0f, y + height + 2.0f * s, width, s}, theme.color(ui::key::gold_dim, 0.6f));
}

void GateScreen::draw_confirm(ui::Painter& painter, const Model& model, float cx, float y) {
  if (!indexes(chosen, model.pregens)) return;
  const std::string label = wake_label(model.pregens[static_cast<size_t>(chosen)]);
  const SDL_FRect button = gold_button(painter, label, cx, y);
  // This is set after a pick, which the next frame's draw_choose makes visible; until then,
  // confirm_id stays 0.
  confirm_id = gold_button_id(label);
  centred_note("This is who you will be. It can't be undone. (Esc, or another card, to choose again.)", 15.0f,
               ui::key::ink_faint, cx, button.y + button.h + 14.0f * Theme::get().scale);
}

SDL_FRect GateScreen::rect_of(ui::NodeId id) {
  if (id == 0) return SDL_FRect{};
  const ui::NodeFrame& frame = ui::frame_nodes().last();
  // Reads the frame drawn last, so the answer is where the control was shown, converted to output
  // pixels.
  const ui::Node* node = frame.find(id);
  return node != nullptr ? frame.output_rect(*node) : SDL_FRect{};
}

SDL_FRect GateScreen::card_rect(size_t index) const {
  return index < card_ids.size() ? rect_of(card_ids[index]) : SDL_FRect{};
}

int32_t GateScreen::card_at(const ui::Node* target) const {
  // A null target ends the loop at once and yields -1.
  for (size_t i = 0; target != nullptr && i < card_ids.size(); ++i) {
    if (target->id == card_ids[i]) return static_cast<int32_t>(i);
  }
  return -1;
}

bool GateScreen::handle_event(const SDL_Event& event, float mouse_x, float mouse_y, const Model& model) {
  const bool press = event.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
  const ui::Node* target = ui::frame_nodes().last().target_at(mouse_x, mouse_y);
  const auto on = [target](ui::NodeId id) { return id != 0 && target != nullptr && target->id == id; };
  // The offer comes first, so Enter takes it on the connecting screen before any other handling.
  if (handle_offer(event, mouse_x, mouse_y, model)) return true;
  if (press && model.screen == Screen::SignIn && on(sign_in_id)) {
    if (on_sign_in) on_sign_in();
    return true;
  }
  // With no card picked this leads to making one's own; with one picked it only clears the pick,
  // so the confirm button disappears on the next frame.
  if (ui::is_command(event, ui::KeyPlace::Choosing, ui::Command::ChooseAgain)) {
    if (chosen == -1) {
      if (on_create_own) on_create_own();
    } else {
      chosen = -1;
    }
    return true;
  }
  // handle_key returns false for the keys it does not use, so the screens' shared keys still get
  // them.
  if (event.type == SDL_EVENT_KEY_DOWN && offers_pregens(model.screen)) return handle_key(event.key);
  if (event.type == SDL_EVENT_MOUSE_WHEEL && offers_pregens(model.screen) && scroll_max > 0.0f) {
    // Wheel up scrolls toward the top by 60 scaled pixels per step, with the sign flipped when the
    // device reports its direction reversed.
    const float amount = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
    scroll = std::clamp(scroll - 60.0f * Theme::get().scale * amount, 0.0f, scroll_max);
    // Otherwise the next scroll_choose would pull the page back to the focused control.
    ui::frame_nodes().focus = 0;  // the wheel's reader has left the keyboard's place
    return true;
  }
  if (event.type == SDL_EVENT_MOUSE_MOTION) {
    own_hovered = on(own_id);
    hovered = card_at(target);
  }
  // Cards and the confirm button exist only on the choose screen; a press
  // anywhere else must not pick a card the player cannot see.
  if (!press || !offers_pregens(model.screen)) return false;
  // Leaving for one's own character also drops the pick, so returning shows no confirm button.
  if (on(own_id)) {
    chosen = -1;
    if (on_create_own) on_create_own();
    return true;
  }
  if (indexes(chosen, model.pregens) && on(confirm_id)) {
    if (on_choose) on_choose(model.pregens[static_cast<size_t>(chosen)].id);
    return true;
  }
  // The card the press itself reaches: the hover may be from before a panel opened over it.
  const int32_t card = card_at(target);
  if (!indexes(card, model.pregens)) return false;
  pick(card, model);
  return true;
}

}  // namespace vaun::client

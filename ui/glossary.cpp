#include "ui/glossary.h"

#include "common/files.h"
#include "common/json.h"
#include "common/text.h"
#include "ui/geometry.h"
#include "ui/redraw.h"

#include <SDL3/SDL_log.h>

#include <algorithm>

namespace vaun::ui {

namespace {

constexpr float kTooltipDelay = 0.35f;
constexpr float kTooltipFadeIn = 0.15f;

}  // namespace

Glossary& Glossary::get() {
  static Glossary glossary;
  return glossary;
}

void Glossary::load(const std::filesystem::path& path) {
  auto bytes = client::read_file(path);
  if (!bytes) {
    SDL_Log("glossary %s could not be read; no term explanations", client::path_utf8(path).c_str());
    return;
  }
  client::Json doc = client::parse_json(*bytes);
  if (doc.is_discarded() || !doc.is_object()) {
    SDL_Log("glossary %s is not a JSON object; no term explanations", client::path_utf8(path).c_str());
    return;
  }
  for (const auto& [category, entries] : doc.items()) {
    if (!entries.is_object()) continue;
    auto& stored = terms[category];
    for (const auto& [term, definition] : entries.items()) {
      if (definition.is_string()) stored[term] = definition.get<std::string>();
    }
  }
}

std::string Glossary::lookup(std::string_view category, std::string_view term) const {
  auto cat = terms.find(category);
  if (cat == terms.end()) return {};
  auto it = cat->second.find(client::to_lower(term));
  return it == cat->second.end() ? std::string() : it->second;
}

void Glossary::begin_frame(float x, float y, float t) {
  if (hover_text != prev_text) hover_since = t;
  // A pin holds only while its zone stays under the pointer: once the pointer,
  // a scroll or a new list moves something else there, the pin is gone.
  if (!pinned_text.empty() && hover_text != pinned_text) pinned_text.clear();
  prev_text = std::move(hover_text);
  prev_rect = hover_rect;
  hover_text.clear();
  mouse_x = x;
  mouse_y = y;
  now = t;
}

void Glossary::hover(const SDL_FRect& rect, std::string_view text) {
  if (text.empty() || !contains(rect, mouse_x, mouse_y)) return;
  hover_text = text;
  hover_rect = rect;
}

void Glossary::hover_topmost(const NodeFrame& frame) {
  const Node* zone = frame.tip_at(mouse_x, mouse_y);
  if (zone != nullptr) hover(frame.output_rect(*zone), frame.tip(*zone));
}

bool Glossary::click() {
  if (!pinned_text.empty() && (hover_text.empty() || hover_text == pinned_text)) {
    pinned_text.clear();
    return true;
  }
  pinned_text = hover_text;
  pinned_rect = hover_rect;
  return !pinned_text.empty();
}

void Glossary::forget() {
  hover_text.clear();
  prev_text.clear();
  pinned_text.clear();
  hover_since = now;
}

void Glossary::schedule_redraw() const {
  // The zone under the pointer changed: the next frame moves it into `prev_text`.
  if (hover_text != prev_text) {
    redraw_next();
  } else if (!hover_text.empty() && pinned_text.empty() && !instant) {
    redraw_during(now, hover_since + kTooltipDelay, hover_since + kTooltipDelay + kTooltipFadeIn);
  }
}

std::optional<TooltipView> Glossary::due() const {
  // Only the zone under the pointer in this frame explains itself, pinned or not;
  // it stands where that zone is now, wherever a scroll has taken it.
  if (hover_text.empty()) return std::nullopt;
  const bool pinned = pinned_text == hover_text;
  // Unpinned, the same zone must have been under the pointer last frame too.
  if (!pinned && hover_text != prev_text) return std::nullopt;
  TooltipView view;
  view.pinned = pinned;
  view.text = hover_text;
  view.alpha = pinned || instant
                   ? 1.0f
                   : std::clamp((now - hover_since - kTooltipDelay) / kTooltipFadeIn, 0.0f, 1.0f);
  if (view.alpha <= 0.0f) return std::nullopt;
  view.anchor = hover_rect;
  return view;
}

}  // namespace vaun::ui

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

bool Glossary::click() {
  const bool hovering = !hover_text.empty();
  const std::string& current = hovering ? hover_text : prev_text;
  const SDL_FRect& rect = hovering ? hover_rect : prev_rect;
  if (!pinned_text.empty() && (current.empty() || current == pinned_text)) {
    pinned_text.clear();
    return true;
  }
  pinned_text = current;
  pinned_rect = rect;
  return !pinned_text.empty();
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
  const bool pinned = !pinned_text.empty();
  const bool hovering = !hover_text.empty();
  TooltipView view;
  view.pinned = pinned;
  view.text = pinned ? pinned_text : hovering ? hover_text : prev_text;
  if (view.text.empty()) return std::nullopt;
  // Unpinned, the same zone must have been under the pointer last frame too.
  if (!pinned && view.text != prev_text) return std::nullopt;
  view.alpha = pinned || instant
                   ? 1.0f
                   : std::clamp((now - hover_since - kTooltipDelay) / kTooltipFadeIn, 0.0f, 1.0f);
  if (view.alpha <= 0.0f) return std::nullopt;
  view.anchor = pinned ? pinned_rect : hovering ? hover_rect : prev_rect;
  return view;
}

}  // namespace vaun::ui

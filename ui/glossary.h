#pragma once

#include "ui/nodes.h"

#include <SDL3/SDL_rect.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vaun::ui {

class Painter;

// The tooltip chosen for this frame, before it is laid out and placed.
struct TooltipView {
  std::string text;
  SDL_FRect anchor{};
  float alpha = 0.0f;
  bool pinned = false;
};

// Where a tooltip box goes and how it points at its anchor.
enum class TooltipPointer { kUp, kRight, kNone };

struct TooltipPlacement {
  SDL_FRect box{};
  TooltipPointer pointer = TooltipPointer::kNone;
  SDL_FPoint tip{};  // the pointer's base centre on the box edge
};

// Side placement: the anchor sits in a right-hand panel and there is room
// between the content and the panel for a box.
bool tooltip_beside(const SDL_FRect& anchor, float side_left, float side_content_right, float scale);
float tooltip_wrap_width(bool beside, float side_left, float side_content_right, float scale);
TooltipPlacement place_tooltip(const SDL_FRect& anchor, float box_w, float box_h,
                               const SDL_FRect& screen, bool beside, float side_left, float scale);

// The glossary of game terms and the tooltip service. Drawing code registers
// nodes that explain themselves (their description is the tooltip); hovering
// one for a moment, or clicking it, shows the explanation in a box beside it.
// One object for the process; main thread only.
class Glossary {
 public:
  static Glossary& get();

  // Reads a file of categories, each mapping terms to definitions. A missing or
  // unparsable file leaves the glossary as it is (empty at start-up).
  void load(const std::filesystem::path& path);
  // Terms are found case-insensitively, but only if stored in lower case.
  std::string lookup(std::string_view category, std::string_view term) const;

  void begin_frame(float x, float y, float now);
  // The zone under the pointer this frame, with what it explains.
  void hover(const SDL_FRect& rect, std::string_view text);
  // The zone under the pointer is the topmost tooltip zone among the frame's
  // nodes there: one under a panel drawn over it explains nothing.
  void hover_topmost(const NodeFrame& frame);
  // On every mouse-button press: pins the hovered tooltip, moves the pin, or
  // unpins. True when a pin was set or removed. A pin shows the tooltip at once
  // and lasts while its zone stays under the pointer.
  bool click();
  // A new screen: nothing hovered or pinned on the last one carries over.
  void forget();
  // The tooltip to show after this frame's drawing, if any is due.
  std::optional<TooltipView> due() const;
  // Asks for the frames a tooltip still needs to appear or go without any event.
  void schedule_redraw() const;
  void draw(Painter& painter, const SDL_FRect& screen);

  std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> terms;
  float mouse_x = -1.0f;
  float mouse_y = -1.0f;
  float now = 0.0f;
  std::string hover_text;
  SDL_FRect hover_rect{};
  std::string prev_text;
  SDL_FRect prev_rect{};
  std::string pinned_text;
  SDL_FRect pinned_rect{};
  float hover_since = 0.0f;
  bool instant = false;
  bool tooltip_shown = false;
  int tooltips_seen = 0;
  std::string last_shown;
  float side_left = -1.0f;
  float side_content_right = -1.0f;
};

}  // namespace vaun::ui

// The server address box of the settings panel: typing, pasting, Enter to keep the
// address once it is one the link can use, Escape to leave the setting as it was.
#include "app/server_field.h"

#include "common/utf8.h"
#include "ui/fonts.h"
#include "ui/nodes.h"
#include "ui/painter.h"
#include "ui/redraw.h"
#include "ui/theme.h"

#include <SDL3/SDL_clipboard.h>

#include <algorithm>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

// Typed or pasted text up to the field's limit, without line breaks or other
// control bytes, which no address holds.
void append_text(std::string& draft, std::string_view typed) {
  // Bytes below 0x20 and DEL are dropped, while bytes of 0x80 and above are kept, so UTF-8 text
  // passes through.
  std::string clean;
  for (const char c : typed) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) clean += c;
  }
  // The std::min keeps the subtraction from wrapping below zero when the draft already holds the
  // limit or more; room is then 0 and nothing is appended.
  const size_t room = kServerFieldLimit - std::min(draft.size(), kServerFieldLimit);
  // Only the prefix length that utf8_fit returns for room bytes is appended.
  draft.append(clean, 0, utf8_fit(clean, room));
}

void paste(std::string& draft) {
  char* text = SDL_GetClipboardText();
  // SDL_free runs whether or not text came back, and it accepts null.
  if (text) append_text(draft, text);
  SDL_free(text);
}

// The first that applies is shown: an error, then the editing hint, then a note, then a line about
// the current setting.
std::string_view under_line(const ServerField& field, const Settings& settings) {
  if (!field.error.empty()) return field.error;
  if (field.editing) return "Enter to use this address; Escape to keep the one before.";
  if (!field.note.empty()) return field.note;
  if (is_local_world(settings.server)) return "The local world runs on this computer and closes with the window.";
  return "A new server connects at once, or at the next start once you are in a world.";
}

}  // namespace

ui::NodeId server_field_id() { return ui::node_id("Server address"); }

void ServerField::draw(ui::Painter& painter, const Settings& settings, float x, float right, float y, float h,
                       float line_left) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const float box_h = 30.0f * s;
  box = SDL_FRect{x, y + (h - box_h) / 2.0f, std::max(right - x, 0.0f), box_h};
  // While editing, the node's value is the draft rather than the saved setting.
  ui::frame_nodes().add(ui::NodeSpec{.id = server_field_id(),
                                     .role = ui::Role::TextField,
                                     .name = "Server address",
                                     .value = editing ? std::string_view(draft) : std::string_view(settings.server),
                                     .rect = box,
                                     .states = editing ? ui::kFocused : uint8_t{0},
                                     .action = ui::Action::Edit});
  painter.fill_round_rect(box, 8.0f * s, theme.color(key::input_bg));
  painter.stroke_round_rect(box, 8.0f * s, s,
                            theme.color(editing ? key::gold : key::input_edge, editing ? 0.8f : 1.0f));

  TTF_Font* font = ui::Fonts::get().font("ui", 14.0f);
  // The local world has no address to show, so a faint example stands in the box until editing
  // starts.
  const bool placeholder = !editing && is_local_world(settings.server);
  const std::string& shown = editing ? draft : settings.server;
  const float pad = 10.0f * s;
  const float text_y = box.y + (box_h - ui::line_height(font)) / 2.0f;
  painter.push_clip(SDL_FRect{box.x + pad / 2.0f, box.y, std::max(box.w - pad, 0.0f), box.h});
  if (placeholder) {
    ui::draw_text(font, "ws:// or wss:// address", box.x + pad, text_y, theme.color(key::ink_faint), ui::kAlignLeft);
  } else {
    // While typing, the end of a long address stays in sight.
    const float width = ui::measure(font, shown);
    // For example, with box.x 0, w 200, pad 10, s 1 and text 250 wide, left is min(10, −62) = −62.
    // The end of the text then sits just before the right pad, and the clip hides its start. Text
    // 50 wide stays at 10.
    const float left = editing ? std::min(box.x + pad, box.x + box.w - pad - width - 2.0f * s) : box.x + pad;
    ui::draw_text(font, shown, left, text_y, theme.color(key::ink), ui::kAlignLeft);
    if (editing) {
      // The caret is a one-pixel bar just past the end of the text.
      painter.fill_rect(SDL_FRect{left + width + s, box.y + 7.0f * s, s, box_h - 14.0f * s}, theme.color(key::gold));
    }
  }
  painter.pop_clip();

  TTF_Font* small = ui::Fonts::get().font("story_italic", 13.5f);
  const SDL_FColor ink = theme.color(error.empty() ? (editing ? key::ink_faint : key::ink_dim) : key::madder_text);
  const std::string_view line = under_line(*this, settings);
  // The line is drawn at y + h, below the row rather than inside it.
  const float w = ui::draw_text(small, line, line_left, y + h, ink, ui::kAlignLeft);
  ui::add_text(line, SDL_FRect{line_left, y + h, w, ui::line_height(small)});
}

void ServerField::begin(const Settings& settings) {
  editing = true;
  // Editing the local world starts from an empty draft, not from the words "Local world".
  draft = is_local_world(settings.server) ? std::string() : settings.server;
  error.clear();
  // Requests another frame so the focused border and caret appear without waiting for further
  // input.
  ui::redraw_next();
}

void ServerField::cancel() {
  editing = false;
  draft.clear();
  error.clear();
}

// Settings are returned only when Enter accepts the draft. `used` tells the caller whether the
// event was taken, and every key press while editing is taken except the ones that fall to
// default.
std::optional<Settings> ServerField::handle_event(const Settings& settings, const SDL_Event& event, bool& used) {
  used = false;
  if (!editing) return std::nullopt;
  if (event.type == SDL_EVENT_TEXT_INPUT) {
    // A null text pointer is treated as empty.
    append_text(draft, event.text.text ? event.text.text : "");
    error.clear();
    used = true;
    return std::nullopt;
  }
  if (event.type != SDL_EVENT_KEY_DOWN) return std::nullopt;
  used = true;
  switch (event.key.key) {
    case SDLK_ESCAPE: cancel(); return std::nullopt;
    case SDLK_BACKSPACE:
      draft.erase(utf8_prev(draft, draft.size()));
      error.clear();
      return std::nullopt;
    case SDLK_V:
      // A V pressed without Ctrl is still taken here; the letter itself arrives as a text input
      // event.
      if ((event.key.mod & SDL_KMOD_CTRL) != 0) paste(draft);
      return std::nullopt;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: {
      std::string why;
      const std::optional<std::string> choice = read_server_choice(draft, &why);
      if (!choice) {
        // The draft and editing stay as they are, so the player can correct the address; the next
        // keystroke clears the error.
        error = why;
        return std::nullopt;
      }
      Settings changed = settings;
      changed.server = *choice;
      // The settings are copied before cancel clears the draft and leaves editing.
      cancel();
      return changed;
    }
    default:
      // Other keys (arrows, Tab, the panel's own Ctrl+,) are the panel's.
      used = false;
      return std::nullopt;
  }
}

}  // namespace vaun::client

// Which screen gets the window's events and draws the frame: the one the session
// names. Screens never send anything themselves; App wires their callbacks.
#include "app/app.h"

#include "ui/glossary.h"

namespace vaun::client {

void App::route_event(const SDL_Event& event, SDL_FPoint at) {
  session.waking = session.waking && session.model.screen == Screen::Connecting;
  if (session.waking && event.type == SDL_EVENT_TEXT_INPUT) {
    play.input.handle_event(event);
    return;
  }
  switch (session.model.screen) {
    case Screen::Play:
      play.handle_event(event, at.x, at.y);
      break;
    case Screen::Create:
      if (create.state.rules) {
        create.handle_event(event, at.x, at.y);
      } else {
        gate.handle_event(event, at.x, at.y, session.model);
      }
      break;
    case Screen::LevelUp:
      if (level_screen.state.rules) {
        level_screen.handle_event(event, at.x, at.y);
      } else {
        gate.handle_event(event, at.x, at.y, session.model);
      }
      break;
    default:
      // The gate stands in for every screen that is not built yet.
      gate.handle_event(event, at.x, at.y, session.model);
      break;
  }
}

bool App::choosing_cards() const {
  const Screen screen = session.model.screen;
  return screen == Screen::Choose || (screen == Screen::Create && !create.state.rules);
}

bool App::focus_event(const SDL_Event& event) {
  // The cards' own arrows and Escape come before the keys every screen shares,
  // unless the panel over them has the keyboard.
  if (choosing_cards() && !settings_panel.open && GateScreen::keeps_key(event)) return false;
  return keyboard_.handle(ui::frame_nodes(), event, [this](SDL_FPoint at) {
    ui::click_at(at, [this, at](const SDL_Event& e) { handle_pointed(e, at, false); });
  });
}

void App::draw_screen(const SDL_FRect& rect, float now, float dt) {
  // Tooltips stand beside a side panel only on a screen that draws one and says
  // so this frame; what the creation screen said must not follow the player out.
  ui::Glossary& glossary = ui::Glossary::get();
  glossary.side_left = -1.0f;
  glossary.side_content_right = -1.0f;
  // A tooltip hovered or pinned on the last screen (the sheet's "Experience" over
  // its LEVEL UP button) has nothing to explain on this one.
  if (session.model.screen != tooltip_screen_) {
    glossary.forget();
    ui::frame_nodes().focus = 0;  // what the keyboard reached stays with its screen
  }
  tooltip_screen_ = session.model.screen;
  switch (session.model.screen) {
    case Screen::Play:
      play.draw(*painter, session.model, rect, now, dt);
      break;
    case Screen::Create:
      if (create.state.rules) {
        create.draw(*painter, session.model, rect, now, dt);
      } else {
        gate.draw(*painter, session.model, rect, now);
      }
      break;
    case Screen::LevelUp:
      if (level_screen.state.rules) {
        level_screen.draw(*painter, session.model, rect, now, dt);
      } else {
        gate.draw(*painter, session.model, rect, now);
      }
      break;
    default:
      gate.draw(*painter, session.model, rect, now);
      break;
  }
}

}  // namespace vaun::client

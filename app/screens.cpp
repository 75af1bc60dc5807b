// Which screen gets the window's events and draws the frame: the one the model
// names. Screens never send anything themselves; App wires their callbacks.
#include "app/app.h"

namespace vaun::client {

void App::route_event(const SDL_Event& event, SDL_FPoint at) {
  switch (model.screen) {
    case Screen::Play:
      break;
    default:
      break;
  }
  (void)event;
  (void)at;
}

void App::draw_screen(const SDL_FRect& rect, float now, float dt) {
  switch (model.screen) {
    case Screen::Play:
      break;
    default:
      break;
  }
  (void)rect;
  (void)now;
  (void)dt;
}

}  // namespace vaun::client

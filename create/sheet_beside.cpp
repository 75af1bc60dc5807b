/*
 * Motion always goes to the sheet, yet returns false so the screen handles it too; the wheel goes
 * to the sheet only when over it.
 */
#include "create/sheet_beside.h"

namespace vaun::client {

std::optional<bool> sheet_beside_event(SheetDrawer& sheet, const SDL_Event& event, float x, float y,
                                       bool over_sheet) {
  if (event.type == SDL_EVENT_MOUSE_MOTION) {
    sheet.handle_event(event, x, y);
    return false;
  }
  if (event.type == SDL_EVENT_MOUSE_WHEEL && over_sheet) return sheet.handle_event(event, x, y);
  return std::nullopt;
}

}  // namespace vaun::client

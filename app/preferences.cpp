// Where the client keeps what lasts, and how it opens the sign-in page: both ask the
// windowing library.
#include "app/app.h"

#include "common/files.h"

#include <SDL3/SDL.h>

namespace vaun::client {

BrowserSignInSettings browser_sign_in_settings() {
  BrowserSignInSettings settings;
  // Whether a browser came up cannot be known; the status line tells the player what to do.
  settings.open_url = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
  return settings;
}

std::filesystem::path find_player_folder() {
  char* path = SDL_GetPrefPath("Brevant", "TheVaun");
  if (!path) {
    SDL_Log("no preferences folder (%s); sign-ins and settings are not kept", SDL_GetError());
    return {};
  }
  std::filesystem::path folder = path_from_utf8(path);
  SDL_free(path);
  return folder;
}

}  // namespace vaun::client

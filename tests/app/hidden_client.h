// A client with a hidden window, drawn by the software renderer, whose preferences
// live in a folder of the test's own.
#pragma once

#include "app/app.h"
#include "tests/support/headless_sdl.h"

#include <SDL3/SDL.h>

#include <filesystem>

namespace vaun::test {

struct HiddenClient {
  explicit HiddenClient(const std::filesystem::path& folder) {
    vaun::test::headless_sdl();
    app.options.shot = "unused.png";
    app.options.scale = 1.0f;
    app.session.player_folder = folder;
    app.documents_folder = folder / "Documents";
    ok = app.init();
  }
  client::App app;
  bool ok = false;
};

}  // namespace vaun::test

// The Windows GUI entry point: SDL's runner builds argc/argv from the process
// command line (in UTF-8) and returns our exit code.
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <windows.h>

#include "app/app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  return SDL_RunApp(0, nullptr, vaun::client::vaun_main, nullptr);
}

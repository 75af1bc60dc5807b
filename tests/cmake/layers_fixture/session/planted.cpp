// Planted faults for the layering check's own test; never compiled.
#include "SDL3/SDL_timer.h"
#include "ui/theme.h"
#include "net/link.h"
#include "session/model.h"

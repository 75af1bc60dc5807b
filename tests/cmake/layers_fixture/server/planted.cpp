// Planted faults for the layering check's own test; never compiled.
#include <boost/beast.hpp>
#include <net/if.h>
#include "rules/build.h"
  #  include <SDL3/SDL_log.h>
#include "net/link.h"

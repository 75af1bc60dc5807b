// Planted faults for the layering check's own test; never compiled.
#include "rules/rules.h"
#include "common/text.h"
#include <SDL3/SDL.h>
#include "ui/theme.h"

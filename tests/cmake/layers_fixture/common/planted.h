// Planted faults for the layering check's own test; never compiled.
#include <nlohmann/json.hpp>
#include "rules/character.h"

// Planted faults for the layering check's own test; never compiled.
#include "session/model.h"
#include "ui/painter.h"
#include "play/cards.h"
#include "net/link.h"
#include "../play/story_view.h"

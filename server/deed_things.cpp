// Taking, dropping and using things; keys open their locks.
#include "server/deed.h"

namespace vaun::server {

namespace {

std::string opened_mark(const Place& place, const Fixture& f) {
  // look builds this same string to show a keyed fixture as open, so both must stay in step.
  return "opened:" + std::string(place.id) + ":" + std::string(f.key);
}

std::string dropped_mark(const Place& place, const Item& item) {
  // One mark per place and item, so a dropped item can only be picked up again where it was left.
  return "dropped:" + std::string(place.id) + ":" + std::string(item.id);
}

const Fixture* lock_for(const Place& place, std::string_view target, const Item* key) {
  for (const Fixture& f : place.fixtures) {
    if (f.key.empty()) continue;
    // With a target, any keyed fixture of that name matches whatever the key; with none, only the
    // fixture the given item's id opens.
    if (!target.empty() ? said_of(target, f.called) : (key && f.key == key->id)) return &f;
  }
  return nullptr;
}

bool open_lock(Deed& d, const Place& place, const Fixture& lock) {
  // Already open returns false and gives no more gold.
  if (marked(d.j, opened_mark(place, lock))) {
    tell(d, "The " + std::string(first_name(lock.called)) + " already stands open.");
    return false;
  }
  // Marked before the gold is added, so a lock's gold is taken only once.
  mark(d.j, opened_mark(place, lock));
  add_gold(d.j, lock.gold);
  tell(d, std::string(lock.opened) +
              (lock.gold > 0 ? " You take " + std::to_string(lock.gold) + " gold into your purse." : std::string()));
  return true;
}

}  // namespace

bool take(Deed& d) {
  const Place& place = place_by_id(d.j.place);
  const std::string& object = d.command.object;
  // named_item finds any item by name, carried or not.
  const Item* item = named_item(object);
  // Only an item dropped at this place is picked up again; this is the only branch that returns
  // true.
  if (item && marked(d.j, dropped_mark(place, *item))) {
    d.j.marks.erase(dropped_mark(place, *item));
    add_to_pack(d.j, *item, place.name);
    d.j.last_named = std::string(first_name(item->called));
    tell(d, "You pick up the " + std::string(first_name(item->called)) + " again and stow it in your pack.");
    return true;
  }
  if (item && carries(d.j, *item)) {
    tell(d, "You already carry the " + std::string(first_name(item->called)) + ".");
  } else if (item && item->id == place.item && !marked(d.j, "found:" + std::string(place.id))) {
    tell(d, "If it is here at all, it is hidden. A careful *search* might turn it up.");
  } else if (said_of(object, person_at(d.j, place).called)) {
    tell(d, "**" + place.person.name + "** would not care to be carried off.");
  } else {
    tell(d, "There is no " + (object.empty() ? std::string("such thing") : object) +
                " here to take. What a *search* finds goes into your pack by itself.");
  }
  return false;
}

bool drop(Deed& d) {
  const Place& place = place_by_id(d.j.place);
  // Only pack items can be dropped; gear_named is used just to choose the refusal.
  const Item* item = carried_item(d.j, d.command.object);
  if (!item) {
    const std::string gear = gear_named(d.j, d.command.object);
    tell(d, gear.empty() ? "You carry no " + (d.command.object.empty() ? std::string("such thing") : d.command.object) +
                               " that you could set down."
                         : "You keep your " + gear + "; there is no call to leave it lying at " + place.name + ".");
    return false;
  }
  remove_from_pack(d.j, *item);
  // The mark is what lets take pick it up again here.
  mark(d.j, dropped_mark(place, *item));
  d.j.last_named = std::string(first_name(item->called));
  tell(d, "You set the " + std::string(first_name(item->called)) + " down at " + std::string(place.name) + ".");
  return true;
}

bool use(Deed& d) {
  const Place& place = place_by_id(d.j.place);
  const Command& c = d.command;
  const Item* item = carried_item(d.j, c.object);
  if (!item) {
    // use_feature gets the first say whenever nothing carried is named; an empty result means it
    // did not handle the deed.
    if (const std::optional<bool> done = use_feature(d)) return *done;
  }
  // With no object, a target such as "the door" names a lock, and the key is used if the player
  // carries it.
  if (!item && c.object.empty()) {
    // "open the door": the key is used when the player carries it.
    const Fixture* lock = lock_for(place, c.target, nullptr);
    if (lock && !marked(d.j, opened_mark(place, *lock))) {
      const Item* key = item_by_id(lock->key);
      // The key is used without being named, but only while it is in the pack.
      if (key && carries(d.j, *key)) return open_lock(d, place, *lock);
      tell(d, "The " + std::string(first_name(lock->called)) + " is locked fast. Something must open it.");
      return false;
    }
    // A lock already opened goes through open_lock only to say it stands open.
    if (lock) return open_lock(d, place, *lock);
  }
  if (!item) {
    // Reports whichever of object or target was named.
    const std::string named = c.object.empty() ? c.target : c.object;
    const std::string gear = gear_named(d.j, named);
    tell(d, !gear.empty() ? "You try your " + gear + ", but nothing at " + place.name + " answers to it."
                          : "You carry no " + (named.empty() ? std::string("such thing") : named) +
                                " to use. *Inventory* shows what you have.");
    return false;
  }
  d.j.last_named = std::string(first_name(item->called));
  // A target names the lock; without one, the item's own id picks the lock it fits.
  if (const Fixture* lock = lock_for(place, c.target, item)) {
    if (lock->key == item->id) return open_lock(d, place, *lock);
    tell(d, "The " + std::string(first_name(item->called)) + " does nothing for the " +
                std::string(first_name(lock->called)) + ".");
    // A wrong key still returns true.
    return true;
  }
  if (item->use_place == place.id) {
    // The "used:" mark is per item, not per place, so the first use gives use_text and every later
    // one used_text.
    const bool again = marked(d.j, "used:" + std::string(item->id));
    mark(d.j, "used:" + std::string(item->id));
    tell(d, again ? item->used_text : item->use_text);
    return true;
  }
  tell(d, "You try the " + std::string(first_name(item->called)) + " here, but nothing comes of it. " +
              std::string(by_turn(d.j, {"Perhaps somewhere else, or someone else, has a use for it.",
                                        "It may matter in another place.", "Someone may know what it is for."})));
  return true;
}

}  // namespace vaun::server

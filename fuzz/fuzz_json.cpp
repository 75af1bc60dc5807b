/*
 * Turns fuzzer bytes into JSON values shaped to reach the game's readers. make_value recurses,
 * drawing keys from make_key and strings from make_text, while make_message builds a protocol-like
 * object around a "t" field. Keys lean toward ones the readers ask for or awkward ones, numbers
 * toward boundaries, and nesting stops at the maker's max_depth. Some arrays repeat their first
 * item many times, paid for from the maker's copies_left budget, which is shared across one input.
 * Every choice consumes bytes from the one provider, and loops stop adding entries once no bytes
 * remain.
 */
#include "fuzz_json.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace vaun::fuzz {

namespace {

// Names the readers look for: the protocol's, a character's, a build's, a
// scenario's, the server's records. A key the readers never ask for only
// exercises the "ignore unknown keys" path, so these come first.
constexpr auto kKnownKeys = std::to_array<std::string_view>({
    "t", "v", "client", "server", "method", "name", "account", "reason", "signin_url",
    "id_token", "refresh_token", "text", "pregen", "build", "picks", "action_id", "pregens",
    "create", "rolled", "scores", "id", "summary", "character", "place", "region", "blurb",
    "time", "day", "minute", "phase", "clock", "journal", "status", "note", "companions",
    "role", "attitude", "budget", "fraction_left", "entries", "entry", "kind", "label",
    "outcome", "pending", "code", "msg", "problems", "abilities", "ability",
    "ability_options", "ac", "ac_note", "alignment", "appearance", "appeared_ago",
    "attacks", "background", "background_kit", "base", "belief", "bonus", "chosen", "class",
    "class_kit", "condition_notes", "conditions", "count", "cp", "gp", "sp", "current",
    "damage", "damage_type", "death_failures", "death_successes", "detail", "exhaustion",
    "expertise", "expires", "features", "hit_dice_left", "hit_die", "hp", "hp_max",
    "hp_temp", "initiative_pb", "inspiration", "inventory", "languages", "level", "marks",
    "max", "meta", "notes", "offline", "options", "point_buy", "prepared", "proficient",
    "qty", "recharge", "saves", "screen", "size", "skills", "source", "species", "speed",
    "spell_ability", "spell_slots", "spells", "standard", "state", "step", "story",
    "story_append", "subclass", "thinking", "thinking_for", "until", "uses", "value", "xp",
    "visited", "fill_build", "level_picks", "swap_pick", "filter", "filters", "confirming", "tools",
    "feats"});

// Keys a reader that turns keys into numbers or names must survive.
constexpr std::array<std::string_view, 14> kHostileKeys = {
    "", "0", "1", "-1", "9", "10", "x", "2147483648", "-2147483649",
    "99999999999999999999999", "1e3", " 3", "3 ", "\xff\xfe"};

constexpr std::array<std::string_view, 16> kWords = {
    "", "fighter", "wizard", "narration", "player", "roll", "chronicle", "here", "dawn",
    "str", "dex", "con", "*", "**", "\n", "\xc3\xa9"};

// One consumed bool picks either one of ten boundary values, the int32 and int64 limits among
// them, or any 64-bit integer.
int64_t edge_number(FuzzedDataProvider& in) {
  constexpr std::array<int64_t, 10> kEdges = {0,  1,  -1, 20, 21, std::numeric_limits<int32_t>::max(),
                                              std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int64_t>::max(),
                                              std::numeric_limits<int64_t>::min(), 1000000};
  if (in.ConsumeBool()) return kEdges[in.ConsumeIntegralInRange<size_t>(0, kEdges.size() - 1)];
  return in.ConsumeIntegral<int64_t>();
}

// About the bytes `value` takes as JSON text, counted no further than `limit`.
// Serialising the item to measure it cost more than all the rest of an input.
size_t rough_size(const Json& value, size_t limit) {
  // Strings count their two quotes, and other scalars are taken as 8. Each object key adds its
  // length plus 4 for quotes and punctuation, and each item adds 1 for its separator. Example:
  // {"ab":"xyz"} gives 2 + 6 + 5 + 1 = 14. The result is never below 2.
  if (value.is_string()) return value.get_ref<const std::string&>().size() + 2;
  if (!value.is_structured()) return 8;
  size_t total = 2;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (value.is_object()) total += it.key().size() + 4;
    // Once the total passes the limit, counting stops, so the result may exceed the limit a
    // little, but limit - total never wraps.
    if (total > limit) break;
    total += rough_size(*it, limit - total) + 1;
  }
  return total;
}

}  // namespace

std::string make_key(JsonMaker& m) {
  // Half the draws take a known key, a quarter a hostile one, and a quarter up to 40 random bytes.
  switch (m.in.ConsumeIntegralInRange(0, 3)) {
    case 0:
    case 1:
      return std::string(kKnownKeys[m.in.ConsumeIntegralInRange<size_t>(0, kKnownKeys.size() - 1)]);
    case 2:
      return std::string(kHostileKeys[m.in.ConsumeIntegralInRange<size_t>(0, kHostileKeys.size() - 1)]);
    default:
      return m.in.ConsumeRandomLengthString(40);
  }
}

std::string make_text(JsonMaker& m) {
  // A quarter of draws take a listed word, a quarter a long run, and half up to 200 random bytes.
  switch (m.in.ConsumeIntegralInRange(0, 3)) {
    case 0:
      return std::string(kWords[m.in.ConsumeIntegralInRange<size_t>(0, kWords.size() - 1)]);
    case 1: {
      // One long run: a word with no break, or as many short words.
      const size_t n = m.in.ConsumeIntegralInRange<size_t>(0, m.max_text);
      std::string s(n, 'w');
      if (m.in.ConsumeBool()) {
        // Spaces at 7, 15, 23 and so on make seven-letter words: for n = 20, the spaces fall at 7
        // and 15.
        for (size_t i = 7; i < n; i += 8) s[i] = ' ';
      }
      return s;
    }
    default:
      return m.in.ConsumeRandomLengthString(200);
  }
}

Json make_value(JsonMaker& m, int depth) {
  // At max_depth only kinds 0 to 4 remain (null, bool, integer, double, text), so containers are
  // made only below max_depth.
  const int kind = m.in.ConsumeIntegralInRange(0, depth >= m.max_depth ? 4 : 7);
  switch (kind) {
    case 0: return nullptr;
    case 1: return m.in.ConsumeBool();
    case 2: {
      const int64_t n = edge_number(m.in);
      // Doubling as unsigned never wraps, since n is at most INT64_MAX: that value gives 2^64 - 2,
      // which a signed value cannot hold.
      if (n >= 0 && m.in.ConsumeBool()) return static_cast<uint64_t>(n) * 2u;  // past int64
      return n;
    }
    case 3: {
      // Parsed text never holds NaN or infinity, so neither does this.
      const double d = m.in.ConsumeFloatingPoint<double>();
      // d == d is false only for NaN, and d - d is NaN for infinities, so both end up as 0.5.
      return d == d && d - d == 0.0 ? Json(d) : Json(0.5);
    }
    case 4: return make_text(m);
    case 5:
    // Two of the eight kinds make objects. A repeated key overwrites the earlier one, so an object
    // can hold fewer entries than fields.
    case 6: {
      Json object = Json::object();
      const int fields = m.in.ConsumeIntegralInRange(0, 8);
      for (int i = 0; i < fields && m.in.remaining_bytes() > 0; ++i) {
        object[make_key(m)] = make_value(m, depth + 1);
      }
      return object;
    }
    default: {
      Json array = Json::array();
      const int items = m.in.ConsumeIntegralInRange(0, 8);
      for (int i = 0; i < items && m.in.remaining_bytes() > 0; ++i) {
        array.push_back(make_value(m, depth + 1));
      }
      // Sometimes many copies of one item: a list far longer than real play makes.
      if (!array.empty() && m.in.ConsumeIntegralInRange(0, 15) == 0) {
        const Json first = array.front();
        const size_t cost = rough_size(first, m.copies_left);
        const size_t copies = std::min(m.copies_left / cost, m.in.ConsumeIntegralInRange<size_t>(0, 5000));
        // The budget shrinks by exactly what the copies cost, so later arrays in the same input
        // get fewer copies.
        m.copies_left -= copies * cost;
        for (size_t i = 0; i < copies; ++i) array.push_back(first);
      }
      return array;
    }
  }
}

Json make_message(JsonMaker& m, std::span<const std::string_view> types) {
  Json message = Json::object();
  if (!types.empty()) {
    // One time in sixteen, "t" is any value made at max_depth, so it is always a scalar. Otherwise
    // it is one of the given types. A later field can still overwrite it, since "t" is a known
    // key.
    message["t"] = m.in.ConsumeIntegralInRange(0, 15) == 0
                       ? make_value(m, m.max_depth)
                       : Json(std::string(types[m.in.ConsumeIntegralInRange<size_t>(0, types.size() - 1)]));
  }
  const int fields = m.in.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < fields && m.in.remaining_bytes() > 0; ++i) {
    message[make_key(m)] = make_value(m, 1);
  }
  return message;
}

bool looks_like_json(const uint8_t* data, size_t size) {
  // Only the first byte is looked at, so any text that merely starts with a brace or bracket goes
  // to the parser as it is.
  return size > 0 && (data[0] == '{' || data[0] == '[');
}

}  // namespace vaun::fuzz

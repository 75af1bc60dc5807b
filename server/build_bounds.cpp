/*
 * Measures a build, or level-up picks, given as JSON against byte limits, and checks the name for
 * hidden characters. Each breach becomes a sentence the player can act on, and the result is empty
 * when all is within bounds. Only string fields and an object of picks are measured; anything else
 * passes here. build_size_problems measures each text field, then hands the picks member to
 * picks_size_problems, so the picks problems follow the text ones.
 */
#include "server/build_bounds.h"

#include "common/json_read.h"
#include "common/utf8.h"

#include <string_view>

namespace vaun::server {

using client::CodePoint;
using client::decode_utf8;
using client::Json;
using client::member;

namespace {

void check_text(const Json& build, std::string_view field, std::string_view what, std::size_t limit,
                std::vector<std::string>& problems) {
  const Json& value = member(build, field);
  // Limits count bytes of the UTF-8 text, not characters: the 64-byte name limit holds 21
  // characters of three bytes each.
  if (value.is_string() && value.get_ref<const std::string&>().size() > limit) {
    problems.push_back("Details: " + std::string(what) + " is longer than " + std::to_string(limit) +
                       " bytes.");
  }
}

bool long_text(const Json& value) {
  return value.is_string() && value.get_ref<const std::string&>().size() > kMaxIdBytes;
}

}  // namespace

std::vector<std::string> picks_size_problems(const Json& picks) {
  std::vector<std::string> problems;
  if (!picks.is_object()) return problems;
  // The choice count is reported apart from the entries, so both messages can come back together.
  if (picks.size() > kMaxChoices) {
    problems.push_back("Choices: more than " + std::to_string(kMaxChoices) + " choices are answered.");
  }
  for (const auto& [id, list] : picks.items()) {
    // too_long gathers every breach of one entry: an id over kMaxIdBytes, more than kMaxPicks
    // picks, or a pick (or a single non-array value) that is text over kMaxIdBytes.
    bool too_long = id.size() > kMaxIdBytes;
    if (list.is_array()) {
      if (list.size() > kMaxPicks) too_long = true;
      for (const Json& pick : list) too_long = too_long || long_text(pick);
    } else {
      too_long = too_long || long_text(list);
    }
    if (too_long) {
      problems.push_back("Choices: a choice has too many picks or too long a name (at most " +
                         std::to_string(kMaxPicks) + " picks of " + std::to_string(kMaxIdBytes) + " bytes).");
      // One message describes every entry, so the scan stops at the first entry found too long.
      break;
    }
  }
  return problems;
}

std::vector<std::string> build_size_problems(const Json& build) {
  std::vector<std::string> problems;
  check_text(build, "name", "the name", kMaxNameBytes, problems);
  for (const char* field : {"appearance", "belief", "alignment"}) {
    check_text(build, field, std::string("the ") + field, kMaxDetailBytes, problems);
  }
  for (const char* field : {"class", "background", "species", "method", "class_kit", "background_kit"}) {
    check_text(build, field, std::string("the ") + field, kMaxIdBytes, problems);
  }
  for (std::string& p : picks_size_problems(member(build, "picks"))) problems.push_back(std::move(p));
  return problems;
}

bool plain_name(std::string_view name) {
  for (const CodePoint& c : decode_utf8(name)) {
    const std::uint32_t v = c.value;
    if (v < 0x20 || (v >= 0x7F && v <= 0x9F) || (v >= 0x202A && v <= 0x202E) || (v >= 0x2066 && v <= 0x2069)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> build_name_problems(const Json& build) {
  const Json& name = member(build, "name");
  // A name that is not text gives no problem here, whatever it holds.
  if (!name.is_string() || plain_name(name.get_ref<const std::string&>())) return {};
  return {
      "Details: the name holds a control character or one that turns the direction of the text; "
      "use letters, marks, spaces and punctuation."};
}

}  // namespace vaun::server

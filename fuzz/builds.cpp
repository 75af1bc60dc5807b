// Builds and characters from outside (a player's new character, a level-up, a
// stored record): read, checked and derived with the game's rules, written back.
#include "fuzz_files.h"
#include "fuzz_json.h"

#include "rules/build.h"
#include "rules/character.h"
#include "rules/check.h"
#include "rules/rules.h"

#include <cstdlib>

namespace {

using namespace vaun;

// Loaded once, on first call, from the rules folder under the data folder; a failed load prints
// its error and aborts rather than run any input without rules.
const client::Rules& game_rules() {
  static const client::Rules rules = [] {
    std::string error;
    std::optional<client::Rules> loaded = client::load_rules(fuzz::data_folder() / "rules", error);
    if (!loaded) {
      std::fprintf(stderr, "fuzz: the game's rules do not load: %s\n", error.c_str());
      std::abort();
    }
    return std::move(*loaded);
  }();
  return rules;
}

void check(const client::Json& build, const client::Json& picks, const client::Json& live) {
  std::string error;
  // Reading and writing back only has to get through without crashing; the results are thrown
  // away.
  if (std::optional<client::Build> read = client::read_build(build, error)) {
    (void)client::build_to_json(*read);
  }
  if (std::optional<client::Character> c = client::read_character(live, error)) {
    (void)client::dump_json(client::character_to_json(*c));
  }
  const client::BuildCheck made = client::check_new_build(game_rules(), build);
  // A new-build check that reports no problems must also give a character; a null one then aborts,
  // so the fuzzer records the input.
  if (made.problems.empty() && made.character.is_null()) std::abort();
  (void)client::check_level_up(game_rules(), build, picks, live.is_null() ? made.character : live);
}

}  // namespace

// Loads the rules once, before the first input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  (void)game_rules();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Text starting with a brace or bracket is parsed as JSON; "build", "picks" and "character" keys
  // are split out, and without a "build" key the whole value is the build.
  if (fuzz::looks_like_json(data, size)) {
    const client::Json input = client::parse_json({reinterpret_cast<const char*>(data), size});
    const client::Json none;
    check(input.contains("build") ? input["build"] : input, input.contains("picks") ? input["picks"] : none,
          input.contains("character") ? input["character"] : none);
    return 0;
  }
  // Any other bytes drive the generator, which makes three values in a fixed order: build, picks,
  // live character.
  FuzzedDataProvider in(data, size);
  fuzz::JsonMaker maker{in};
  maker.max_text = 2048;
  const client::Json build = fuzz::make_value(maker);
  const client::Json picks = fuzz::make_value(maker);
  const client::Json live = fuzz::make_value(maker);
  check(build, picks, live);
  return 0;
}

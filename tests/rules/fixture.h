#pragma once

// The hand-written fixture rules folder and scratch copies of it.

#include "rules/build.h"
#include "rules/derive.h"
#include "rules/json_read.h"
#include "rules/rules.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client::test {

inline const std::filesystem::path kFixture = std::filesystem::path(VAUN_TEST_DIR) / "fixture";

// The fixture rules, loaded once per test program and shared read-only.
inline const Rules& fixture_rules() {
  static const Rules rules = [] {
    std::string error;
    auto loaded = load_rules(kFixture, error);
    if (!loaded) ADD_FAILURE() << "fixture rules: " << error;
    return loaded ? std::move(*loaded) : Rules{};
  }();
  return rules;
}

// A build of the fixture rules that passes the ability and details checks: the
// standard array, +1 to each of the background's three abilities, a name.
inline Build fixture_build(std::string class_id, std::string background, std::string species,
                           int level = 1, Picks picks = {}) {
  Build build;
  build.class_ = std::move(class_id);
  build.background = std::move(background);
  build.species = std::move(species);
  build.level = level;
  build.picks = std::move(picks);
  build.name = "Tester";
  const Json& entry = find(fixture_rules().backgrounds, build.background);
  for (const std::string& key : texts_of(member(entry, "ability_options"))) {
    if (int index = ability_index(key); index >= 0) build.bonus[static_cast<std::size_t>(index)] = 1;
  }
  return build;
}

// A new character's derivation: no rolled scores, no live character.
inline DerivedBuild derive_new(const Build& build, const Rules& rules = fixture_rules()) {
  return derive(rules, build, std::nullopt, nullptr);
}

// The offered choice with that id (the last one when several share it), or null.
inline const Choice* find_choice(const std::vector<Choice>& choices, std::string_view id) {
  for (auto it = choices.rbegin(); it != choices.rend(); ++it) {
    if (it->id == id) return &*it;
  }
  return nullptr;
}

inline std::vector<std::string> option_values(const Choice& choice) {
  std::vector<std::string> values;
  for (const ChoiceOption& option : choice.options) values.push_back(option.value);
  return values;
}

// A copy of the fixture folder that a test may change; removed at the end.
class ScratchRules {
  vaun::test::TempDir temp_{"vaun_rules"};  // first: dir lies inside it

 public:
  ScratchRules() { std::filesystem::copy(kFixture, dir, std::filesystem::copy_options::recursive); }
  ScratchRules(const ScratchRules&) = delete;
  ScratchRules& operator=(const ScratchRules&) = delete;

  std::filesystem::path path(std::string_view relative) const { return dir / relative; }
  void write(std::string_view relative, std::string_view text) const {
    std::ofstream(path(relative), std::ios::binary) << text;
  }
  void remove(std::string_view relative) const { std::filesystem::remove_all(path(relative)); }

  const std::filesystem::path dir = temp_ / "rules";
};

}  // namespace vaun::client::test

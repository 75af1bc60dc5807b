// vaun_rules: the rules inspector, for players, content authors and server
// operators.
//   vaun_rules check [RULES_DIR]
//   vaun_rules derive BUILD.json [--level N] [--rules DIR] [--live CHARACTER.json]
//                                [--rolled a,b,c,d,e,f]
//   vaun_rules autofill BUILD.json [--level N] [--rules DIR]
// Exit codes: 0 done, 1 "check" found problems, 2 bad input (a one-line error
// on standard error names the file and the reason).
#include "common/arguments.h"
#include "common/files.h"
#include "common/version.h"
#include "rules/build.h"
#include "rules/character.h"
#include "rules/derive.h"
#include "rules/json_read.h"
#include "rules/rules.h"
#include "common/exe_folder.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace vaun::client;

namespace {

// Exit status 1 (kProblems) comes only from run_check when at least one problem is printed. Every
// unreadable file, failed rules load, failed derivation and usage error returns 2 (kBadInput).
constexpr int kDone = 0;
constexpr int kProblems = 1;
constexpr int kBadInput = 2;

// Written to standard error after a usage error, and to standard output when the command is --help
// or -h.
constexpr const char* kUsage =
    "usage: vaun_rules check [RULES_DIR]\n"
    "       vaun_rules derive BUILD.json [--level N] [--rules DIR] [--live CHARACTER.json]\n"
    "                         [--rolled a,b,c,d,e,f]\n"
    "       vaun_rules autofill BUILD.json [--level N] [--rules DIR]\n"
    "The rules folder defaults to the client's data/rules. With --live, derive previews\n"
    "the next level of that character (unless --level says otherwise) and a \"rolled\"\n"
    "build's base scores count as its roll.\n";

// One line, whatever the message holds.
int fail(std::string message) {
  for (char& ch : message) {
    if (ch == '\n' || ch == '\r') ch = ' ';
  }
  std::fprintf(stderr, "vaun_rules: %s\n", message.c_str());
  // Returns kBadInput so that callers can write "return fail(...)", as run_derive and run_autofill
  // do.
  return kBadInput;
}

// Prints the one-line reason first, then the whole usage text. The result of fail is ignored,
// because both return 2.
int usage_error(const std::string& why) {
  fail(why);
  std::fputs(kUsage, stderr);
  return kBadInput;
}

void print_json(const Json& value) {
  // An indent of -1 gives compact single-line JSON, and ensure_ascii false keeps UTF-8 text as it
  // is. The replace handler substitutes invalid UTF-8 instead of letting dump throw.
  const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::printf("%s\n", text.c_str());
}

std::optional<fs::path> default_rules_folder(const char* argv0) {
  // Starts at the executable's folder and lets find_data_home look up to eight folders for one
  // that holds data/rules. The rules folder is then that root joined with the same marker.
  constexpr int kFoldersUp = 8;
  const fs::path marker = fs::path("data") / "rules";
  auto root = find_data_home(executable_folder(argv0), marker, kFoldersUp);
  if (!root) return std::nullopt;
  return *root / marker;
}

// Unset optionals mean the option was not given, so the run functions can fall back. The level
// falls back to 1 or to the live character's next level, and the rules folder to the default one.
struct Arguments {
  std::string command;
  fs::path file;  // BUILD.json, or the rules folder of "check"
  std::optional<fs::path> rules;
  std::optional<fs::path> live;
  std::optional<int> level;
  std::optional<Scores> rolled;
};

// Succeeds only when the whole text is one number. "12x" fails because ptr stops short of end, an
// empty text fails with invalid_argument, and values outside int fail with result_out_of_range. A
// leading '+' or space is rejected too.
bool parse_int(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Expects one number per entry of Scores, separated by single commas. For example
// "8,10,12,13,14,15" is read left to right, removing each "n," prefix until the last field, "15",
// is read whole.
std::optional<Scores> parse_scores(std::string_view text) {
  Scores scores{};
  for (std::size_t i = 0; i < scores.size(); ++i) {
    const std::size_t comma = text.find(',');
    const bool last = i + 1 == scores.size();
    // A comma must follow every number but the last, and none may follow the last. So a list one
    // short fails at its final field for lack of a comma, and a list one long fails at the last
    // entry because a comma remains. An empty field such as ",," fails in parse_int.
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    if (!parse_int(text.substr(0, comma), scores[i])) return std::nullopt;
    if (!last) text.remove_prefix(comma + 1);
  }
  return scores;
}

// Reads the options after the command; false with why set on a usage error.
bool parse_options(int argc, char** argv, Arguments& a, std::string& why) {
  // Starts at argv[2] because argv[1] is the command, which inspect has already checked.
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option at the very end has no value, so it skips its branch. Because it starts with "--",
    // it ends as an unexpected argument. The same happens to an option the command does not take,
    // such as --live with autofill or --rules with check.
    const bool has_value = i + 1 < argc;
    if (arg == "--rules" && has_value && a.command != "check") {
      a.rules = path_from_utf8(argv[++i]);
    } else if (arg == "--live" && has_value && a.command == "derive") {
      a.live = path_from_utf8(argv[++i]);
    } else if (arg == "--level" && has_value && a.command != "check") {
      int level = 0;
      if (!parse_int(argv[++i], level) || level < 1 || level > 20) {
        why = "--level takes a whole number from 1 to 20";
        return false;
      }
      a.level = level;
    } else if (arg == "--rolled" && has_value && a.command == "derive") {
      a.rolled = parse_scores(argv[++i]);
      if (!a.rolled) {
        why = "--rolled takes six whole numbers separated by commas";
        return false;
      }
    } else if (!arg.starts_with("--") && a.file.empty()) {
      a.file = path_from_utf8(argv[i]);
    } else {
      why = "unexpected argument " + std::string(arg);
      return false;
    }
  }
  // check may run without a folder and then uses the default one. derive and autofill cannot run
  // without a build.
  if (a.command != "check" && a.file.empty()) {
    why = a.command + " needs a build file";
    return false;
  }
  return true;
}

std::optional<Rules> load(const std::optional<fs::path>& given, const char* argv0) {
  // An explicit folder always wins. The executable's location is searched only when none was
  // given.
  std::optional<fs::path> folder = given ? given : default_rules_folder(argv0);
  if (!folder) {
    fail("no data/rules folder found above " + path_utf8(executable_folder(argv0)) +
         "; name the rules folder");
    return std::nullopt;
  }
  std::string error;
  std::optional<Rules> rules = load_rules(*folder, error);
  // Prints the error from load_rules on one line. The empty optional is still returned so that the
  // caller can exit with kBadInput.
  if (!rules) fail("rules not loaded: " + error);
  return rules;
}

// Read is called as read(json, error) and must return std::optional<T>. JSON syntax errors are
// reported with read_json_file's own message. Conversion errors are prefixed with the path and
// what the file should have been.
template <class T, class Read>
std::optional<T> read_input(const fs::path& path, const char* what, Read read) {
  std::string error;
  std::optional<Json> doc = read_json_file(path, error);
  if (!doc) {
    fail(error);
    return std::nullopt;
  }
  std::optional<T> value = read(*doc, error);
  if (!value) fail(path_utf8(path) + ": not " + what + ": " + error);
  return value;
}

// A species as the check derives it: with one option of its first choice (a
// lineage, legacy or ancestry) picked, so that every option's grants are seen.
struct SpeciesVariant {
  std::string id;
  std::string label;  // "elf:drow", or the id alone
  Picks picks;
};

// Duplicate ids in species_order are skipped. Each species yields one variant per option with a
// non-empty id in its first choice. For example, an "elf" whose first choice has id "lineage" and
// options "drow" and "high" yields "elf:drow" and "elf:high", each picking that option under
// "species/lineage".
std::vector<SpeciesVariant> species_variants(const Rules& rules) {
  std::vector<SpeciesVariant> variants;
  std::set<std::string> seen;
  for (const std::string& id : rules.species_order) {
    if (!seen.insert(id).second) continue;
    const Json& choices = member(find(rules.species, id), "choices");
    // Only the first choice is varied. When there is no choices array, first is a null value and
    // yields no options.
    const Json& first = choices.is_array() && !choices.empty() ? choices.front() : null_json();
    const std::string choice_id = "species/" + text_or(first, "id", "");
    bool any = false;
    for (const Json& option : member(first, "options")) {
      const std::string option_id = text_or(option, "id", "");
      if (option_id.empty()) continue;
      variants.push_back({id, id + ":" + option_id, {{choice_id, {option_id}}}});
      any = true;
    }
    // A species whose first choice has no usable options still gets one variant with no picks, so
    // it is checked.
    if (!any) variants.push_back({id, id, {}});
  }
  if (variants.empty()) variants.push_back({});  // the missing species is a problem
  return variants;
}

// Removes duplicates while keeping the first occurrence and the original order, so output follows
// the rules' own ordering; a std::set would sort it.
std::vector<std::string> unique(const std::vector<std::string>& ids) {
  std::vector<std::string> out;
  for (const std::string& id : ids) {
    if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  }
  return out;
}

// Fills and derives one class, species and background at every level, each
// level's build starting from the last one's picks; prints each problem the
// first time the class meets it.
int check_combination(const Rules& rules, const std::string& class_id,
                      const SpeciesVariant& species, const std::string& background,
                      std::set<std::string>& reported) {
  int problems = 0;
  Build build = starter_build(rules, class_id, 1, species.id, background);
  // Replaces whatever picks starter_build made with the variant's species pick.
  build.picks = species.picks;
  for (int level = 1; level <= 20; ++level) {
    build.level = level;
    std::vector<std::string> found;
    try {
      FilledBuild filled = autofill_and_derive(rules, build, std::nullopt);
      // The filled build is carried into the next level, so the picks made at level n stay in
      // place when level n+1 is filled.
      build = std::move(filled.build);
      found = std::move(filled.derived.problems);
    } catch (const std::exception& e) {
      // A throwing derivation becomes a problem line instead of ending the whole check. The build
      // keeps its previous picks for the next level.
      found = {std::string("derivation failed: ") + e.what()};
    }
    for (const std::string& problem : found) {
      // The key joins class and problem with a newline, and reported is shared by every species
      // and background of the class. A problem is therefore printed and counted only at the first
      // combination and level that meets it.
      if (!reported.insert(class_id + "\n" + problem).second) continue;
      std::printf("%s %s %s level %d: %s\n", class_id.c_str(), species.label.c_str(),
                  background.c_str(), level, problem.c_str());
      ++problems;
    }
  }
  return problems;
}

int run_check(const Arguments& a, const char* argv0) {
  // For check, the bare argument is the rules folder, and an empty one means the default folder.
  std::optional<Rules> rules = load(a.file.empty() ? std::nullopt : std::optional(a.file), argv0);
  if (!rules) return kBadInput;
  const std::vector<std::string> classes = unique(rules->class_order);
  const std::vector<SpeciesVariant> species = species_variants(*rules);
  std::vector<std::string> backgrounds = unique(rules->background_order);
  if (backgrounds.empty()) backgrounds.emplace_back();  // the missing background is a problem
  std::set<std::string> reported;  // each problem once per class
  int problems = 0;
  for (const std::string& class_id : classes) {
    for (const SpeciesVariant& variant : species) {
      for (const std::string& background : backgrounds) {
        problems += check_combination(*rules, class_id, variant, background, reported);
      }
    }
  }
  // The species count is of variants, not of species ids. For example, 12 classes x 20 variants x
  // 3 backgrounds gives 720 builds, each filled and derived at 20 levels.
  std::printf("%zu classes x %zu species x %zu backgrounds checked at levels 1 to 20: "
              "%d problem%s\n",
              classes.size(), species.size(), backgrounds.size(), problems,
              problems == 1 ? "" : "s");
  return problems > 0 ? kProblems : kDone;
}

int run_derive(const Arguments& a, const char* argv0) {
  // The build and the live character are read before the rules are loaded, so errors in the input
  // files are reported first.
  std::optional<Build> build = read_input<Build>(a.file, "a build", read_build);
  if (!build) return kBadInput;
  std::optional<Character> live;
  if (a.live) {
    live = read_input<Character>(*a.live, "a character", read_character);
    if (!live) return kBadInput;
  }
  std::optional<Rules> rules = load(a.rules, argv0);
  if (!rules) return kBadInput;

  std::optional<Scores> rolled = a.rolled;
  // Without --level, derive works at level 1.
  build->level = a.level.value_or(1);
  if (live) {
    // With a live character and no --level, derive previews the next level, capped at 20. A level
    // 4 character previews 5, and characters at 19 or 20 both preview 20.
    if (!a.level) build->level = std::min(live->level, 19) + 1;
    // An explicit --rolled wins. Otherwise a "rolled" build's base scores stand in as the roll
    // only when a live character is given.
    if (!rolled && build->method == "rolled") rolled = build->base;
  }
  try {
    DerivedBuild derived = derive(*rules, *build, rolled, live ? &*live : nullptr);
    Json choices = Json::array();
    for (const Choice& choice : derived.choices) choices.push_back(choice_to_json(choice));
    // Prints one object with the derived character, the open choices and the problems list.
    print_json({{"character", character_to_json(derived.character)},
                {"choices", std::move(choices)},
                {"problems", derived.problems}});
  } catch (const std::exception& e) {
    return fail("the rules could not derive " + path_utf8(a.file) + ": " + e.what());
  }
  return kDone;
}

int run_autofill(const Arguments& a, const char* argv0) {
  std::optional<Build> build = read_input<Build>(a.file, "a build", read_build);
  if (!build) return kBadInput;
  std::optional<Rules> rules = load(a.rules, argv0);
  if (!rules) return kBadInput;
  // Unlike derive, autofill never looks at a live character, so the level defaults to 1.
  build->level = a.level.value_or(1);
  try {
    print_json(build_to_json(autofill_build(*rules, *build, std::nullopt)));
  } catch (const std::exception& e) {
    return fail("the rules could not fill " + path_utf8(a.file) + ": " + e.what());
  }
  return kDone;
}

int inspect(int argc, char** argv) {
  // argv0 is null when there are no arguments at all. The rules-folder search then starts from
  // whatever executable_folder makes of a null pointer.
  const char* argv0 = argc > 0 ? argv[0] : nullptr;
  if (argc < 2) return usage_error("no command");
  Arguments a;
  a.command = argv[1];
  // Tested before the command is validated, so a version request does not fail as an unknown
  // command.
  if (asks_version(argc, argv)) {
    std::fputs(version_line("vaun_rules").c_str(), stdout);
    return kDone;
  }
  if (a.command == "--help" || a.command == "-h") {
    std::fputs(kUsage, stdout);
    return kDone;
  }
  if (a.command != "check" && a.command != "derive" && a.command != "autofill") {
    return usage_error("unknown command " + a.command);
  }
  std::string why;
  // Options are parsed only after the command is known, because which options are allowed depends
  // on it.
  if (!parse_options(argc, argv, a, why)) return usage_error(why);
  if (a.command == "check") return run_check(a, argv0);
  if (a.command == "derive") return run_derive(a, argv0);
  return run_autofill(a, argv0);
}

}  // namespace

// inspect is passed to run_on_utf8_arguments, which calls it with argc and argv. Its paths are
// read through path_from_utf8.
int main(int argc, char** argv) { return run_on_utf8_arguments(argc, argv, inspect); }

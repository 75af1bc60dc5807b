// Scenario files: a screen set up from JSON, for captures and for looking at a
// state of the game without playing to it. A scenario may extend another one, so
// a long story is written once and its variants say only what differs.
#include "app/scenario.h"

#include "common/json_read.h"
#include "common/files.h"
#include "common/log.h"
#include "session/screen.h"
#include "ui/theme.h"

#include <algorithm>
#include <array>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// The keys a derived scenario replaces whole; "state" merges and "story_append"
// appends instead.
constexpr std::array<const char*, 14> kReplacedKeys = {"screen",  "thinking", "thinking_for",   "status",
                                                       "pregens", "offline",  "create",         "selection",
                                                       "find",    "settings", "input",          "unanswered_for",
                                                       "capture", "read_back"};

Json not_found(const fs::path& folder, const std::string& name) {
  log_line("scenario %s not found at %s", name.c_str(), path_utf8(folder / (name + ".json")).c_str());
  return Json();
}

// The base's story as an array, whatever shape it came in (an object's values are
// a list too, as everywhere else in the model).
Json& story_array(Json& scenario) {
  Json& story = scenario["story"];
  if (story.is_array()) return story;
  Json list = Json::array();
  if (story.is_object()) {
    for (const Json& e : story) list.push_back(e);
  }
  story = std::move(list);
  return story;
}

void extend(Json& base, const Json& derived, const std::string& name) {
  if (auto state = derived.find("state"); state != derived.end()) {
    Json& target = base["state"];
    target.merge_patch(*state);
    if (target.is_null()) base.erase("state");
  }
  if (auto more = derived.find("story_append"); more != derived.end()) {
    if (more->is_array()) {
      Json& story = story_array(base);
      for (const Json& e : *more) story.push_back(e);
    } else {
      log_line("scenario %s: \"story_append\" is not a list and was ignored", name.c_str());
    }
  }
  for (const char* key : kReplacedKeys) {
    if (auto it = derived.find(key); it != derived.end()) base[key] = *it;
  }
}

}  // namespace

fs::path scenarios_folder() { return ui::data_root() / "data" / "scenarios"; }

bool scenario_name_ok(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  for (const char c : name) {
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 0x20) return false;
  }
  return true;
}

Json read_scenario(const fs::path& folder, const std::string& name, int depth) {
  if (depth > kMaxScenarioDepth) {
    log_line("scenario %s: its \"base\" chain is more than %d deep", name.c_str(), kMaxScenarioDepth + 1);
    return not_found(folder, name);
  }
  if (!scenario_name_ok(name)) {
    log_line("scenario %s refused: a scenario is a plain file name inside the scenarios folder", name.c_str());
    return not_found(folder, name);
  }
  const std::optional<std::string> bytes = read_file(folder / (name + ".json"));
  if (!bytes) return not_found(folder, name);
  Json scenario = parse_json(*bytes);
  if (scenario.is_discarded() || !scenario.is_object()) {
    log_line("scenario %s is not a JSON object", name.c_str());
    return Json();
  }
  auto base_name = scenario.find("base");
  if (base_name == scenario.end()) return scenario;
  if (!base_name->is_string()) {
    log_line("scenario %s: \"base\" is not a scenario name", name.c_str());
    return Json();
  }
  Json base = read_scenario(folder, base_name->get<std::string>(), depth + 1);
  if (base.is_null()) return base;
  extend(base, scenario, name);
  return base;
}

size_t scenario_entries_left_out(const Json& scenario, const Model& model) {
  bool bad = false;
  const Json* list = read_list(scenario, "story", bad);
  if (!list) return 0;
  // The model skips entries that are not objects, so count only the others.
  const auto entries =
      static_cast<size_t>(std::count_if(list->begin(), list->end(), [](const Json& e) { return e.is_object(); }));
  return entries > model.story.size() ? entries - model.story.size() : 0;
}

Json scenario_cue(const Json& scenario) {
  return Json{{"t", cue::scenario}, {"screen", text_or(scenario, "screen", "play")}};
}

bool load_scenario(const fs::path& folder, const std::string& name, Model& model, float t) {
  const Json scenario = read_scenario(folder, name, 0);
  if (scenario.is_null()) return false;
  model.apply_scenario(scenario);
  bool bad = false;
  if (const Json* list = read_list(scenario, "story", bad)) {
    // Each time goes with its own entry: count the scenario's entries that are
    // objects, from the first one the model kept.
    const size_t left_out = scenario_entries_left_out(scenario, model);
    size_t n = 0;
    for (const Json& e : *list) {
      if (!e.is_object()) continue;
      const size_t i = n++;
      if (i < left_out) continue;
      if (i - left_out >= model.story.size()) break;
      if (auto ago = read_number(e, "appeared_ago", bad)) {
        model.story[i - left_out].appeared = t - static_cast<float>(*ago);
      }
    }
  }
  if (model.thinking) {
    model.thinking_since = t - static_cast<float>(read_number(scenario, "thinking_for", bad).value_or(2.0));
  }
  if (bad) log_line("scenario %s: times of the wrong type were ignored", name.c_str());
  return true;
}

}  // namespace vaun::client

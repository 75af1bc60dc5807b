// The creation screen's side of App: its requests go to the session, and a capture
// scenario can set it up (or fill a finished character for the other screens).
#include "app/app.h"

#include "common/json_read.h"
#include "common/log.h"
#include "common/utf8.h"
#include "create/create_steps.h"
#include "rules/build.h"
#include "rules/derive.h"
#include "session/requests.h"
#include "ui/text_edit.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace vaun::client {

namespace {

// The step names a scenario may open the creation screen on, in step order.
constexpr std::array<std::string_view, 7> kStepNames{"class", "background", "species", "abilities",
                                                     "spells", "gear",       "details"};

std::optional<CreateStep> step_named(std::string_view name) {
  for (size_t i = 0; i < kStepNames.size(); ++i) {
    if (kStepNames[i] == name) return static_cast<CreateStep>(i);
  }
  return std::nullopt;
}

// The first six whole numbers of a scenario's "rolled", when it has that many.
std::optional<Scores> rolled_scores(const Json& section) {
  const Json& list = member(section, "rolled");
  if (!list.is_array() || list.size() < 6) return std::nullopt;
  Scores scores{};
  for (size_t i = 0; i < scores.size(); ++i) {
    const std::optional<int32_t> n = as_int32(list[i]);
    if (!n) return std::nullopt;
    scores[i] = *n;
  }
  return scores;
}

}  // namespace

void App::wire_create() {
  create.on_create = [this](const Json& build) { create_character(session, build); };
  create.on_roll = [this] { roll_abilities(session); };
  create.on_pregen = [this] { show_ready_made(session); };
}

void App::apply_scenario_create() {
  const Json& section = session.model.create;
  if (!section.is_object()) return;
  std::string error;
  const Json& build = member(section, "build");
  if (std::optional<Build> read = read_build(build.is_null() ? Json::object() : build, error)) {
    create.state.build = std::move(*read);
  } else {
    log_line("scenario: the creation build was not read (%s)", error.c_str());
  }
  if (std::optional<Scores> rolled = rolled_scores(section)) {
    session.model.rolled = *rolled;
    session.model.has_rolled = true;
  }
  if (std::optional<CreateStep> step = step_named(text_or(section, "step", "class"))) create.state.step = *step;
  if (session.model.has_rolled) create.state.sync_from_model(session.model);
  create.state.server_problems = session.model.build_problems;
  create.state.recompute();
  create.load_fields();
  // A capture may show the wake button waiting for its second press.
  bool bad = false;
  create.confirming = read_bool(section, "confirming", bad).value_or(false) && create.state.problems.empty();
  if (bad) log_line("scenario: \"confirming\" is not true or false and was ignored");
  // A capture may show a score picked for a swap, or a long list narrowed by what was typed.
  bad = false;
  create.swap_pick = std::clamp(read_int32(section, "swap_pick", bad).value_or(-1), -1, 5);
  if (bad) log_line("scenario: \"swap_pick\" is not a number and was ignored");
  create.filters.clear();
  keep_filter_focus(create.filters, create.state.choices_for_step(create.state.step));
  const auto narrow = [&](const std::string& id, const std::string& typed) {
    ui::replace_all(create.filters.by_choice[id], typed.substr(0, utf8_fit(typed, kFilterLimit)));
  };
  // "filter" narrows the first long list; "filters" any list by its choice id.
  if (const std::string typed = text_or(section, "filter", ""); !typed.empty() && !create.filters.focus.empty()) {
    narrow(create.filters.focus, typed);
  }
  if (const Json& each = member(section, "filters"); each.is_object()) {
    for (const auto& [id, typed] : each.items()) {
      if (typed.is_string()) {
        narrow(id, typed.get<std::string>());
      } else {
        log_line("scenario: the filter of \"%s\" is not a text and was ignored", id.c_str());
      }
    }
  }
  create.last_step = static_cast<int32_t>(create.state.step);  // a step change would clear the filters
  create.show_step_tab();
}

void App::apply_scenario_fill() {
  const Json& fill = member(session.model.create, "fill_build");
  if (!fill.is_object() || !rules) return;
  CreateState filled;
  filled.rules = &*rules;
  filled.set_class(text_or(fill, "class", "fighter"));
  filled.set_background(text_or(fill, "background", "soldier"));
  filled.set_species(text_or(fill, "species", "human"));
  filled.build.level = int_or(fill, "level", 1);
  filled.build.name = text_or(fill, "name", "Wren");
  filled.build = autofill_build(*rules, filled.build, filled.rolled);
  filled.recompute();
  session.model.build = build_to_json(filled.build);
  session.model.character = filled.character;
  session.model.character.xp = int_or(fill, "xp", 0);
  session.model.has_character = true;
  update_level_state(session);
}

}  // namespace vaun::client

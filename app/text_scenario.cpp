// A capture scenario may show the story with words selected or a search open.
#include "app/app.h"
#include "app/scenario.h"

#include "common/json_read.h"
#include "common/log.h"
#include "common/utf8.h"

#include <algorithm>

namespace vaun::client {

namespace {

size_t index_or_zero(const Json& holder, std::string_view key) {
  return static_cast<size_t>(std::max(int_or(holder, key, 0), 0));
}

TextPos read_pos(const Json& holder, std::string_view key) {
  const Json& p = member(holder, key);
  return TextPos{index_or_zero(p, "entry"), index_or_zero(p, "span"), index_or_zero(p, "byte")};
}

}  // namespace

void App::apply_scenario_text() {
  if (options.scenario.empty()) return;
  const Json scenario = read_scenario(scenarios_folder(), options.scenario, 0);
  bool bad = false;
  if (const Json* selection = read_object(scenario, "selection", bad)) {
    const TextPos from = read_pos(*selection, "from");
    const TextPos to = read_pos(*selection, "to");
    // Places count the scenario's entries; the model may have kept only the newest.
    play.story.marks.selection =
        range_after_trim(TextRange{std::min(from, to), std::max(from, to)}, scenario_entries_left_out(scenario, model));
  }
  if (const std::optional<std::string> find = read_text(scenario, "find", bad)) {
    FindBox& box = play.text_tools.find;
    box.open = true;
    ui::replace_all(box.query, find->substr(0, utf8_fit(*find, kFindLimit)));
  }
  if (bad) log_line("scenario %s: \"selection\" or \"find\" of the wrong type was ignored", options.scenario.c_str());
}

}  // namespace vaun::client

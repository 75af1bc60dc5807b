// A capture scenario may show the story with words selected or a search open, or
// read back from its start while new words arrive below; and the input box with
// words in it, some selected, and its clipboard menu.
#include "app/app.h"
#include "app/scenario.h"

#include "common/json_read.h"
#include "common/log.h"
#include "common/utf8.h"
#include "ui/edit_menu.h"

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

// Offsets are bytes of the words; they land on whole characters.
void apply_input(ui::InputBox& box, const Json& input, bool& bad) {
  if (const std::optional<std::string> words = read_text(input, "text", bad)) {
    box.set_text(words->substr(0, utf8_fit(*words, box.max_bytes)));
  }
  const std::optional<int32_t> from = read_int32(input, "select_from", bad);
  const std::optional<int32_t> to = read_int32(input, "select_to", bad);
  if (from && to) {
    ui::move_caret(box, static_cast<size_t>(std::max(*from, 0)), false);
    ui::move_caret(box, static_cast<size_t>(std::max(*to, 0)), true);
  }
  if (read_bool(input, "menu", bad).value_or(false)) {
    ui::open_edit_menu(box, SDL_FPoint{}, true);
    // What the machine's clipboard holds must not change a capture.
    box.menu.can_paste = true;
  }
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
        range_after_trim(TextRange{std::min(from, to), std::max(from, to)}, scenario_entries_left_out(scenario, session.model));
  }
  if (const std::optional<std::string> find = read_text(scenario, "find", bad)) {
    FindBox& box = play.text_tools.find;
    box.open = true;
    ui::replace_all(box.query, find->substr(0, utf8_fit(*find, kFindLimit)));
  }
  if (const Json* input = read_object(scenario, "input", bad)) apply_input(play.input, *input, bad);
  play.live.from_start = read_bool(scenario, "read_back", bad).value_or(false);
  if (bad) {
    log_line("scenario %s: \"selection\", \"find\", \"input\" or \"read_back\" of the wrong type was ignored",
             options.scenario.c_str());
  }
}

}  // namespace vaun::client

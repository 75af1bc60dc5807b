#pragma once

// The steps of the creation screen that are drawn from the rules: the class,
// background and species lists with their detail panes, the spells step, and
// the two ways a choice is answered (a flow of chips, or rows with a line of
// description each). Everything is rebuilt from the
// CreateState every frame; a click only ever calls a CreateState operation.

#include "common/json.h"
#include "create/create_ui.h"
#include "rules/build.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_rect.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vaun::client {

struct CreateState;
struct Rules;

// One card of a list step's column.
struct ListEntry {
  std::string id;  // the rules key
  std::string name;
  std::string subtitle;
};

// The cards of the current step: classes, backgrounds or species in the rules'
// order; none on the other steps.
std::vector<ListEntry> list_entries(const CreateState& state);

// The list column of the current step at ctx.y; only the column's x and width are used.
void create_list_step(CreateCtx& ctx, const SDL_FRect& column, float now);

// The detail pane of the class, background and species steps: the selected
// entry described, then the choices it opens.
void create_list_detail(CreateCtx& ctx);
void create_spells_step(CreateCtx& ctx);

// The pane's parts, shared by the steps.
void title_block(CreateCtx& ctx, std::string_view title, std::string_view summary);
void facts(CreateCtx& ctx, const std::vector<std::pair<std::string, std::string>>& rows);
void feature_list(CreateCtx& ctx, const Json& features, std::string_view title);

// Every choice of the current step, in the state's order.
void step_choices(CreateCtx& ctx);
// A choice as a header and then chips or rows; the height used.
float create_choice(CreateCtx& ctx, const Choice& choice);
// One described row per option; a full choice takes no new option. The height used.
float choice_rows(CreateCtx& ctx, const Choice& choice, bool full);
// A spell's first sentence, or the whole detail of any other option.
std::string option_summary(const Choice& choice, const ChoiceOption& option);

// Joins of rules lists (a text or an array of texts). Members that are not
// texts are left out, so a damaged rules entry shows less instead of failing
// the frame.
// Ability abbreviations become their full names.
std::string join_abilities(const Json& value, std::string_view separator);
// Each text with its first letter upper-cased, joined with ", ".
std::string join_capitalised(const Json& value);
std::string join_texts(const Json& value, std::string_view separator);

// Lists longer than this get a filter box above them.
inline constexpr size_t kFilterAbove = 12;
// The most bytes a filter holds, on one line; a paste beyond it is cut.
inline constexpr size_t kFilterLimit = 64;
inline constexpr ui::EditLimits kFilterField{kFilterLimit, true};

// Whether the current step shows a list long enough to filter, and so takes typing.
bool step_has_filter(const CreateState& state);
// Typing narrows, and the filter edits as every text field does; true when the
// event was used.
bool filter_handle_event(ListFilter& filter, const SDL_Event& event);
// The filter's clipboard menu: a right press on the box opens it, and while it
// is open every event is its.
bool filter_menu_event(ListFilter& filter, const SDL_Event& event, float x, float y);
// Whether the option passes the filter: its name, and for spells also the
// school, "cantrip" or "level N". Case-insensitive; every word typed must
// match somewhere. An empty filter passes everything.
bool filter_matches(const ListFilter& filter, const ChoiceOption& option, const Rules* rules);
// The filter box with what was typed and how many options it leaves; the
// height used. `shown` counts the options drawn, `total` all of them.
float filter_box(CreateCtx& ctx, const Choice& choice, size_t shown, size_t total);

}  // namespace vaun::client

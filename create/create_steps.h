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
// One line for each pick of the choice that the rules no longer accept, such as
// a class skill the background now gives: "Arcana now comes from your
// background; choose another skill."
std::vector<std::string> taken_back_notes(const CreateState& state, const Choice& choice);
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
// Keeps the keyboard on a filter of the long lists shown: the one that had it,
// else the first; none when no long list is shown.
void keep_filter_focus(ListFilters& filters, const std::vector<const Choice*>& shown);
// Typing narrows, and the filter edits as every text field does; true when the
// event was used.
bool filter_handle_event(ListFilter& filter, const SDL_Event& event);
// The same for the filter that has the keyboard; false when none has.
bool filter_handle_event(ListFilters& filters, const SDL_Event& event);
// The clipboard menu of the filter with the keyboard: a right press on a filter
// box gives it the keyboard and opens its menu, and while the menu is open every
// event is its. True when the event was used.
bool filter_menu_event(ListFilters& filters, const SDL_Event& event, float x, float y);
// Before a frame draws the filter boxes: a right press may then open the menu
// only of a box this frame shows.
void begin_filter_frame(ListFilters& filters);
// The open clipboard menu of a filter, over everything else, inside `bounds`.
void draw_filter_menu(ui::Painter& painter, ListFilters& filters, const SDL_FRect& bounds);
// Whether the option passes the filter: its name, and for spells also the
// school, "cantrip" or "level N". Case-insensitive; every word typed must
// match somewhere. An empty filter passes everything.
bool filter_matches(const ListFilter& filter, const ChoiceOption& option, const Rules* rules);
// How many of the choice's options pass the filter: the N of its "N OF M".
size_t filter_match_count(const ListFilter& filter, const Choice& choice, const Rules* rules);
// The choice's own filter box, with what was typed over its list and how many
// options match; a press on it gives it the keyboard. The height used.
float filter_box(CreateCtx& ctx, const Choice& choice);

}  // namespace vaun::client

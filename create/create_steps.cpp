// The list steps: the column of classes, backgrounds or species, the detail
// pane that describes the selected one, and the spells pane built from the
// same parts.
#include "create/create_steps.h"

#include "common/json_read.h"
#include "create/create_state.h"
#include "rules/rules.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>
#include <cctype>

namespace vaun::client {

namespace key = ui::key;
using ui::Theme;

namespace {

// Separates the parts of a card subtitle and starts the uses suffix of a feature name.
constexpr std::string_view kDot = "  \xC2\xB7  ";  // two spaces, a middle dot, two spaces

// Calls f with every text of a rules list: the value itself when it is a text,
// else each text member of an array.
template <typename F>
void each_text(const Json& value, F&& f) {
  if (value.is_string()) {
    f(value.get_ref<const std::string&>());
    return;
  }
  // Null, numbers and objects yield nothing, so a rules member that is missing gives an empty join
  // rather than an error.
  if (!value.is_array()) return;
  for (const Json& item : value) {
    if (item.is_string()) f(item.get_ref<const std::string&>());
  }
}

// Puts separator only between two texts, so a single text gets none and no texts give an empty
// string; through join_texts, ["Arcana", "History"] with ", " gives "Arcana, History".
template <typename F>
std::string join_with(const Json& value, std::string_view separator, F&& shown) {
  std::string out;
  each_text(value, [&](const std::string& text) {
    if (!out.empty()) out += separator;
    out += shown(text);
  });
  return out;
}

// The rules map and the build member of a list step; null map on the others.
struct ListSource {
  // Either all three are set or, off the list steps or without rules, all are null; callers test
  // only map before dereferencing order or selected.
  const JsonMap* map = nullptr;
  const std::vector<std::string>* order = nullptr;
  const std::string* selected = nullptr;
};

// Points into the rules and the build, so each card and the detail pane read the current pick; the
// result holds only while state and its rules stay as they are.
ListSource list_source(const CreateState& state) {
  if (state.rules == nullptr) return {};
  const Rules& rules = *state.rules;
  switch (state.step) {
    case CreateStep::Class:
      return {&rules.classes, &rules.class_order, &state.build.class_};
    case CreateStep::Background:
      return {&rules.backgrounds, &rules.background_order, &state.build.background};
    case CreateStep::Species:
      return {&rules.species, &rules.species_order, &state.build.species};
    default:
      return {};
  }
}

// The line under a card's name. A class shows its hit die (d8 when absent) and its primary
// abilities. A background shows its ability options. A species shows its sizes (Medium when size
// is absent) and its speed (30 when absent), as in "Medium  ·  30 ft.".
std::string entry_subtitle(CreateStep step, const Json& entry) {
  switch (step) {
    case CreateStep::Class:
      return "d" + std::to_string(int_or(entry, "hit_die", 8)) + std::string(kDot) +
             join_abilities(member(entry, "primary"), " or ");
    case CreateStep::Background:
      return join_abilities(member(entry, "ability_options"), ", ");
    default: {
      const Json& size = member(entry, "size");
      const std::string sizes = size.is_null() ? "Medium" : join_texts(size, " or ");
      return sizes + std::string(kDot) + std::to_string(int_or(entry, "speed", 30)) + " ft.";
    }
  }
}

// Goes through the CreateState setters, so their rules apply, such as an unchanged id keeping the
// picks; step is passed in from draw time, so a later click lands on the list that was drawn.
void select_entry(CreateState& state, CreateStep step, const std::string& id) {
  if (step == CreateStep::Class) state.set_class(id);
  if (step == CreateStep::Background) state.set_background(id);
  if (step == CreateStep::Species) state.set_species(id);
}

// "  ·  2 per short rest" for a feature with limited uses, else empty.
std::string uses_suffix(const Json& feature) {
  // Only an object under uses gives a suffix. A max that is not a number reads "some", and one
  // that as_int32 cannot give shows 0.
  const Json& uses = member(feature, "uses");
  if (!uses.is_object()) return {};
  const Json& max = member(uses, "max");
  const std::string count = max.is_number() ? std::to_string(as_int32(max).value_or(0)) : "some";
  std::string recharge = text_or(uses, "recharge", "rest");
  // Lower-cases byte by byte, so "Short Rest" reads "short rest"; the cast to unsigned char keeps
  // std::tolower defined for bytes above 127.
  std::transform(recharge.begin(), recharge.end(), recharge.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::string(kDot) + count + " per " + recharge;
}

// On the Class step, before anything is chosen, the introduction stands in for the detail pane;
// the other steps get one faint hint.
void no_selection(CreateCtx& ctx) {
  const Theme& theme = Theme::get();
  if (ctx.state.step != CreateStep::Class) {
    paragraph(ctx, "Choose from the list to see what it gives you.", 17.0f, theme.color(key::ink_faint), true, 0);
    return;
  }
  title_block(ctx, "Who wakes at dawn?", "");
  paragraph(ctx,
            "Every dawn the Vaun weaves the world anew, and you wake within it. Here you choose who that "
            "is: a calling, a past, a people, and what you are good at. Your sheet fills in on the right "
            "as you go.",
            17.0f, theme.color(key::ink_dim), false, 0);
  ctx.y += 12.0f * theme.scale;
  paragraph(ctx,
            "Look at anything as long as you like; nothing is fixed until you wake. Start with a class "
            "from the list.",
            17.0f, theme.color(key::ink_faint), true, 0);
}

// facts drops any row whose value is empty, so a class with no armor shows no Armor row; a
// weapons_text string replaces the joined weapons list.
void class_detail(CreateCtx& ctx, const Json& entry) {
  const Json& weapons_text = member(entry, "weapons_text");
  facts(ctx, {{"Hit die", "d" + std::to_string(int_or(entry, "hit_die", 8))},
              {"Saving throws", join_abilities(member(entry, "saves"), ", ")},
              {"Armor", join_capitalised(member(entry, "armor"))},
              {"Weapons", weapons_text.is_string() ? weapons_text.get<std::string>()
                                                   : join_capitalised(member(entry, "weapons"))}});
  feature_list(ctx, member(entry, "features"), "At level 1");
}

void background_detail(CreateCtx& ctx, const Json& entry) {
  facts(ctx, {{"Abilities", join_abilities(member(entry, "ability_options"), ", ") +
                                "  \xE2\x80\x94  +2/+1 or +1/+1/+1, set on Abilities"},
              {"Skills", join_texts(member(entry, "skills"), ", ")},
              {"Tool", join_texts(member(entry, "tools"), ", ")}});
  // rules is not null here, because the entry came through list_source, which gives no map without
  // rules. Any feat that is not an object shows no Origin feat section; the feat is wrapped as a
  // one-item array with no level, so feature_list draws it as a level-1 feature.
  const Json& feat = find(ctx.state.rules->feats, text_or(entry, "feat", ""));
  if (feat.is_object()) {
    feature_list(ctx, Json::array({{{"name", text_or(feat, "name", "")}, {"text", text_or(feat, "text", "")}}}),
                 "Origin feat");
  }
}

}  // namespace

std::string join_abilities(const Json& value, std::string_view separator) {
  return join_with(value, separator, [](const std::string& text) {
    // A text that ability_index does not know (a negative index) is shown as it stands.
    const int i = ability_index(text);
    return i >= 0 ? std::string(ABILITY_NAMES[static_cast<size_t>(i)]) : text;
  });
}

std::string join_capitalised(const Json& value) {
  return join_with(value, ", ", [](std::string text) {
    // Only the first byte is raised, so a multi-byte first letter is left unchanged.
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
  });
}

std::string join_texts(const Json& value, std::string_view separator) {
  return join_with(value, separator, [](const std::string& text) { return text; });
}

// Cards follow the rules' order list. An entry without a name shows its id instead.
std::vector<ListEntry> list_entries(const CreateState& state) {
  const ListSource source = list_source(state);
  std::vector<ListEntry> entries;
  if (source.map == nullptr) return entries;
  for (const std::string& id : *source.order) {
    const Json& entry = find(*source.map, id);
    entries.push_back(ListEntry{id, text_or(entry, "name", id), entry_subtitle(state.step, entry)});
  }
  return entries;
}

// Each card is 64 units tall and the cursor advances by 70, leaving a 6-unit gap at scale 1. The
// node id is built from the entry id, so it stays the same from frame to frame. The click captures
// state by reference and step and id by value, and runs select_entry later, when click_hits fires
// it.
void create_list_step(CreateCtx& ctx, const SDL_FRect& column, float /*now*/) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const ListSource source = list_source(ctx.state);
  const CreateStep step = ctx.state.step;
  TTF_Font* name_font = ui::Fonts::get().font("display", 22.0f);
  TTF_Font* subtitle_font = ui::Fonts::get().font("story_italic", 13.5f);
  for (const ListEntry& entry : list_entries(ctx.state)) {
    const SDL_FRect card{column.x, ctx.y, column.w, 64.0f * s};
    const bool selected = source.selected != nullptr && *source.selected == entry.id;
    const bool hovered = ctx.ui.hovered(card);
    // Selected beats hovered; an idle card is filled with fully transparent background, so it
    // shows only its text.
    const SDL_FColor fill = selected  ? theme.color(key::card_hover)
                            : hovered ? theme.color(key::card)
                                      : theme.color(key::bg, 0.0f);
    ctx.ui.painter.fill_round_rect(card, 8.0f * s, fill);
    if (selected) ctx.ui.painter.stroke_round_rect(card, 8.0f * s, 1.0f * s, theme.color(key::gold, 0.75f));
    ui::draw_text(name_font, entry.name, card.x + 18.0f * s, card.y + 7.0f * s,
                  theme.color(selected ? key::ink : key::ink_dim), ui::kAlignLeft);
    ui::draw_text(subtitle_font, entry.subtitle, card.x + 18.0f * s, card.y + 37.0f * s,
                  theme.color(key::ink_faint), ui::kAlignLeft);
    ctx.ui.add_hit(card,
                   ui::NodeSpec{.id = ui::node_id(entry.id, ui::node_id("list entry")),
                                .role = ui::Role::ListItem,
                                .name = entry.name,
                                .value = entry.subtitle,
                                .states = selected ? ui::kSelected : uint8_t{0},
                                .action = ui::Action::Select},
                   [&state = ctx.state, step, id = entry.id] { select_entry(state, step, id); });
    ctx.y += 70.0f * s;
  }
}

// Advances past the title line plus 2, then the summary when there is one, then a 20-unit gap
// before what follows.
void title_block(CreateCtx& ctx, std::string_view title, std::string_view summary) {
  const Theme& theme = Theme::get();
  TTF_Font* font = ui::Fonts::get().font("display", 38.0f);
  ui::draw_text(font, title, ctx.x, ctx.y, theme.color(key::ink), ui::kAlignLeft);
  ctx.y += ui::line_height(font) + 2.0f * theme.scale;
  if (!summary.empty()) paragraph(ctx, summary, 17.0f, theme.color(key::ink_dim), true, 0);
  ctx.y += 20.0f * theme.scale;
}

// Labels sit in a 150-unit column and values wrap to its right. A row takes the larger of the
// value's height plus 4 and 28, so a one-line value still takes 28.
void facts(CreateCtx& ctx, const std::vector<std::pair<std::string, std::string>>& rows) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  for (const auto& [label, value] : rows) {
    if (value.empty()) continue;
    ui::draw_caps(ui::upper_ascii(label), ctx.x, ctx.y + 4.0f * s, 11.0f, theme.color(key::ink_faint),
                  ui::kAlignLeft);
    // A narrower context that shares the ui, state and filters, so the value wraps in the space
    // right of the label.
    CreateCtx column{ctx.ui, ctx.state, ctx.x + 150.0f * s, ctx.width - 150.0f * s, ctx.y, ctx.filters};
    paragraph(column, value, 15.0f, theme.color(key::ink_dim), false, 0);
    ctx.y = std::max(column.y + 4.0f * s, ctx.y + 28.0f * s);
  }
  ctx.y += 14.0f * s;
}

// Nothing is drawn, not even the header, unless features is a non-empty array. The header comes
// before the level test, so it is shown even when every feature is above level 1.
void feature_list(CreateCtx& ctx, const Json& features, std::string_view title) {
  if (!features.is_array() || features.empty()) return;
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  section_header(ctx, title, "");
  TTF_Font* name_font = ui::Fonts::get().font("story_bold", 16.5f);
  for (const Json& feature : features) {
    if (!feature.is_object() || int_or(feature, "level", 1) > 1) continue;
    ui::draw_text(name_font, text_or(feature, "name", "") + uses_suffix(feature), ctx.x, ctx.y,
                  theme.color(key::ink), ui::kAlignLeft);
    ctx.y += 26.0f * s;
    paragraph(ctx, text_or(feature, "text", ""), 15.0f, theme.color(key::ink_soft), false, 0);
    ctx.y += 12.0f * s;
  }
  ctx.y += 8.0f * s;
}

void create_list_detail(CreateCtx& ctx) {
  const ListSource source = list_source(ctx.state);
  // selected is dereferenced only when map is set, since list_source sets both together; an id
  // that find does not resolve to an object leads to no_selection.
  const Json& entry = source.map != nullptr ? find(*source.map, *source.selected) : null_json();
  if (!entry.is_object()) {
    no_selection(ctx);
    return;
  }
  title_block(ctx, text_or(entry, "name", ""), text_or(entry, "summary", ""));
  switch (ctx.state.step) {
    case CreateStep::Class:
      class_detail(ctx, entry);
      break;
    case CreateStep::Background:
      background_detail(ctx, entry);
      break;
    default:
      feature_list(ctx, member(entry, "traits"), "Traits");
      break;
  }
  // After the description come the choices the selected entry opens, such as its skills or kit.
  step_choices(ctx);
}

// The spells step has no list column: a title, a note on cantrips and slots, then the step's
// choices.
void create_spells_step(CreateCtx& ctx) {
  title_block(ctx, "Spells", "");
  paragraph(ctx,
            "Cantrips can be cast at will. Level 1 spells use your spell slots; you regain them after a "
            "Long Rest.",
            15.5f, Theme::get().color(key::ink_dim), true, 0);
  ctx.y += 16.0f * Theme::get().scale;
  step_choices(ctx);
}

}  // namespace vaun::client

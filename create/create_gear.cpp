// The equipment step: kit cards for the class and the background, the armour
// class each class kit would give, and the gear choices below them.
#include "create/create_gear.h"

#include "common/json_read.h"
#include "common/log.h"
#include "create/create_state.h"
#include "create/create_steps.h"
#include "rules/derive.h"
#include "rules/rules.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace vaun::client {

namespace key = ui::key;
using ui::Theme;

namespace {

// Sizes in unscaled units; each is multiplied by the theme scale where it is used.
constexpr float kGap = 14.0f;         // between cards
constexpr float kMinHeight = 120.0f;  // a card, or the empty row of an entry without kits
constexpr float kInset = 18.0f;       // text inside a card
constexpr float kTextSize = 14.5f;

// How one item request of a kit reads.
std::string item_text(const Rules& rules, const Json& item) {
  // A "choose" string reads as a choice, with no item name.
  if (const Json& choose = member(item, "choose"); choose.is_string()) {
    return "a " + choose.get<std::string>() + " of your choice";
  }
  // The tool this source's own tool choice gives; which one is the player's pick.
  if (member(item, "same_as").is_string()) return "the tool you chose";
  std::string text = text_or(item, "name", "");
  // If the item's rules entry has an aliases array whose first element is a string, that alias
  // replaces the name.
  const Json& aliases = member(rules.find_item(text), "aliases");
  if (aliases.is_array() && !aliases.empty() && aliases[0].is_string()) text = aliases[0].get<std::string>();
  return text;
}

// Measures kit text at kTextSize, 1.5 line spacing and a 0.35 paragraph gap, so the cards can be
// sized before any of them is drawn.
float text_height(std::string_view text, float width) {
  ui::TextStyle style;
  style.size = kTextSize;
  style.line = 1.5f;
  style.para_gap = 0.35f;
  return ui::layout_text(ui::parse_markup(ui::smart_punctuation(text)), style, width).height;
}

// member_ptr selects which build field the card reads and sets; the card counts as selected when
// that field equals the kit's id.
void kit_card(CreateCtx& ctx, const SDL_FRect& card, const Json& kit, std::string Build::*member_ptr,
              bool show_ac) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const std::string id = text_or(kit, "id", "");
  const bool selected = ctx.state.build.*member_ptr == id;
  // Selected wins over hover, so a selected card keeps its gold fill under the pointer.
  const ui::ColorKey fill = selected ? key::gold_bg : ctx.ui.hovered(card) ? key::card_hover : key::card;
  ctx.ui.painter.fill_round_rect(card, 10.0f * s, theme.color(fill));
  ctx.ui.painter.stroke_round_rect(card, 10.0f * s, 1.0f * s,
                                   selected ? theme.color(key::gold, 0.8f) : theme.color(key::card_edge));
  ui::draw_caps(kit_label(ctx.state, member_ptr, id, show_ac), card.x + kInset * s, card.y + 16.0f * s, 11.0f,
                theme.color(selected ? key::gold : key::ink_faint), ui::kAlignLeft);
  // A narrower context whose text starts 44*s below the card's top and stays kInset*s from each
  // side.
  CreateCtx column{ctx.ui, ctx.state, card.x + kInset * s, card.w - 2.0f * kInset * s, card.y + 44.0f * s, ctx.filters};
  paragraph(column, kit_text(*ctx.state.rules, kit), kTextSize, theme.color(selected ? key::ink : key::ink_dim),
            false, 0);
  // Computed again so the hit node's name matches the caption drawn above; with show_ac this
  // derives the build once more.
  const std::string label = kit_label(ctx.state, member_ptr, id, show_ac);
  ctx.ui.add_hit(card,
                 ui::NodeSpec{.role = ui::Role::Card,
                              .name = label,
                              .states = selected ? ui::kSelected : uint8_t{0},
                              .action = ui::Action::Select},
                 [&state = ctx.state, member_ptr, id] { state.set_kit(member_ptr, id); });
}

}  // namespace

std::string kit_text(const Rules& rules, const Json& kit) {
  std::string out;
  // Items that are not objects, or whose text comes out empty, are skipped.
  for (const Json& item : array_or_empty(kit, "items")) {
    std::string text = item.is_object() ? item_text(rules, item) : "";
    if (text.empty()) continue;  // a damaged entry shows nothing rather than an empty name
    // Quantities of 2 or more are prefixed: qty 8 on "Javelin" gives "8 Javelin"; qty 1 or a
    // missing qty adds nothing.
    if (const int qty = int_or(item, "qty", 1); qty >= 2) text = std::to_string(qty) + " " + text;
    out += (out.empty() ? "" : ", ") + text;
  }
  // Gold is always appended, 0 when "gp" is missing; "; and " appears only when there are items
  // before it.
  return out + (out.empty() ? "" : "; and ") + std::to_string(int_or(kit, "gp", 0)) + " GP";
}

std::string kit_label(const CreateState& state, std::string Build::*member_ptr, std::string_view id, bool show_ac) {
  std::string label = "OPTION " + std::string(id);
  if (!show_ac || state.rules == nullptr) return label;
  // The AC comes from a copy of the build with this kit set, so state.build is left as it is.
  Build build = state.build;
  build.*member_ptr = std::string(id);
  try {
    const DerivedBuild derived = derive(*state.rules, build, state.rolled, nullptr);
    label += "  \xC2\xB7  AC " + std::to_string(derived.character.ac);
  } catch (const std::exception& e) {
    // The card still offers the kit; the preview reports the failure as a problem.
    log_line("create: no armour class for kit %s: %s", label.c_str(), e.what());
  }
  return label;
}

void kit_cards(CreateCtx& ctx, const Json* entry, std::string Build::*member_ptr, std::string_view title,
               bool show_ac) {
  // No rules, or an entry that is null or not an object, draws nothing, not even the header.
  if (entry == nullptr || !entry->is_object() || ctx.state.rules == nullptr) return;
  const float s = Theme::get().scale;
  section_header(ctx, title, "choose one");
  const Json kits = array_or_empty(*entry, "equipment");
  // n is at least 1, so an entry with no kits divides by 1: with width 600 and two kits at scale
  // 1, each card is (600 - 14) / 2 = 293 wide.
  const float n = static_cast<float>(std::max<size_t>(kits.size(), 1));
  const float card_width = (ctx.width - (n - 1.0f) * kGap * s) / n;
  float card_height = kMinHeight * s;
  for (const Json& kit : kits) {
    const float text = text_height(kit_text(*ctx.state.rules, kit), card_width - 2.0f * kInset * s);
    // Each card is as tall as the tallest kit text plus 76*s of caption and margins, and never
    // shorter than 120*s.
    card_height = std::max(card_height, text + (58.0f + 18.0f) * s);
  }
  float x = ctx.x;
  for (const Json& kit : kits) {
    kit_card(ctx, SDL_FRect{x, ctx.y, card_width, card_height}, kit, member_ptr, show_ac);
    x += card_width + kGap * s;
  }
  // Advances even when there are no kits, leaving an empty row of the minimum height.
  ctx.y += card_height + 24.0f * s;
}

void create_gear_step(CreateCtx& ctx) {
  title_block(ctx, "Starting equipment", "Take the kit, or its value in gold to buy your own later.");
  if (ctx.state.rules == nullptr) return;
  const Rules& rules = *ctx.state.rules;
  const Build& build = ctx.state.build;
  // kit_cards checks that the entry it is given is an object before drawing anything.
  kit_cards(ctx, &find(rules.classes, build.class_), &Build::class_kit, "From your class", true);
  kit_cards(ctx, &find(rules.backgrounds, build.background), &Build::background_kit, "From your background", false);
  // The step's own choices follow both rows of kits.
  step_choices(ctx);
}

}  // namespace vaun::client

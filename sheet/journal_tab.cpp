// The Journal tab: who the character is in their own words, the places they know
// and the people they have met.
#include "sheet/tabs.h"

#include "common/text.h"
#include "sheet/text_fit.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <algorithm>
#include <array>

namespace vaun::client {

using ui::Theme;
namespace key = ui::key;

namespace {

// As Painter::pill draws it: the tracked label and its rounded ends.
float pill_width(std::string_view label) {
  // draw_place takes the name's room from this width, so it must stay in step with how the pill is
  // drawn, or the name runs under the pill.
  const float s = Theme::get().scale;
  return ui::measure_tracked(ui::Fonts::get().font("caps", 11.0f), label, 1.4f * s) + 14.0f * s;
}

void draw_who_you_are(SheetCtx& ctx, const Character& c) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  // When belief, appearance and marks are all empty, even the heading is skipped.
  if (c.belief.empty() && c.appearance.empty() && c.marks.empty()) return;
  ctx.heading("Who you are");
  if (!c.belief.empty()) {
    const float top = ctx.y;
    // A copy inset by 14 pixels lays out the quote. Its cursor afterwards gives the quote's
    // bottom, which the bar on the left needs before it can be drawn.
    SheetCtx quote = ctx;
    quote.x += 14.0f * s;
    quote.width -= 14.0f * s;
    quote.paragraph(c.belief, "story_italic", 15.5f, theme.color(key::ink_soft));
    if (ctx.visible(top, quote.y)) {
      // The bar is 2 pixels wide and runs from 3 pixels below the quote's top to 1 pixel above its
      // bottom.
      ctx.painter.fill_rect(SDL_FRect{ctx.x, top + 3.0f * s, 2.0f * s, quote.y - top - 4.0f * s},
                            theme.color(key::weld, 0.8f));
    }
    // The copy's cursor does not move ctx, so it is written back here with 12 pixels of space
    // below the quote.
    ctx.y = quote.y + 12.0f * s;
  }
  if (!c.appearance.empty()) {
    ctx.paragraph(c.appearance, "story", 14.5f, theme.color(key::ink_dim));
    ctx.y += 10.0f * s;
  }
  for (const std::string& mark : c.marks) {
    // Each mark becomes its own paragraph, with "Marked:" emphasised through the paragraph markup
    // and a closing full stop.
    ctx.paragraph("*Marked:* " + mark + ".", "story", 14.5f, theme.color(key::gold_dim));
  }
}

// A place is drawn as a name line with its status pill at the right, an optional note inset 14
// pixels, and a status-coloured bar down the left. The bar is drawn last, once the entry's height
// is known.
void draw_place(SheetCtx& ctx, const JournalEntry& place) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  const PlaceStyle style = place_style(place.status);
  TTF_Font* font = ui::Fonts::get().font("story_bold", 15.5f);
  const float lh = ui::line_height(font);
  const float top = ctx.y;
  if (ctx.visible(top, top + lh)) {
    const float pill_w = pill_width(style.label);
    const float pill_x = ctx.x + ctx.width - pill_w;
    ctx.painter.pill(style.label, pill_x, top + lh / 2.0f - 9.0f * s, theme.color(style.label_colour),
                     theme.color(key::track));
    // The name runs from its 14-pixel inset to 10 pixels short of the pill.
    const float room = pill_x - 10.0f * s - (ctx.x + 14.0f * s);
    ui::draw_text(font, fit_text(font, place.name, room), ctx.x + 14.0f * s, top,
                  theme.color(place.status == "here" ? key::gold : key::ink), ui::kAlignLeft);
  }
  ctx.y += lh + s;
  if (!place.note.empty()) {
    SheetCtx column = ctx;
    column.x += 14.0f * s;
    column.width -= 14.0f * s;
    column.paragraph(place.note, "story", 14.5f, theme.color(key::ink_dim));
    ctx.y = column.y;
  }
  // The bar is drawn whenever any part of the entry is in view, even if the name line has scrolled
  // away.
  if (ctx.visible(top, ctx.y)) {
    ctx.painter.fill_rect(SDL_FRect{ctx.x, top + 3.0f * s, 3.0f * s, ctx.y - top - 3.0f * s},
                          theme.color(style.bar_colour, 0.8f));
  }
  // This space goes straight onto the cursor rather than through gap(), so it is not recorded as a
  // trailing gap and a following heading does not take it back.
  ctx.y += 14.0f * s;
}

// The attitude is right-aligned, a coloured dot sits 10 pixels left of it, and the name is fitted
// into what remains left of the dot.
void draw_person(SheetCtx& ctx, const Companion& person) {
  const Theme& theme = Theme::get();
  const float s = theme.scale;
  TTF_Font* name = ui::Fonts::get().font("story_bold", 15.5f);
  TTF_Font* italic = ui::Fonts::get().font("story_italic", 14.5f);
  const float lh = ui::line_height(name);
  if (ctx.visible(ctx.y, ctx.y + lh)) {
    // The attitude may take half the line; the name has the rest.
    const std::string attitude = fit_text(italic, person.attitude, ctx.width / 2.0f);
    const float baseline = ctx.y + ui::ascent(name);
    const float aw = ui::draw_text(italic, attitude, ctx.x + ctx.width, baseline - ui::ascent(italic),
                                   theme.color(key::ink_dim), ui::kAlignRight);
    const float dot_x = ctx.x + ctx.width - aw - 10.0f * s;
    // The dot sits one scaled pixel below the middle of the name line.
    ctx.painter.fill_circle(dot_x, ctx.y + lh / 2.0f + s, 3.2f * s, theme.color(attitude_colour(person.attitude)));
    ui::draw_text(name, fit_text(name, person.name, dot_x - 10.0f * s - ctx.x), ctx.x, ctx.y, theme.color(key::ink),
                  ui::kAlignLeft);
  }
  ctx.y += lh;
  if (!person.role.empty()) ctx.paragraph(person.role, "story", 14.5f, theme.color(key::ink_faint));
  ctx.gap();
}

}  // namespace

// The places heading is always drawn, even with no places; the people heading only when there are
// companions.
void draw_journal_tab(SheetCtx& ctx, const Model& model) {
  draw_who_you_are(ctx, model.character);
  ctx.heading("Places you know");
  for (const JournalEntry& place : model.journal) draw_place(ctx, place);
  if (model.companions.empty()) return;
  ctx.heading("People");
  for (const Companion& person : model.companions) draw_person(ctx, person);
}

// "heard" and an unknown status share a label, but only an unknown status also gets the faint
// label colour.
PlaceStyle place_style(std::string_view status) {
  // Exact names: a status the server spells otherwise is a place only heard of.
  if (status == "here") return {"YOU ARE HERE", key::gold, key::gold};
  if (status == "visited") return {"VISITED", key::weld, key::weld};
  if (status == "danger") return {"DANGER", key::madder_text, key::madder};
  if (status == "heard") return {"HEARD OF", key::ink_dim, key::ink_faint};
  return {"HEARD OF", key::ink_faint, key::ink_faint};
}

ui::ColorKey attitude_colour(std::string_view attitude) {
  // Matching ignores case and looks for substrings, so "Deeply Distrustful" matches "distrust".
  const std::string a = to_lower(attitude);
  auto any_of = [&a](std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&a](std::string_view w) { return a.find(w) != std::string::npos; });
  };
  // The cold words are tested first: "distrustful" is not trusting.
  if (any_of({"hostile", "wary", "cold", "angry", "afraid", "distrust"})) return key::madder;
  // Because the cold words are checked first, "grateful but wary" gives madder.
  if (any_of({"warm", "friend", "trust", "fond", "grateful", "loyal"})) return key::weld;
  // An attitude with no listed word, including an empty one, gets the neutral gold_dim.
  return key::gold_dim;
}

}  // namespace vaun::client

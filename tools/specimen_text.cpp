// Fonts, figures, rich text and tooltips.
#include "tools/specimen.h"
#include "ui/fonts.h"
#include "ui/glossary.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <string>

namespace vaun::tools {

namespace {

// Left margin in unscaled units; every use multiplies it by the specimen's scale.
constexpr float kLeft = 60.0f;

// One line of the font specimen: the theme font key and point size handed to Fonts::get().font,
// and the words drawn in that font.
struct FontSample {
  const char* key;
  float points;
  const char* text;
};

// Kerning pairs (AV, To, Wa, Ty), ligatures (ff, fi, fl, ffi) and figures.
constexpr FontSample kFontSamples[] = {
    {"story", 20.0f, "story 20: Wayfarers \xE2\x80\x9CToVa\xE2\x80\x9D affix office flute 0123456789"},
    {"story_italic", 20.0f, "story_italic 20: the fjord wolf, \xE2\x80\x98Ty\xE2\x80\x99 effaced"},
    {"story_bold", 20.0f, "story_bold 20: AVAST, Ward of the Fifth Keep"},
    {"display", 30.0f, "display 30: The Vaun, Book of Days"},
    {"display_italic", 30.0f, "display_italic 30: Of Thread and Flame"},
    {"numbers", 15.5f, "numbers 15.5: 0123456789 +12 \xE2\x88\x92" "3 17/20"},
    {"numbers_big", 30.0f, "numbers_big 30: 18 \xC2\xB7 20 \xC2\xB7 3"},
    {"smallcaps", 19.0f, "smallcaps 19: Chronicle of the Ford"},
    {"ui", 14.0f, "ui 14: Connect \xC2\xB7 Sign in \xC2\xB7 Waking the world..."},
};

// The first width at which the last line keeps two words only because the
// lone-word rule took one down from the line before.
float lone_word_width(const std::vector<ui::Paragraph>& paras, const ui::TextStyle& style, float s) {
  // Tries widths one scaled unit apart, from 260 up to just under 520 times s; at s = 1 that is at
  // most 260 layouts.
  for (float w = 260.0f * s; w < 520.0f * s; w += s) {
    const ui::TextLayout layout = ui::layout_text(paras, style, w);
    // A single line has no line before the last to compare against.
    if (layout.lines.size() < 2) continue;
    const auto& last = layout.lines.back().pieces;
    const auto& before = layout.lines[layout.lines.size() - 2].pieces;
    if (last.size() != 2 || before.empty()) continue;
    // The gap between the last line's two pieces is taken as the width of one space.
    const float space = last[1].x - (last[0].x + last[0].width);
    // If the line before could still have held the last line's first word (its end + space + word
    // <= w), that word came down only to keep the last word company. Example: the line before ends
    // at 300, space 5, word 40, w 350: 345 <= 350, so 350 is returned.
    if (before.back().x + before.back().width + space + last[0].width <= w) return w;
  }
  // Fallback width when no width in the range shows the effect.
  return 360.0f * s;
}

}  // namespace

void draw_fonts(SpecimenCtx& ctx, float top) {
  // section_heading gives an unscaled y, so it is scaled here and the samples stack downward from
  // it.
  float y = section_heading(ctx, "THEME FONTS", top) * ctx.s;
  for (const FontSample& sample : kFontSamples) {
    TTF_Font* font = ui::Fonts::get().font(sample.key, sample.points);
    ui::draw_text(font, sample.text, kLeft * ctx.s, y, color(ui::key::ink), ui::kAlignLeft);
    // Each sample moves down by its own font's line height plus a 4-unit gap, so mixed sizes never
    // overlap.
    y += ui::line_height(font) + 4.0f * ctx.s;
  }
  const float caps_y = y + 6.0f * ctx.s;
  float x = kLeft * ctx.s;
  // draw_caps's return value is added to x as that label's advance, so each label starts 30 scaled
  // units after the one before.
  x += ui::draw_caps("ABILITIES AND SKILLS", x, caps_y, 11.0f, color(ui::key::ink_dim), ui::kAlignLeft) + 30 * ctx.s;
  x += ui::draw_caps("SAVING THROWS", x, caps_y, 13.0f, color(ui::key::gold), ui::kAlignLeft) + 30 * ctx.s;
  ui::draw_tracked(ui::Fonts::get().font("display", 19.0f), "T R A C K E D  display", x, caps_y,
                   color(ui::key::ink_soft), 3.0f * ctx.s, ui::kAlignLeft);
}

void draw_numbers(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  // y0 stays unscaled because it is reused below, both for every column's top and for the rule's
  // start.
  const float y0 = section_heading(ctx, "FIGURE COLUMNS", top);
  const int values[] = {12, -3, 0, 5, -11, 17, -20, 1};
  struct Column {
    const char* key;
    float points;
    float right;
  };
  // Right edges in unscaled units; the same values are drawn in three fonts so their figures can
  // be compared.
  const Column columns[] = {{"numbers", 15.5f, 140.0f}, {"display", 20.0f, 260.0f}, {"story", 20.0f, 380.0f}};
  for (const Column& col : columns) {
    TTF_Font* font = ui::Fonts::get().font(col.key, col.points);
    float y = y0 * s;
    ui::draw_caps(col.key, col.right * s, y, 11.0f, color(ui::key::ink_dim), ui::kAlignRight);
    y += 20.0f * s;
    for (int v : values) {
      // Each value is right-aligned on col.right, so units line up against the rule drawn at that
      // edge.
      ui::draw_figures_right(font, ui::signed_number(v), col.right * s, y, color(ui::key::ink));
      y += ui::line_height(font);
    }
    // A rule one scaled unit wide at the column's right edge, from the heading down to below the
    // last value; y is already scaled, so its height is y - y0 * s.
    ctx.painter.fill_rect(SDL_FRect{col.right * s, y0 * s, s, y - y0 * s}, color(ui::key::edge));
  }
}

void draw_rich_text(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  const float y = section_heading(ctx, "RICH TEXT", top);
  const char* story =
      "The ford lay silent under a bruised sky. \"Keep to the stones,\" said the ferryman -- "
      "and he did *not* look back... The water had a voice of its own, and it was **not** a kind one; "
      "it spoke of the *Vaun*, of thread and of the loom's long patience.\n"
      "Across the river the lamps of Harrowgate burned low. You're late, they seemed to say, "
      "but not too late.";
  // The prose goes through smart_punctuation first, then parse_markup turns it into the paragraphs
  // that layout_text takes.
  const auto paras = ui::parse_markup(ui::smart_punctuation(story));
  ui::TextStyle style;
  style.size = ui::Theme::get().size(ui::key::story_size);
  style.line = ui::Theme::get().size(ui::key::story_line);
  style.para_gap = ui::Theme::get().size(ui::key::story_para_gap);
  style.indent = 24.0f;
  TTF_Font* cap_font = ui::Fonts::get().font("display", ui::Theme::get().size(ui::key::dropcap_size));
  const float cap_w = ui::measure(cap_font, "T");
  // The first two lines are set in by the cap's width plus 8 scaled units, leaving the drop cap
  // room.
  style.hang_lines = 2;
  style.hang_indent = cap_w + 8.0f * s;
  // The drop cap's stem stands on the second line's baseline.
  const ui::TextLayout layout = ui::layout_text(paras, style, 560.0f * s);
  // The body font, whose metrics place the baseline below.
  TTF_Font* body = ui::run_font(style, 0);
  // Top, plus one line height, plus half the spare leading (layout line height minus the font's
  // own), plus the body ascent. Drawing the cap at that baseline minus its own ascent puts both on
  // one baseline.
  const float baseline = y * s + layout.line_height + (layout.line_height - ui::line_height(body)) / 2.0f +
                         ui::ascent(body);
  ui::draw_text(cap_font, "T", kLeft * s, baseline - ui::ascent(cap_font), color(ui::key::thread), ui::kAlignLeft);
  ui::draw_layout(layout, style, kLeft * s, y * s, color(ui::key::ink));

  // The same prose kept from ending on a lone word, and a half-revealed line.
  ui::TextStyle plain;
  plain.size = 17.0f;
  plain.line = 1.5f;
  const auto lone = ui::parse_markup(ui::smart_punctuation(
      "She counted the coins twice, set three aside for the ferryman, and kept the rest close."));
  // The wrap width comes from the search, so this layout is one where the lone-word rule actually
  // moved a word.
  const float lone_w = lone_word_width(lone, plain, s);
  const ui::TextLayout lone_layout = ui::layout_text(lone, plain, lone_w);
  const float lx = 700.0f * s;
  // A thin rule at lone_w marks the width the paragraph was wrapped to.
  ctx.painter.fill_rect(SDL_FRect{lx + lone_w, y * s, s, lone_layout.height}, color(ui::key::edge));
  ui::draw_layout(lone_layout, plain, lx, y * s, color(ui::key::ink_soft));
  // The reveal example starts 24 scaled units below the lone-word paragraph.
  const float ry = y * s + lone_layout.height + 24.0f * s;
  const auto reveal = ui::parse_markup("Revealing word by word, the last piece rising into place.");
  const ui::TextLayout reveal_layout = ui::layout_text(reveal, plain, 420.0f * s);
  ui::draw_layout(reveal_layout, plain, lx, ry, color(ui::key::ink), 6.5f, -1e9f, 1e9f, 0.0f);
}

void draw_tooltips(SpecimenCtx& ctx, float top) {
  const float s = ctx.s;
  const float y = section_heading(ctx, "TOOLTIPS", top);
  TTF_Font* font = ui::Fonts::get().font("story", 20.0f);
  const float x = kLeft * s;
  // draw_text returns the width drawn. The sentence goes out in three runs so the term's x and
  // width are known for its underline and hover rectangle.
  const float wx = x + ui::draw_text(font, "Your armour gives you ", x, y * s, color(ui::key::ink), ui::kAlignLeft);
  const float ww = ui::draw_text(font, "armor class", wx, y * s, color(ui::key::ink), ui::kAlignLeft);
  ui::draw_text(font, " 16.", wx + ww, y * s, color(ui::key::ink), ui::kAlignLeft);
  const float lh = ui::line_height(font);
  // lh / 2 + lh / 2 is one line height, so the dots sit one scaled unit below the line's bottom.
  ctx.painter.dotted_underline(wx, wx + ww, y * s + lh / 2.0f + lh / 2.0f + s);

  ui::Glossary& g = ui::Glossary::get();
  const SDL_FRect word{wx, y * s, ww, lh};
  // The frame starts at a point a few scaled units inside the word's rectangle, so the hover and
  // click below land on it.
  g.begin_frame(wx + 4 * s, y * s + 4 * s, 0.0f);
  g.hover(word, "**Armor class** How hard you are to hit. An attack roll must reach it to land; "
                "armour, a shield and your Dexterity raise it.");
  g.click();
  g.draw(ctx.painter, ctx.page);
  // Clearing the pinned words lets the panel example below start with no tooltip pinned.
  g.pinned_text.clear();

  // Beside a right-hand panel the box sits left of it and points right.
  const SDL_FRect panel{820 * s, (y - 10) * s, 320 * s, 230 * s};
  ctx.painter.fill_rect(panel, color(ui::key::panel));
  ctx.painter.fill_rect(SDL_FRect{panel.x, panel.y, s, panel.h}, color(ui::key::edge));
  const float px = panel.x + 24 * s;
  const float py = panel.y + 170 * s;
  const float pw = ui::draw_text(font, "Inspiration", px, py, color(ui::key::ink), ui::kAlignLeft);
  ctx.painter.dotted_underline(px, px + pw, py + lh + s);
  // side_left and side_content_right are set only for this example and go back to -1 at the end,
  // so later glossary drawing does not inherit them.
  g.side_left = panel.x;
  g.side_content_right = 480 * s;
  g.begin_frame(px + 2 * s, py + 2 * s, 0.0f);
  g.hover(SDL_FRect{px, py, pw, lh}, "**Inspiration** A spark the narrator grants for playing your "
                                     "character true. Spend it to roll a test again.");
  g.click();
  g.draw(ctx.painter, ctx.page);
  g.pinned_text.clear();
  // Restore the values that turn off side placement.
  g.side_left = -1.0f;
  g.side_content_right = -1.0f;
}

}  // namespace vaun::tools

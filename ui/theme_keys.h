#pragma once

// Every theme key the interface reads, with its type and the value it falls back to
// when theme.json lacks it. A key is named here once; call sites use these names, so a
// fallback cannot drift between two places that read the same key.
//
// Colours have no fallback of their own: a missing colour draws opaque magenta, so the
// gap shows on screen. A missing size takes the fallback below and is logged once.
// Fonts are asked for by their key's name (Fonts::font); a font key the theme lacks
// takes the `ui` font's file.

#include <string_view>

namespace vaun::ui {

struct ColorKey {
  std::string_view name;
};

struct SizeKey {
  std::string_view name;
  float fallback;
};

namespace key {

// Colours.
inline constexpr ColorKey bg{"bg"};
inline constexpr ColorKey panel{"panel"};
inline constexpr ColorKey card{"card"};
inline constexpr ColorKey card_hover{"card_hover"};
inline constexpr ColorKey card_edge{"card_edge"};
inline constexpr ColorKey edge{"edge"};
inline constexpr ColorKey gold{"gold"};
inline constexpr ColorKey gold_dim{"gold_dim"};
inline constexpr ColorKey gold_bg{"gold_bg"};
inline constexpr ColorKey ink{"ink"};
inline constexpr ColorKey ink_soft{"ink_soft"};
inline constexpr ColorKey ink_dim{"ink_dim"};
inline constexpr ColorKey ink_faint{"ink_faint"};
inline constexpr ColorKey madder{"madder"};
inline constexpr ColorKey madder_text{"madder_text"};
inline constexpr ColorKey thread{"thread"};
inline constexpr ColorKey tile{"tile"};
inline constexpr ColorKey tooltip_bg{"tooltip_bg"};
inline constexpr ColorKey track{"track"};
inline constexpr ColorKey weld{"weld"};
inline constexpr ColorKey woad{"woad"};
inline constexpr ColorKey sun{"sun"};
inline constexpr ColorKey moon{"moon"};
inline constexpr ColorKey temp{"temp"};
inline constexpr ColorKey input_bg{"input_bg"};
inline constexpr ColorKey input_edge{"input_edge"};
inline constexpr ColorKey shadow{"shadow"};
inline constexpr ColorKey vignette{"vignette"};
inline constexpr ColorKey roll_ink{"roll_ink"};
inline constexpr ColorKey silver{"silver"};
inline constexpr ColorKey copper{"copper"};

// Sizes, in logical pixels at scale 1 unless the comment says otherwise.
// Where two places read one key with different fallbacks, each reading has a name.

// The play screen's layout.
inline constexpr SizeKey sheet_width{"sheet_width", 430.0f};
inline constexpr SizeKey narrow_below{"narrow_below", 1080.0f};  // window width of the narrow layout
inline constexpr SizeKey header_height{"header_height", 86.0f};
inline constexpr SizeKey gutter{"gutter", 40.0f};
inline constexpr SizeKey story_max_width{"story_max_width", 640.0f};
inline constexpr SizeKey input_bottom{"input_bottom", 26.0f};
inline constexpr SizeKey story_input_gap{"story_input_gap", 12.0f};  // between the story and the input box

// The story and its entries. The story view's edge fade and the single-entry and
// chronicle fades read the same key with different fallbacks.
inline constexpr SizeKey story_top_pad{"story_top_pad", 28.0f};
inline constexpr SizeKey story_edge_fade{"story_edge_fade", 64.0f};
inline constexpr SizeKey entry_edge_fade{"story_edge_fade", 40.0f};
inline constexpr SizeKey entry_gap{"entry_gap", 26.0f};
inline constexpr SizeKey reveal_wps{"reveal_wps", 38.0f};  // words per second
inline constexpr SizeKey story_size{"story_size", 20.0f};  // points
inline constexpr SizeKey story_line{"story_line", 1.58f};  // times the font size
inline constexpr SizeKey story_para_gap{"story_para_gap", 0.62f};  // times the line height
inline constexpr SizeKey story_indent{"story_indent", 0.0f};
inline constexpr SizeKey player_size{"player_size", 18.5f};  // points
inline constexpr SizeKey player_inset{"player_inset", 22.0f};
inline constexpr SizeKey system_size{"system_size", 15.0f};  // points
inline constexpr SizeKey reward_size{"reward_size", 16.0f};  // points
inline constexpr SizeKey pill_height{"pill_height", 32.0f};  // the rounded notes over the page

// Chronicle and roll cards.
inline constexpr SizeKey chronicle_size{"chronicle_size", 19.0f};  // points
inline constexpr SizeKey chronicle_pad{"chronicle_pad", 30.0f};
inline constexpr SizeKey chronicle_head{"chronicle_head", 58.0f};
inline constexpr SizeKey chronicle_title_size{"chronicle_title_size", 19.0f};  // points
inline constexpr SizeKey dropcap_size{"dropcap_size", 62.0f};  // points
inline constexpr SizeKey card_weave_strength{"card_weave_strength", 0.6f};  // ratio
inline constexpr SizeKey roll_height{"roll_height", 40.0f};

// The input box.
inline constexpr SizeKey input_size{"input_size", 19.0f};  // points
inline constexpr SizeKey input_pad{"input_pad", 16.0f};
inline constexpr SizeKey input_radius{"input_radius", 10.0f};
inline constexpr SizeKey input_mark_room{"input_mark_room", 22.0f};  // the thread mark before the words

// The header and the sheet's status rows.
inline constexpr SizeKey place_size{"place_size", 30.0f};  // points
inline constexpr SizeKey arc_radius{"arc_radius", 34.0f};
inline constexpr SizeKey level_button_height{"level_button_height", 28.0f};

// Text. Caps text and the header's gap after the region read the same tracking key
// with different fallbacks.
inline constexpr SizeKey caps_min{"caps_min", 11.0f};  // points
inline constexpr SizeKey caps_tracking{"caps_tracking", 0.12f};  // times the font size
inline constexpr SizeKey header_caps_tracking{"caps_tracking", 0.1f};

// Tooltips.
inline constexpr SizeKey tooltip_pad{"tooltip_pad", 14.0f};
inline constexpr SizeKey tooltip_margin{"tooltip_margin", 12.0f};  // kept from the window's edges
inline constexpr SizeKey tooltip_width{"tooltip_width", 300.0f};  // the widest wrap

// The page.
inline constexpr SizeKey weave_strength{"weave_strength", 0.22f};  // ratio

// The gate and its ready-made characters.
inline constexpr SizeKey button_height{"button_height", 46.0f};
inline constexpr SizeKey pregen_pad{"pregen_pad", 26.0f};

// Sheet drawer.
inline constexpr SizeKey sheet_pad{"sheet_pad", 30.0f};
inline constexpr SizeKey sheet_name_size{"sheet_name_size", 30.0f};

}  // namespace key
}  // namespace vaun::ui

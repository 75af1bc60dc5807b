#pragma once

// Every theme key the interface reads, with its type and the value it falls back to
// when theme.json lacks it. A key is named here once; call sites use these names, so a
// fallback cannot drift between two places that read the same key.
//
// Colours have no fallback of their own: a missing colour draws opaque magenta, so the
// gap shows on screen. A missing size takes the fallback below and is logged once.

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

// Sizes, in logical pixels at scale 1 unless the name says otherwise.
// The story view's edge fade and the single-entry fades read the same key with
// different fallbacks, so the two readings carry two names.
inline constexpr SizeKey story_edge_fade{"story_edge_fade", 64.0f};
inline constexpr SizeKey entry_edge_fade{"story_edge_fade", 40.0f};

// Sheet drawer.
inline constexpr SizeKey sheet_pad{"sheet_pad", 30.0f};
inline constexpr SizeKey sheet_name_size{"sheet_name_size", 30.0f};
// Caps labels: the sheet measures them before drawing, to keep them inside it.
inline constexpr SizeKey caps_min{"caps_min", 11.0f};
inline constexpr SizeKey caps_tracking{"caps_tracking", 0.12f};

}  // namespace key
}  // namespace vaun::ui

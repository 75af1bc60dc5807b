// Text layout and drawing, the per-frame cost of prose on screen. Drawn with the
// software renderer into a surface, so the numbers include rasterising.
#include "ui/fonts.h"
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace ui = vaun::ui;

constexpr int kScreenW = 1600;
constexpr int kScreenH = 1000;

// A screen-sized software target with the shipped theme and fonts, made once.
struct Screen {
  Screen() {
    ui::Theme::get().load(std::filesystem::path(VAUN_SOURCE_DIR) / "data" / "ui" / "theme.json");
    surface = SDL_CreateSurface(kScreenW, kScreenH, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ok = renderer && ui::Fonts::get().init(renderer);
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool ok = false;
};

Screen& screen() {
  static Screen s;
  return s;
}

// Narration in the house style (quotes, dashes, italic and bold), `words` words
// long, in paragraphs of about eighty.
std::string narration(int words) {
  static const char* const kText =
      "The ford lay silent under a bruised sky, and the ferryman's lamp swung low. \"Keep to the "
      "stones,\" he said -- and did *not* look back. Across the water the **Vaun** wove on, patient "
      "as frost on the reeds... You counted the coins twice, set three aside, and kept the rest close. ";
  std::string text;
  std::string_view source = kText;
  size_t at = 0;
  for (int n = 1; n <= words; ++n) {
    const size_t space = source.find(' ', at);
    text.append(source.substr(at, space - at));
    text += n % 80 == 0 ? '\n' : ' ';
    at = space + 1 < source.size() ? space + 1 : 0;
  }
  return text;
}

// Narration's style, as the story view reads it from the theme.
ui::TextStyle story_style() {
  const ui::Theme& theme = ui::Theme::get();
  return ui::TextStyle{.size = theme.size(ui::key::story_size),
                       .line = theme.size(ui::key::story_line),
                       .para_gap = theme.size(ui::key::story_para_gap)};
}

// A new narration entry is laid out once, then cached by its owner.
void BM_LayoutText500Words(benchmark::State& state) {
  if (!screen().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  const auto paragraphs = ui::parse_markup(ui::smart_punctuation(narration(500)));
  const ui::TextStyle style = story_style();
  for (auto _ : state) benchmark::DoNotOptimize(ui::layout_text(paragraphs, style, 640.0f));
}
BENCHMARK(BM_LayoutText500Words)->Unit(benchmark::kMicrosecond);

// Every frame redraws the visible story; once warm it must create no text objects.
void BM_DrawScreenfulOfText(benchmark::State& state) {
  if (!screen().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  const ui::TextStyle style = story_style();
  const auto layout = ui::layout_text(ui::parse_markup(ui::smart_punctuation(narration(900))), style, 640.0f);
  const SDL_FColor ink = ui::Theme::get().color(ui::key::ink);
  auto frame = [&] {
    SDL_SetRenderDrawColor(screen().renderer, 23, 19, 15, 255);
    SDL_RenderClear(screen().renderer);
    ui::draw_layout(layout, style, 480.0f, 0.0f, ink, -1.0f, 0.0f, kScreenH, 64.0f);
    SDL_FlushRenderer(screen().renderer);
  };
  frame();
  const auto warm = ui::Fonts::get().texts_created;
  for (auto _ : state) frame();
  state.counters["new_texts"] = static_cast<double>(ui::Fonts::get().texts_created - warm);
  state.counters["lines"] = static_cast<double>(layout.lines.size());
  if (ui::Fonts::get().texts_created != warm) state.SkipWithError("a steady frame created text objects");
}
BENCHMARK(BM_DrawScreenfulOfText)->Unit(benchmark::kMillisecond);

}  // namespace

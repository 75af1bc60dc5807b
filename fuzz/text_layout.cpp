// Rich text: markup parsed, punctuated and laid out with the theme's real fonts
// at a width from the input, as the story view lays out an entry. No window:
// laying out needs only the font library.
#include "ui/rich_text.h"
#include "ui/theme.h"

#include <SDL3_ttf/SDL_ttf.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace vaun;
  if (!TTF_Init() || !ui::Theme::get().load(ui::data_root() / "data" / "ui" / "theme.json")) {
    std::fprintf(stderr, "fuzz: no font library or theme\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vaun;
  FuzzedDataProvider in(data, size);
  const float width = in.ConsumeFloatingPointInRange(-10.0f, 4000.0f);
  const bool punctuate = in.ConsumeBool();
  const std::string text = in.ConsumeRemainingBytesAsString();
  const std::vector<ui::Paragraph> paragraphs = ui::parse_markup(punctuate ? ui::smart_punctuation(text) : text);
  (void)ui::upper_ascii(text);
  ui::TextStyle style;
  style.indent = 24.0f;
  style.hang_lines = 2;
  style.hang_indent = 40.0f;
  const ui::TextLayout layout = ui::layout_text(paragraphs, style, width);
  for (const ui::LayoutLine& line : layout.lines) {
    for (const ui::LayoutPiece& piece : line.pieces) {
      if (!(piece.width >= 0.0f)) __builtin_trap();
    }
  }
  return 0;
}

// The theme file: loaded as F5 or a live reload would, then read as the
// drawing code reads it.
#include "fuzz_files.h"

#include "ui/theme.h"
#include "ui/theme_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vaun;
  const std::filesystem::path file = fuzz::scratch_folder() / "ui" / "theme.json";
  fuzz::write_input(file, data, size);
  ui::Theme& theme = ui::Theme::get();
  if (!theme.load(file)) return 0;
  for (const char* key : {"bg", "ink", "accent", "story", "caps_min", "story_size", ""}) {
    (void)theme.color(key);
    (void)theme.size(key, 1.0f);
    (void)theme.font_file(key);
  }
  (void)theme.color(ui::ColorKey{});
  (void)theme.size(ui::SizeKey{});
  return 0;
}

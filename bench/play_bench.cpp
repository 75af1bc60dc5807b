// The play screen's frame with stories of growing length, and with the sheet
// drawer on each of its tabs. Once the story is laid out, a frame draws only the
// entries in view, so its cost must not grow with the story. Drawn with the
// software renderer into a surface, so the numbers include rasterising.
#include "play/play_screen.h"
#include "play/story_text.h"
#include "ui/fonts.h"
#include "ui/painter.h"
#include "ui/theme.h"

#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>

#include "page_target.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

using vaun::bench::page_target;

namespace ui = vaun::ui;
using vaun::client::Character;
using vaun::client::kLongAgo;
using vaun::client::Model;
using vaun::client::PlayScreen;
using vaun::client::StoryEntry;

constexpr int kScreenW = vaun::bench::kPageW;
constexpr int kScreenH = vaun::bench::kPageH;
constexpr float kStep = 1.0f / 60.0f;



StoryEntry make(const char* kind, std::string text, std::string label = {}, std::string outcome = {}) {
  StoryEntry e;
  e.kind = kind;
  e.text = std::move(text);
  e.label = std::move(label);
  e.outcome = std::move(outcome);
  e.appeared = kLongAgo;
  return e;
}

// A played session of `n` entries in the usual mix of kinds, all read long ago.
Model session(int n) {
  const std::string narration =
      "The ford lay silent under a bruised sky, and the ferryman's lamp swung low. \"Keep to the stones,\" he "
      "said -- and did *not* look back. Across the water the **Vaun** wove on, patient as frost on the reeds... "
      "You counted the coins twice, set three aside, and kept the rest close.";
  Model model;
  for (int i = 0; i < n; ++i) {
    switch (i % 8) {
      case 1: model.story.push_back(make("player", "I step onto the first stone and test it with my weight.")); break;
      case 2: model.story.push_back(make("roll", "1d20+3: [14] = 17", "Athletics", "success")); break;
      case 5: model.story.push_back(make("reward", "You found a bone whistle.")); break;
      case 6: model.story.push_back(make("system", "The day turns toward evening.")); break;
      case 7:
        model.story.push_back(make("chronicle", "\"The river remembers,\" the old songs say, and tonight it does.",
                                   "Chapter " + std::to_string(i / 8 + 1)));
        break;
      default: model.story.push_back(make("narration", narration)); break;
    }
  }
  model.story_version = 1;
  model.place_name = "Marrow Ford";
  model.region = "The Reedlands";
  model.minute = 1000;
  return model;
}

// A seventh-level wizard with the lists a sheet shows: attacks and features,
// slots and a dozen spells, a pack, places and people.
Character wizard() {
  Character c;
  c.name = "Wren Ashby";
  c.species = "Elf";
  c.class_ = "Wizard";
  c.background = "Sage";
  c.level = 7;
  c.xp = 26000;
  c.abilities = {8, 14, 14, 18, 12, 10};
  c.saves = {vaun::client::Ability::Int, vaun::client::Ability::Wis};
  c.skills = {"Arcana", "History", "Investigation", "Perception"};
  c.expertise = {"Arcana"};
  c.hp = 38;
  c.hp_max = 44;
  c.conditions = {"Poisoned"};
  c.condition_notes = {{"Poisoned", "spider bite", "", 1030}};
  c.attacks = {{"Dagger", vaun::client::Ability::Dex, true, "1d4", "piercing", "Finesse, Light, Thrown, range 20/60."}};
  c.features = {{"Arcane Recovery", "Recover spell slots after a short rest.", 1, 1, "Long Rest"},
                {"Sculpt Spells", "Leave chosen creatures unharmed inside your evocations.", 0, 0, ""}};
  c.spell_slots = {{1, {2, 4, ""}}, {2, {1, 3, ""}}, {3, {3, 3, ""}}, {4, {0, 1, ""}}};
  for (int i = 0; i < 12; ++i) {
    c.spells.push_back({"Spell " + std::to_string(i), i % 5, "A few words on what the spell does, wrapped over a line or two of the sheet.",
                        i % 3 != 0, "Action · 60 ft · Instant"});
  }
  for (int i = 0; i < 20; ++i) c.inventory.push_back({"Item " + std::to_string(i), i % 4, i % 5 == 0 ? "A note." : ""});
  c.languages = {"Common", "Elvish"};
  c.training = {"Weapons: Simple", "Tools: Calligrapher's Supplies"};
  c.belief = "Every door is a question.";
  return c;
}

// One whole frame of the play screen, drawn and flushed; the clock moves on.
void draw_frame(PlayScreen& screen, const Model& model, float& now) {
  SDL_SetRenderDrawColor(page_target().renderer, 23, 19, 15, 255);
  SDL_RenderClear(page_target().renderer);
  screen.draw(*page_target().painter, model, SDL_FRect{0, 0, kScreenW, kScreenH}, now, kStep);
  SDL_FlushRenderer(page_target().renderer);
  now += kStep;
}

// Lays the screen out, scrolls it to the end and lets it settle, then times
// frames that change nothing; such a frame must create no text objects.
void time_steady_frames(benchmark::State& state, PlayScreen& screen, const Model& model) {
  float now = 100.0f;
  for (int i = 0; i < 90; ++i) draw_frame(screen, model, now);
  const auto warm = ui::Fonts::get().texts_created;
  for (auto _ : state) draw_frame(screen, model, now);
  if (ui::Fonts::get().texts_created != warm) state.SkipWithError("a steady frame created text objects");
}

// One frame of the play screen at the end of a story already laid out.
void BM_PlayFrame(benchmark::State& state) {
  if (!page_target().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  const Model model = session(static_cast<int>(state.range(0)));
  PlayScreen screen;
  time_steady_frames(state, screen, model);
}
BENCHMARK(BM_PlayFrame)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// One frame with the sheet drawer on a tab (0 Character, 1 Gear, 2 Spells,
// 3 Journal) beside a story of `n` entries: the drawer's cost must not grow with it.
void BM_PlayFrameDrawer(benchmark::State& state) {
  if (!page_target().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  Model model = session(static_cast<int>(state.range(1)));
  model.has_character = true;
  model.character = wizard();
  for (int i = 0; i < 6; ++i) model.journal.push_back({"Place " + std::to_string(i), i == 0 ? "here" : "visited", "A note."});
  model.companions = {{"Odile", "ferrywoman", "wary"}, {"Aldous", "monk", "warm"}};
  PlayScreen screen;
  static const char* const kTabs[] = {"Character", "Gear", "Spells", "Journal"};
  screen.sheet.set_tab(kTabs[state.range(0)]);
  time_steady_frames(state, screen, model);
}
BENCHMARK(BM_PlayFrameDrawer)
    ->ArgsProduct({{0, 1, 2, 3}, {10, 1000}})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// What a change to the story costs: every entry is laid out again.
void BM_PlayRelayout(benchmark::State& state) {
  if (!page_target().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  Model model = session(static_cast<int>(state.range(0)));
  PlayScreen screen;
  const SDL_FRect rect{0, 0, kScreenW, kScreenH};
  float now = 100.0f;
  for (auto _ : state) {
    ++model.story_version;
    screen.draw(*page_target().painter, model, rect, now, kStep);
    SDL_FlushRenderer(page_target().renderer);
    now += kStep;
  }
}
BENCHMARK(BM_PlayRelayout)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A frame with the find box open on a word found all through the story and a
// selection over the page: the marks are found once, so a frame must still cost
// the same whatever the story's length.
void BM_PlayFrameMarked(benchmark::State& state) {
  if (!page_target().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  const Model model = session(static_cast<int>(state.range(0)));
  PlayScreen screen;
  screen.text_tools.find.open = true;
  screen.text_tools.find.query.text = "the";
  const size_t last = model.story.size() - 1;
  screen.story.marks.selection = vaun::client::TextRange{{last - 6, 0, 0}, {last, 3, 2}};
  time_steady_frames(state, screen, model);
}
BENCHMARK(BM_PlayFrameMarked)->Arg(10)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// What Ctrl+F's search and Ctrl+Shift+C's copy cost over a whole story.
void BM_StoryFindAndCopy(benchmark::State& state) {
  if (!page_target().ok) {
    state.SkipWithError("no software renderer or fonts");
    return;
  }
  const Model model = session(static_cast<int>(state.range(0)));
  std::vector<vaun::client::EntryLayout> layouts;
  vaun::client::layout_story(model.story, 640.0f, layouts);
  const vaun::client::StoryText text{model.story, layouts, 640.0f};
  for (auto _ : state) {
    benchmark::DoNotOptimize(vaun::client::find_all(text, "river"));
    benchmark::DoNotOptimize(vaun::client::whole_text(text));
  }
}
BENCHMARK(BM_StoryFindAndCopy)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

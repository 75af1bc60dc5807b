// Server data of the wrong shape or out of range draws without a crash, without
// magenta and without anything leaving its column of the drawer.
#include "sheet/drawer.h"

#include "sheet_page.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace vaun::client {
namespace {

// Appends word n times, so a zero or negative n gives an empty string; for example,
// repeated("Fighter", 3) gives "FighterFighterFighter".
std::string repeated(const std::string& word, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += word;
  return out;
}

// Everything a careless or hostile server could send at once.
Model odd_model() {
  // Every field of a character and of the model is pushed to a size or value the sheet must
  // survive, so the drawer is exercised on text far wider than its column and on numbers at both
  // ends of int.
  Model model;
  // Marked as holding a character, so the character's tabs draw this record; the second test draws
  // a bare Model{} instead.
  model.has_character = true;
  Character& c = model.character;
  c.name = repeated("Aurelianus ", 20);
  c.species = repeated("Half-", 30) + "Elf";
  c.class_ = "Fighter";
  c.subclass = repeated("Battle ", 40);
  c.background = repeated("Wandering ", 30);
  c.alignment = repeated("Chaotic ", 20);
  // Level, experience, the six abilities, hit points and armor sit at INT_MAX or INT_MIN or near
  // them, so any sum the drawer forms from them runs at the edge of int.
  c.level = INT_MAX;
  c.xp = INT_MIN;
  c.abilities = {INT_MAX, -1000000, 0, -7, 1000000, 30};
  c.hp = 2000000000;
  c.hp_max = 2100000000;
  c.hp_temp = INT_MAX;
  c.hit_dice_left = -4;
  c.hit_die = repeated("d", 200);
  c.ac = -2147483647;
  c.speed = INT_MAX;
  c.exhaustion = 999999;
  c.inspiration = true;
  // The list holds a case variant of a rules name, a 300-character invented condition and an empty
  // string.
  c.conditions = {"POISONED", "prone", "Hexed by the " + repeated("very ", 60) + "old witch", ""};
  // Notes whose minute fields hold INT_MAX and INT_MIN, and one with an empty source next to one
  // with an empty timing.
  c.condition_notes = {{"prone", repeated("source ", 50), "", INT_MAX}, {"POISONED", "", "Forever", INT_MIN}};
  c.gp = INT_MAX;
  c.sp = INT_MIN;
  c.cp = -5;
  // Of 500 items, every 50th has a 270-character name and every 7th an INT_MAX count. Items 1 and
  // 2 get the negative counts -2 and -1, and every 10th carries a note.
  for (int i = 0; i < 500; ++i) {
    c.inventory.push_back(InventoryItem{i % 50 == 0 ? repeated("Longsword", 30) : "Torch " + std::to_string(i),
                                        i % 7 == 0 ? INT_MAX : i - 3, i % 10 == 0 ? "soaked" : ""});
  }
  // Of 300 spells, the levels cycle from -2 to 10, every 30th name is 320 characters long and
  // every third carries a 280-character tail.
  for (int i = 0; i < 300; ++i) {
    c.spells.push_back(SpellEntry{i % 30 == 0 ? repeated("Fireball", 40) : "Spell " + std::to_string(i),
                                  (i % 13) - 2, "Words.", i % 2 == 0, i % 3 == 0 ? repeated("ritual ", 40) : ""});
  }
  // Slot levels run from -5 to 294 with counts of level*7 and level*3; level -5, for example, gets
  // -35 and -15. Above them sits a lone INT_MAX level.
  for (int level = -5; level < 295; ++level) c.spell_slots[level] = SlotUse{level * 7, level * 3, ""};
  c.spell_slots[INT_MAX] = SlotUse{INT_MAX, INT_MAX, ""};
  // Counts of 150 and 100, the form the pips test draws as one diamond with a number, and then a
  // negative count.
  c.features.push_back(Feature{repeated("Lay on Hands ", 20), "A pool.", 150, 100, repeated("Long Rest ", 20)});
  c.features.push_back(Feature{"Odd", "", -5, 3, ""});
  c.attacks.push_back(Attack{repeated("Halberd ", 30), Ability::Str, true, "1d10", "slashing",
                             "Heavy, Reach, Two-Handed. Mastery: Cleave."});
  // One label runs far wider than the column, one line starts with its colon, and one has a label
  // with nothing after it.
  c.training = {repeated("Weapons and armor ", 10) + ": " + repeated("all ", 80), ": nothing", "Tools: "};
  c.languages = {repeated("Deep Speech ", 40)};
  c.belief = repeated("Nothing matters. ", 40);
  c.marks = {repeated("a scar ", 30)};
  // Death saves outside 0 to 3 at both ends.
  c.death_successes = 99;
  c.death_failures = -3;
  // Journal entries with an empty one, an upper-case "HERE", and statuses cycling through names
  // the journal knows and names it does not.
  model.journal.push_back(JournalEntry{repeated("Marrow Ford ", 20), "HERE", repeated("note ", 50)});
  model.journal.push_back(JournalEntry{"Greywater", "haunted", ""});
  model.journal.push_back(JournalEntry{"", "", ""});
  const char* statuses[] = {"here", "visited", "danger", "heard", "Visited", "lost"};
  for (int i = 0; i < 100; ++i) model.journal.push_back(JournalEntry{"Place " + std::to_string(i), statuses[i % 6], ""});
  model.companions.push_back(Companion{repeated("Odile ", 30), "", repeated("wary ", 40)});
  model.companions.push_back(Companion{"", repeated("ferrywoman ", 30), "HOSTILE"});
  // Unsigned maxima for the clock and the next experience threshold.
  model.minute = UINT32_MAX;
  model.can_level_up = true;
  model.xp_floor = INT_MIN;
  model.xp_next = UINT32_MAX;
  return model;
}

// Pixels of the drawer's side margins that differ from the panel: what ran out of
// its column. The left edge's shadow and hairlines and the scrollbar's lane are
// the drawer's own.
long spilled(const test::Page& page, const SDL_FRect& rect) {
  // The panel colour is what an untouched margin pixel should still be.
  const SDL_FColor panel = ui::Theme::get().color(ui::key::panel);
  const int pad = 30;
  const int top = static_cast<int>(rect.y);
  const int bottom = static_cast<int>(rect.y + rect.h);
  const int left = static_cast<int>(rect.x);
  const int right = static_cast<int>(rect.x + rect.w);
  // With the test's rect (x 400 to 830), the bands checked are x 419 to 422, x 809 to 812 and x
  // 818 to 830. The gaps between them are the shadow, the hairlines and the scrollbar lane.
  return page.differing(left + 19, top, left + pad - 8, bottom, panel, 3) +
         page.differing(right - pad + 9, top, right - pad / 2 - 3, bottom, panel, 3) +
         page.differing(right - pad / 2 + 3, top, right, bottom, panel, 3);
}

long magenta(const test::Page& page) {
  long n = 0;
  for (int y = 0; y < test::Page::kHeight; ++y) {
    for (int x = 0; x < test::Page::kWidth; ++x) {
      const test::Pixel p = page.at(x, y);
      // Counts pixels that are near pure magenta.
      n += p.r > 240 && p.g < 20 && p.b > 240;
    }
  }
  return n;
}

// Sixteen cases per model: full and compact, four tabs, and the top and the end of the scroll.
void draw_everywhere(const Model& model, const char* what, bool long_lists) {
  const SDL_FRect rect{400.0f, 40.0f, 430.0f, 900.0f};
  for (bool compact : {false, true}) {
    for (const char* tab : {"Character", "Gear", "Spells", "Journal"}) {
      for (bool at_end : {false, true}) {
        SCOPED_TRACE(testing::Message() << what << " " << tab << (compact ? " compact" : " full")
                                        << (at_end ? " at the end" : " at the top"));
        // sheet_page() clears the canvas, so each case starts from black.
        test::Page& page = test::sheet_page();
        SheetDrawer drawer;
        drawer.compact = compact;
        drawer.show_all_skills = true;
        drawer.set_tab(tab);
        // The first draw lays the content out, so scroll.max_offset() is known before it is used.
        // Setting both offset and target keeps the scroll from easing toward the end during the
        // second draw.
        drawer.draw(page.painter(), model, rect, 1.0f, 0.016f);
        if (at_end) drawer.scroll.offset = drawer.scroll.target = drawer.scroll.max_offset();
        // The first frame is wiped, so only the second draw is judged.
        page.clear();
        drawer.draw(page.painter(), model, rect, 1.1f, 0.016f);
        page.read();
        // The drawer spans x 400 to 830 and y 40 to 940; the four checks cover everything outside
        // that rect.
        EXPECT_EQ(page.lit(0, 0, test::Page::kWidth, static_cast<int>(rect.y)).count, 0) << "above the drawer";
        EXPECT_EQ(page.lit(0, 0, static_cast<int>(rect.x), test::Page::kHeight).count, 0) << "left of it";
        EXPECT_EQ(page.lit(static_cast<int>(rect.x + rect.w), 0, test::Page::kWidth, test::Page::kHeight).count, 0);
        EXPECT_EQ(page.lit(0, static_cast<int>(rect.y + rect.h), test::Page::kWidth, test::Page::kHeight).count, 0);
        const long spill = spilled(page, rect);
        EXPECT_EQ(spill, 0) << "out of the drawer's column";
        // The picture is saved only on failure, so the spill can be inspected.
        if (spill > 0) page.save("sheet_spilled.png");
        EXPECT_EQ(magenta(page), 0);
        // Only the long lists are sure to overflow 900 pixels; a default model may fit and leave
        // the offset at 0.
        if (long_lists && at_end) {
          EXPECT_GT(drawer.scroll.offset, 0.0f) << "the lists run past the view";
        }
      }
    }
  }
}

TEST(OddServerData, DrawsInsideTheDrawerOnEveryTab) {
  draw_everywhere(odd_model(), "odd data", true);
  // The page still holds the last case drawn: compact, Journal, at the end.
  test::Page::get().save("sheet_odd_data.png");
}

TEST(OddServerData, NoCharacterDrawsTheRecordsDefaults) { draw_everywhere(Model{}, "no character", false); }

}  // namespace
}  // namespace vaun::client

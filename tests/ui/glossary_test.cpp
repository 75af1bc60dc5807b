#include "ui/glossary.h"

#include "canvas.h"
#include "tests/support/temp_dir.h"
#include "ui/geometry.h"
#include "ui/nodes.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using vaun::test::Canvas;
using vaun::ui::Glossary;
using vaun::ui::TooltipPointer;
namespace ui = vaun::ui;
namespace fs = std::filesystem;

namespace {

const fs::path kFixture = fs::path(VAUN_TEST_DIR) / "fixtures" / "glossary.json";

TEST(GlossaryLoad, FindsLowerCaseTermsWhateverTheCaseAskedFor) {
  Glossary g;
  g.load(kFixture);
  EXPECT_EQ(g.lookup("terms", "Armor Class"), "**Armor class** How hard you are to hit.");
  EXPECT_EQ(g.lookup("terms", "armor class"), g.lookup("terms", "ARMOR CLASS"));
  EXPECT_EQ(g.lookup("terms", "initiative"), "");  // stored with a capital: unreachable
  EXPECT_EQ(g.lookup("terms", "Initiative"), "");
  EXPECT_EQ(g.lookup("terms", "speed"), "");       // not a string: skipped
  EXPECT_EQ(g.lookup("conditions", "Prone"), "**Prone** Lying on the ground.");
  EXPECT_EQ(g.lookup("notes", "anything"), "");
  EXPECT_EQ(g.terms.count("notes"), 0u);
  EXPECT_EQ(g.lookup("no such category", "prone"), "");
}

TEST(GlossaryLoad, AMissingOrBrokenFileKeepsWhatIsThere) {
  const vaun::test::TempDir dir;
  std::FILE* f = std::fopen((dir / "glossary.json").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("{\"terms\": {\"x\": ", f);
  std::fclose(f);
  Glossary g;
  g.load(kFixture);
  g.load(dir / "glossary.json");
  g.load(dir / "absent.json");
  EXPECT_EQ(g.lookup("conditions", "prone"), "**Prone** Lying on the ground.");
  Glossary empty;
  empty.load(dir / "absent.json");
  EXPECT_TRUE(empty.terms.empty());
}

TEST(GlossaryLoad, TheShippedGlossaryHasEveryCategoryInLowerCase) {
  Glossary g;
  g.load(fs::path(VAUN_SOURCE_DIR) / "data" / "ui" / "glossary.json");
  for (const char* category : {"terms", "conditions", "skills", "abilities", "properties"}) {
    ASSERT_TRUE(g.terms.count(category)) << category;
    EXPECT_FALSE(g.terms[category].empty()) << category;
    for (const auto& [term, definition] : g.terms[category]) {
      EXPECT_EQ(g.lookup(category, term), definition) << category << ": " << term;
    }
  }
}

const SDL_FRect kZone{100, 100, 80, 20};
const SDL_FRect kOther{300, 100, 80, 20};

// One frame: the pointer at (x, y), the screen declaring both zones.
void frame(Glossary& g, float x, float y, float now) {
  g.begin_frame(x, y, now);
  g.hover(kZone, "zone");
  g.hover(kOther, "other");
}

// The tooltip shown is what the topmost zone registered under the pointer
// explains; a zone under a panel drawn over it explains nothing there.
TEST(Tooltip, TheTopmostZoneInViewUnderThePointerExplainsItself) {
  ui::NodeRegistry nodes;
  nodes.begin_frame(2.0f);  // output pixels are twice the logical ones
  const auto tip = [&](const char* name, SDL_FRect rect, const char* text) {
    nodes.add(ui::NodeSpec{.id = ui::node_id(name), .name = name, .rect = rect, .description = text});
  };
  tip("Hit points", SDL_FRect{0, 0, 200, 40}, "**Hit points** How much harm you can take.");
  tip("Temporary", SDL_FRect{100, 0, 100, 40}, "**Temporary** Lost first.");
  nodes.add(ui::NodeSpec{.id = ui::node_id("button"), .role = ui::Role::Button, .name = "LEVEL UP",
                         .rect = SDL_FRect{0, 0, 50, 40}, .action = ui::Action::Press});
  tip("Armor class", SDL_FRect{300, 0, 100, 40}, "**Armor class** How hard you are to hit.");
  tip("Speed", SDL_FRect{500, 0, 100, 40}, "**Speed** How far you move.");
  nodes.cover(SDL_FRect{350, 0, 300, 100});  // over Speed, and Armor class's right half
  nodes.end_frame();
  const struct {
    const char* where;
    float x, y;
    const char* shows;
  } cases[] = {
      {"a zone alone", 20, 20, "**Hit points** How much harm you can take."},
      {"the later of two", 150, 20, "**Temporary** Lost first."},
      {"a zone's last pixel", 199, 39, "**Temporary** Lost first."},
      {"left of the panel", 320, 20, "**Armor class** How hard you are to hit."},
      {"a zone's part under the panel", 370, 20, ""},
      {"a zone wholly under the panel", 550, 20, ""},
      {"no zone", 250, 20, ""},
      {"below every zone", 20, 40, ""},
  };
  for (const auto& c : cases) {
    Glossary g;
    g.begin_frame(c.x, c.y, 0.0f);
    g.hover_topmost(nodes.last());
    EXPECT_EQ(g.hover_text, c.shows) << c.where;
    if (!g.hover_text.empty()) {
      EXPECT_TRUE(ui::contains(g.hover_rect, c.x, c.y)) << c.where << ": the box is placed by the zone in output pixels";
    }
  }
}

TEST(Tooltip, WaitsThenFadesInAndRestartsOnAnotherZone) {
  Glossary g;
  frame(g, 110, 105, 0.0f);
  EXPECT_FALSE(g.due());  // first frame over the zone
  const struct {
    float now;
    float alpha;  // -1: nothing due
  } steps[] = {{0.016f, -1}, {0.2f, -1}, {0.36f, -1}, {0.441f, 0.5f}, {0.6f, 1.0f}};
  for (const auto& s : steps) {
    frame(g, 110, 105, s.now);
    const auto due = g.due();
    if (s.alpha < 0) {
      EXPECT_FALSE(due) << s.now;
    } else {
      ASSERT_TRUE(due) << s.now;
      EXPECT_NEAR(due->alpha, s.alpha, 1e-4) << s.now;
      EXPECT_EQ(due->text, "zone");
      EXPECT_EQ(due->anchor.x, kZone.x);
    }
  }
  frame(g, 310, 105, 0.7f);
  EXPECT_FALSE(g.due());
  frame(g, 310, 105, 0.8f);
  EXPECT_FALSE(g.due());  // the delay starts over
  frame(g, 310, 105, 1.3f);
  ASSERT_TRUE(g.due());
  EXPECT_EQ(g.due()->text, "other");
  // The pointer on the zone's right edge is outside it (half-open).
  frame(g, 180, 105, 1.4f);
  frame(g, 180, 105, 2.0f);
  EXPECT_FALSE(g.due());
}

TEST(Tooltip, InstantShowsAtOnce) {
  Glossary g;
  g.instant = true;
  frame(g, 110, 105, 0.0f);
  frame(g, 110, 105, 0.016f);
  ASSERT_TRUE(g.due());
  EXPECT_EQ(g.due()->alpha, 1.0f);
}

TEST(Tooltip, ClickPinsTogglesMovesAndClears) {
  Glossary g;
  frame(g, 500, 500, 0.0f);
  EXPECT_FALSE(g.click());  // nothing under the pointer, nothing pinned

  frame(g, 110, 105, 0.1f);
  EXPECT_TRUE(g.click());
  EXPECT_EQ(g.pinned_text, "zone");
  frame(g, 112, 106, 0.11f);
  ASSERT_TRUE(g.due());  // a pin shows at once, without the hover delay
  EXPECT_TRUE(g.due()->pinned);
  EXPECT_EQ(g.due()->alpha, 1.0f);
  EXPECT_EQ(g.due()->anchor.x, kZone.x);

  EXPECT_TRUE(g.click());  // the same zone again unpins
  EXPECT_EQ(g.pinned_text, "");
  EXPECT_TRUE(g.click());
  frame(g, 310, 105, 0.3f);
  EXPECT_TRUE(g.click());  // another zone moves the pin
  EXPECT_EQ(g.pinned_text, "other");
  frame(g, 311, 105, 0.31f);
  EXPECT_TRUE(g.click());  // clicking it again unpins
  EXPECT_EQ(g.pinned_text, "");
  frame(g, 311, 105, 0.32f);
  EXPECT_TRUE(g.click());
  // A press on empty space unpins, though the zone was there a frame ago.
  frame(g, 500, 500, 0.4f);
  EXPECT_TRUE(g.click());
  EXPECT_EQ(g.pinned_text, "");
  EXPECT_FALSE(g.due());
}

// A tooltip belongs to the zone under the pointer now: a pin goes when the
// pointer leaves, when a scroll or a cleared filter moves another zone under it,
// and with the screen; none is drawn a frame after its zone went.
TEST(Tooltip, APinLastsOnlyWhileItsZoneIsUnderThePointer) {
  const struct {
    const char* how;
    std::function<void(Glossary&)> after_pin;
  } cases[] = {
      {"the pointer leaves", [](Glossary& g) { frame(g, 500, 500, 1.0f); }},
      {"another zone scrolls under it",
       [](Glossary& g) {
         g.begin_frame(110, 105, 1.0f);
         g.hover(SDL_FRect{100, 60, 80, 20}, "zone");  // moved up by a scroll
         g.hover(SDL_FRect{100, 100, 80, 20}, "row below");
       }},
      {"the list no longer has it",
       [](Glossary& g) {
         g.begin_frame(110, 105, 1.0f);
         g.hover(kOther, "other");
       }},
      {"a new screen", [](Glossary& g) { g.forget(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Glossary g;
    frame(g, 110, 105, 0.0f);
    ASSERT_TRUE(g.click());
    frame(g, 110, 105, 0.5f);
    ASSERT_TRUE(g.due());
    c.after_pin(g);
    const auto due = g.due();
    EXPECT_TRUE(!due || due->text != "zone") << "the pinned tooltip stayed";
    // Coming back to the zone later shows it only after the usual delay.
    frame(g, 110, 105, 1.1f);
    frame(g, 110, 105, 1.2f);
    EXPECT_FALSE(g.due());
    EXPECT_EQ(g.pinned_text, "");
  }
}

TEST(Tooltip, APinFollowsItsZoneAndNoTooltipOutlivesItsZone) {
  Glossary g;
  g.instant = true;
  g.begin_frame(110, 105, 0.0f);
  g.hover(kZone, "zone");
  ASSERT_TRUE(g.click());
  // A small scroll keeps the zone under the pointer: the pin stays and moves with it.
  g.begin_frame(110, 105, 0.1f);
  g.hover(SDL_FRect{100, 95, 80, 20}, "zone");
  ASSERT_TRUE(g.due());
  EXPECT_EQ(g.due()->anchor.y, 95.0f);

  g.pinned_text.clear();
  frame(g, 110, 105, 0.2f);
  frame(g, 110, 105, 0.3f);
  ASSERT_TRUE(g.due());
  frame(g, 500, 500, 0.4f);  // the very next frame without it shows nothing
  EXPECT_FALSE(g.due());
  frame(g, 110, 105, 0.5f);
  g.forget();
  EXPECT_FALSE(g.due());
  EXPECT_EQ(g.prev_text, "");
}

TEST(TooltipPlacement, BelowTheAnchorWithAPointer) {
  const SDL_FRect screen{0, 0, 1000, 800};
  const auto p = ui::place_tooltip(SDL_FRect{100, 100, 80, 20}, 300, 100, screen, false, -1, 1.0f);
  EXPECT_FLOAT_EQ(p.box.x, 100);
  EXPECT_FLOAT_EQ(p.box.y, 130);
  EXPECT_EQ(p.pointer, TooltipPointer::kUp);
  EXPECT_FLOAT_EQ(p.tip.x, 114);  // anchor x + 12, kept 14 inside the box
  EXPECT_FLOAT_EQ(p.tip.y, 130.5f);
}

TEST(TooltipPlacement, StaysOnScreenAndFlipsAboveNearTheBottom) {
  const SDL_FRect screen{0, 0, 1000, 800};
  const float s = 2.0f;
  const auto right = ui::place_tooltip(SDL_FRect{960, 100, 80, 20}, 300, 100, screen, false, -1, s);
  EXPECT_FLOAT_EQ(right.box.x, 1000 - 24 - 300);
  EXPECT_FLOAT_EQ(right.tip.x, right.box.x + 300 - 28);  // pointer clamped into the box

  const auto flipped = ui::place_tooltip(SDL_FRect{100, 720, 80, 20}, 300, 100, screen, false, -1, s);
  EXPECT_FLOAT_EQ(flipped.box.y, 720 - 100 - 20);
  EXPECT_EQ(flipped.pointer, TooltipPointer::kNone);

  const auto left = ui::place_tooltip(SDL_FRect{2, 100, 80, 20}, 300, 100, screen, false, -1, s);
  EXPECT_FLOAT_EQ(left.box.x, 24);
}

TEST(TooltipPlacement, BesideARightHandPanelPointingRight) {
  const SDL_FRect screen{0, 0, 1200, 800};
  EXPECT_TRUE(ui::tooltip_beside(SDL_FRect{800, 300, 80, 20}, 800, 500, 1.0f));
  EXPECT_FALSE(ui::tooltip_beside(SDL_FRect{700, 300, 80, 20}, 800, 500, 1.0f));  // not in the panel
  EXPECT_FALSE(ui::tooltip_beside(SDL_FRect{800, 300, 80, 20}, 800, 600, 1.0f));  // 172 < 200
  EXPECT_FALSE(ui::tooltip_beside(SDL_FRect{800, 300, 80, 20}, -1, -1, 1.0f));
  EXPECT_FLOAT_EQ(ui::tooltip_wrap_width(true, 800, 500, 1.0f), 244);
  EXPECT_FLOAT_EQ(ui::tooltip_wrap_width(true, 1000, 300, 1.0f), 300);
  EXPECT_FLOAT_EQ(ui::tooltip_wrap_width(false, 800, 500, 2.0f), 600);

  const auto p = ui::place_tooltip(SDL_FRect{820, 300, 80, 20}, 250, 100, screen, true, 800, 1.0f);
  EXPECT_FLOAT_EQ(p.box.x, 800 - 250 - 14);
  EXPECT_FLOAT_EQ(p.box.y, 310 - 24);
  EXPECT_EQ(p.pointer, TooltipPointer::kRight);
  EXPECT_FLOAT_EQ(p.tip.x, p.box.x + 250 - 0.5f);
  EXPECT_FLOAT_EQ(p.tip.y, 310);

  // Near the bottom the box moves up instead of flipping, the pointer kept inside it.
  const auto low = ui::place_tooltip(SDL_FRect{820, 770, 80, 20}, 250, 100, screen, true, 800, 1.0f);
  EXPECT_FLOAT_EQ(low.box.y, 800 - 12 - 100);
  EXPECT_EQ(low.pointer, TooltipPointer::kRight);
  EXPECT_FLOAT_EQ(low.tip.y, low.box.y + 100 - 14);
}

TEST(TooltipDraw, APinnedTooltipIsDrawnAndCounted) {
  Canvas& canvas = Canvas::get();
  canvas.clear();
  Glossary g;
  frame(g, 110, 105, 0.0f);
  ASSERT_TRUE(g.click());
  frame(g, 110, 105, 0.01f);
  g.draw(canvas.painter(), SDL_FRect{0, 0, Canvas::kWidth, Canvas::kHeight});
  EXPECT_TRUE(g.tooltip_shown);
  EXPECT_EQ(g.tooltips_seen, 1);
  EXPECT_EQ(g.last_shown, "zone");
  g.draw(canvas.painter(), SDL_FRect{0, 0, Canvas::kWidth, Canvas::kHeight});
  EXPECT_EQ(g.tooltips_seen, 1);  // the same text again is not new
  canvas.read();
  // The box starts 10 below the anchor, filled with the tooltip colour.
  const SDL_FColor bg = ui::Theme::get().color("tooltip_bg");
  const auto inside = canvas.at(130, 140);
  EXPECT_NEAR(inside.r, bg.r * bg.a * 255, 3);
  EXPECT_NEAR(inside.g, bg.g * bg.a * 255, 3);
  EXPECT_EQ(canvas.at(130, 120).sum(), 0);  // above the box: untouched
  EXPECT_GT(canvas.lit(114, 136, 150, 172, 250).count, 0);  // the text "zone"
}

}  // namespace

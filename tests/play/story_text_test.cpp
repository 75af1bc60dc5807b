// The story's text as the reader sees it: a range read back as plain text, a
// point finding its character, and searching.
#include "play/story_text.h"

#include "entries.h"
#include "page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

constexpr float kWidth = 640.0f;

using test::said;

class StoryTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::Page::get().clear(test::page_colour());
    story = {
        said("narration", "The *river* runs **cold** tonight.\nA second paragraph here."),
        said("player", "I wade in."),
        said("roll", "1d20+5: [14] = 19", "Perception", "success"),
        said("chronicle", "The mist lifts.", "Second Dawn"),
    };
    layout_story(story, kWidth, layouts);
  }

  StoryText text() const { return StoryText{story, layouts, kWidth}; }
  std::vector<TextSpan> spans(size_t e) const { return entry_spans(story[e], layouts[e], kWidth); }

  std::vector<StoryEntry> story;
  std::vector<EntryLayout> layouts;
};

// TextPos reads as {entry, span, byte}. For the narration, the nine spans are The, river, runs,
// cold, tonight., A, second, paragraph and here., so span 8 byte 5 is the end of "here.".
TEST_F(StoryTextTest, ARangeReadsBackAsPlainTextWithParagraphsKept) {
  struct Case {
    const char* what;
    TextPos from, to;
    std::string expected;
  };
  // "partial words at both ends" runs from byte 1 of "The" to byte 2 of "runs", giving "he" + "
  // river " + "ru". In the card, span 0 is the title, span 1 the drop cap, span 4 "lifts.". A roll
  // row comes back whole, with the label first and the dice expression last, whatever bytes the
  // range names.
  const std::vector<Case> cases = {
      {"a whole entry, markup gone", {0, 0, 0}, {0, 8, 5},
       "The river runs cold tonight.\n\nA second paragraph here."},
      {"partial words at both ends", {0, 0, 1}, {0, 2, 2}, "he river ru"},
      {"across entries", {0, 8, 0}, {1, 1, 4}, "here.\n\nI wade"},
      {"a roll row is taken whole", {2, 0, 3}, {2, 0, 4},
       "Perception \xE2\x80\x94 19 success 1d20+5"},
      {"a card's title, drop cap and words", {3, 0, 0}, {3, 4, 6}, "Second Dawn\n\nThe mist lifts."},
      {"an empty range", {1, 1, 2}, {1, 1, 2}, ""},
      {"an end past the story stops at its end", {3, 4, 0}, {9, 0, 0}, "lifts."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(range_text(text(), TextRange{c.from, c.to}), c.expected) << c.what;
  }
  // whole_text joins every entry with a blank line, the same separator range_text puts between
  // paragraphs and between entries.
  EXPECT_EQ(whole_text(text()),
            "The river runs cold tonight.\n\nA second paragraph here.\n\nI wade in.\n\n"
            "Perception \xE2\x80\x94 19 success 1d20+5\n\nSecond Dawn\n\nThe mist lifts.");
}

TEST_F(StoryTextTest, APointFindsTheCharacterDrawnThere) {
  // Every span of the narration, at its third character's left edge.
  const std::vector<TextSpan> narration = spans(0);
  ASSERT_EQ(narration.size(), 9u);
  for (size_t i = 0; i < narration.size(); ++i) {
    const TextSpan& s = narration[i];
    // Half a pixel past the third character's left edge lands inside it. The one-letter span "A"
    // has no third character, so its expected byte is clamped to 1, its end.
    const float x = s.x + span_x_of(s, 2) + 0.5f;
    const TextPos p = story_pos_at(text(), x, layouts[0].y + s.top + s.height / 2.0f);
    EXPECT_EQ(p, (TextPos{0, i, std::min<size_t>(2, s.text.size())})) << s.text;
  }
  const TextSpan& cold = narration[3];
  EXPECT_EQ(story_pos_at(text(), cold.x + cold.width + 1.0f, layouts[0].y + cold.top + 2.0f), (TextPos{0, 3, 4}))
      << "the space after a word is the word's end";
  const TextSpan first = spans(1).front();
  // Five pixels above the player's entry falls in the gap between entries, and that gap belongs to
  // the entry below it.
  EXPECT_EQ(story_pos_at(text(), 300.0f, layouts[1].y - 5.0f), (TextPos{1, 0, 0}))
      << "the gap above an entry is its start";
  EXPECT_EQ(first.text, "I");
  const std::vector<TextSpan> card = spans(3);
  const TextSpan& mist = card[3];
  // The drop cap stands beside more than one line. A point on "mist" resolves to that line's word,
  // not to the cap.
  EXPECT_EQ(story_pos_at(text(), mist.x + 1.0f, layouts[3].y + mist.top + 4.0f), (TextPos{3, 3, 0}))
      << "beside the drop cap, the line's own words";
  // A hundred pixels below the last entry clamps to the story's last position, byte 6 of "lifts.".
  const float end = layouts.back().y + layouts.back().height + 100.0f;
  EXPECT_EQ(story_pos_at(text(), 0.0f, end), (TextPos{3, 4, 6})) << "below the story is its end";
}

TEST_F(StoryTextTest, FindingIgnoresCaseAndCrossesLines) {
  // The markup around "river" is gone from the searched text, so the match is the whole of span 1,
  // bytes 0 to 5.
  const std::vector<TextRange> river = find_all(text(), "RIVER");
  ASSERT_EQ(river.size(), 1u);
  EXPECT_EQ(river[0].from, (TextPos{0, 1, 0}));
  EXPECT_EQ(river[0].to, (TextPos{0, 1, 5}));

  // This match spans the words "cold" and "tonight", yet it comes back as one range whose text
  // reads as typed.
  const std::vector<TextRange> phrase = find_all(text(), "cold tonight");
  ASSERT_EQ(phrase.size(), 1u);
  EXPECT_EQ(range_text(text(), phrase[0]), "cold tonight");

  const std::vector<TextRange> the = find_all(text(), "the");
  ASSERT_EQ(the.size(), 2u) << "narration and the card, whose drop cap begins the word";
  // The card's "The" is split into the drop cap "T" and "he", but the match starts on the cap
  // itself.
  EXPECT_EQ(the[1].from, (TextPos{3, 1, 0}));
  EXPECT_EQ(range_text(text(), the[1]), "The");

  EXPECT_TRUE(find_all(text(), "weasel").empty());
  // A query of spaces only finds nothing, rather than matching every gap.
  EXPECT_TRUE(find_all(text(), "   ").empty());
  // whole_text contains "here.\n\nI", but a match must lie within one entry, so this finds
  // nothing.
  EXPECT_TRUE(find_all(text(), "here.\n\nI").empty()) << "a search stays within an entry";
}

}  // namespace
}  // namespace vaun::client

// A server of any shape or size: keys of every kind, texts and lists far beyond real
// play. The model never throws, keeps what it held, and stays within its bounds.
#include "session/model.h"
#include "net/text_limits.h"

#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vaun::client;

namespace {

// One mebibyte of digits (1 << 20 = 1048576 bytes). As a number it is far beyond any integer, and
// as a key it is long enough that the trace below shows only its first 20 characters.
const std::string kHugeKey(1 << 20, '7');  // a million digits

// Wraps a value in a one-member object under the given key, so any keyed field can be handed
// exactly one hostile key and nothing else wrong.
Json with_key(const std::string& key, Json value) {
  Json object = Json::object();
  object[key] = std::move(value);
  return object;
}

// A model that already holds a character with one spell-slot level, a place and a journal. The
// tests can then check that a bad message leaves these in place.
Model playing_wren() {
  Model m;
  m.apply(Json::parse(R"({"t":"state","character":{"name":"Wren","spell_slots":{"1":{"max":2}}},
                         "place":{"name":"Ashford"},"journal":[{"name":"Ashford"}]})"), 0);
  return m;
}

}  // namespace

// Every field of a message that is an object keyed by numbers or names, given keys
// that are not numbers, negative, huge or empty.
TEST(ModelKeys, HostileKeysInEveryKeyedFieldAreSurvived) {
  // Keys that are not numbers, one past the 32-bit range on each side, wider than 32 bits, empty,
  // padded, trailing letters, exponent form, non-ASCII bytes and the mebibyte key.
  const std::string keys[] = {"x", "-1", "-2147483649", "99999999999", "2147483648", "", " 1", "1x", "1e3",
                              "\xC3\xA9", "\xFF", kHugeKey};
  const Json character_slot = Json::object({{"max", 2}});
  struct Where {
    const char* field;
    // Only spell_slots is marked here. For the other fields the test asks no more than that
    // nothing throws and the place survives.
    bool refuses_character;  // a bad key there makes the whole character a wrong shape
  };
  const Where places[] = {{"spell_slots", true}, {"abilities", false}, {"features", false},
                          {"inventory", false}, {"spells", false}, {"attacks", false}, {"condition_notes", false}};
  for (const std::string& key : keys) {
    const std::string shown = key.substr(0, 20);
    for (const Where& where : places) {
      SCOPED_TRACE(std::string(where.field) + " keyed by \"" + shown + "\"");
      vaun::test::LogCapture log;
      Model m = playing_wren();
      Json character = {{"name", "Ash"}};
      // Abilities take a plain number and the other fields take a slot-like object, so the value
      // has a fitting shape and only the key is wrong.
      character[where.field] = with_key(key, where.field == std::string("abilities") ? Json(12) : character_slot);
      Json message = {{"t", "state"}, {"character", character}};
      EXPECT_NO_THROW(m.apply(message, 1.0f));
      // The key "-1" is read as a level (see SpellSlotLevelsAreWholeNumbers), so the character is
      // replaced and the name check would not hold for it.
      if (where.refuses_character && key != "-1") {  // a negative level reads, as it always did
        EXPECT_EQ(m.character.name, "Wren");  // what was held stays
        EXPECT_TRUE(log.saw("\"state\""));    // and the log names the message
      }
      // Whatever happens to the character, a state message without a place never clears the place
      // already held.
      EXPECT_EQ(m.place_name, "Ashford");
    }
    // The model's own keyed lists, the build kept for levelling, the pregens and the story.
    Model m = playing_wren();
    // Silenced rather than captured, because nothing below asserts on the log.
    vaun::test::LogSilence quiet;
    const Json record = Json::object({{"name", "Bran"}, {"id", "b"}, {"text", "t"}});
    EXPECT_NO_THROW(m.apply(Json{{"t", "state"},
                                 {"journal", with_key(key, record)},
                                 {"companions", with_key(key, record)},
                                 {"build", Json{{"picks", with_key(key, Json::array({"a"}))},
                                                {"base", with_key(key, 10)}}}},
                            1.0f));
    // The one companion is kept whatever its key, because an object's values are read and its keys
    // play no part in the count.
    EXPECT_EQ(m.companions.size(), 1u);
    EXPECT_NO_THROW(m.apply(Json{{"t", "need_character"}, {"pregens", with_key(key, record)}}, 1.0f));
    EXPECT_EQ(m.pregens.size(), 1u);
    EXPECT_NO_THROW(m.apply(Json{{"t", "story"}, {"entries", with_key(key, record)}}, 1.0f));
    EXPECT_EQ(m.story.size(), 1u);
    // A message that is an object with no "t" member, keyed by the hostile text, must still be
    // survived.
    EXPECT_NO_THROW(m.apply(with_key(key, "state"), 1.0f));
  }
}

TEST(ModelKeys, SpellSlotLevelsAreWholeNumbers) {
  const struct {
    const char* slots;
    bool kept;
  } cases[] = {
      {R"({"0":{"max":1}})", true},          {R"({"9":{"max":1}})", true},
      {R"({"2147483647":{"max":1}})", true}, {R"({"x":{}})", false},
      {R"({"-1":{}})", true},                {R"({"99999999999":{}})", false},
      {R"({"":{}})", false},                 {R"({"01x":{}})", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slots);
    Model m = playing_wren();
    vaun::test::LogSilence quiet;
    m.apply(Json{{"t", "state"}, {"character", {{"name", "Ash"}, {"spell_slots", Json::parse(c.slots)}}}}, 1.0f);
    // Kept cases replace the character with "Ash"; refused ones leave "Wren" whole. "99999999999"
    // is refused because it does not fit 32 bits, while "2147483647" fits.
    EXPECT_EQ(m.character.name, c.kept ? "Ash" : "Wren");
  }
}

// The last two cases show the cut mark is exactly 3 bytes: it fits in 3 but not in 2. So "eleven
// char" at limit 10 keeps 10 - 3 = 7 bytes, "eleven ". Four two-byte characters at limit 6 leave 3
// bytes, which would split the second one, so only 2 bytes are kept and the result is 5 bytes.
TEST(TextLimits, ClipCutsAtACharacterAndMarksTheCut) {
  const std::string e_acute = "\xC3\xA9";
  const struct {
    std::string in;
    size_t limit;
    std::string out;
  } cases[] = {
      {"short", 10, "short"},
      {"exactly10!", 10, "exactly10!"},
      {"eleven char", 10, "eleven " + std::string(kCutMark)},
      // The cut would split the second "é": it goes whole.
      {e_acute + e_acute + e_acute + e_acute, 6, e_acute + std::string(kCutMark)},
      {"abcdef", 2, ""},  // no room even for the mark
      {"abcdef", 3, std::string(kCutMark)},
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    // clip_text reports whether it changed the text, so it returns true exactly when the expected
    // output differs from the input.
    EXPECT_EQ(clip_text(text, c.limit), c.in != c.out) << c.in;
    EXPECT_EQ(text, c.out) << c.in;
    // The mark is counted inside the limit, never added after it.
    EXPECT_LE(text.size(), c.limit);
  }
  // clip_texts walks arrays and objects alike. The 13- and 16-byte strings exceed 10, "short" does
  // not, and 5 is not a text, so the count is 2.
  Json nested = Json::parse(R"({"a":["0123456789abc",{"b":"0123456789abcdef"}],"c":"short","d":5})");
  EXPECT_EQ(clip_texts(nested, 10), 2u);
  EXPECT_EQ(nested["a"][1]["b"], "0123456" + std::string(kCutMark));
  EXPECT_EQ(nested["c"], "short");
}

TEST(ModelLimits, LongTextsAreCutAndLogged) {
  // 7 << 20 = 7340032 bytes, far past any bound the model keeps.
  const std::string huge(7 << 20, 'w');  // 7 MiB
  vaun::test::LogCapture log;
  Model m = playing_wren();
  m.apply(Json{{"t", "entry"}, {"entry", {{"kind", "narration"}, {"text", huge}, {"label", huge}}}}, 1.0f);
  ASSERT_EQ(m.story.size(), 1u);
  EXPECT_LE(m.story[0].text.size(), kMaxStoryTextBytes);
  // The cut lands within 8 bytes of the bound rather than far below it.
  EXPECT_GT(m.story[0].text.size(), kMaxStoryTextBytes - 8);
  EXPECT_TRUE(m.story[0].text.ends_with(kCutMark));
  EXPECT_LE(m.story[0].label.size(), kMaxFieldBytes);
  // Both clipped texts of the one message, text and label, are reported in a single line that
  // names the message type.
  EXPECT_TRUE(log.saw("message \"entry\": 2 texts"));

  m.apply(Json{{"t", "state"}, {"place", {{"name", huge}}}, {"journal", {{{"note", huge}}}}}, 1.0f);
  EXPECT_LE(m.place_name.size(), kMaxFieldBytes);
  EXPECT_TRUE(m.place_name.ends_with(kCutMark));
  EXPECT_LE(m.journal.at(0).note.size(), kMaxFieldBytes);
  m.apply(Json{{"t", "auth_fail"}, {"reason", huge}}, 1.0f);
  // The status carries a prefix before the reason (see "Could not sign in: " in model_test), so it
  // is allowed 32 bytes beyond the field bound.
  EXPECT_LE(m.status.size(), kMaxFieldBytes + 32);
  m.apply(Json{{"t", "error"}, {"code", "bad_build"}, {"problems", Json::array({huge, "ok"})}}, 1.0f);
  ASSERT_EQ(m.build_problems.size(), 2u);
  EXPECT_LE(m.build_problems[0].size(), kMaxFieldBytes);
  EXPECT_EQ(m.build_problems[1], "ok");
}

TEST(ModelLimits, ListsKeepTheirBoundAndTheNewestStory) {
  vaun::test::LogCapture log;
  Model m = playing_wren();
  // Entries one by one, as a flood brings them.
  for (int i = 0; i < 3000; ++i) m.apply(Json{{"t", "entry"}, {"entry", {{"text", std::to_string(i)}}}}, 1.0f);
  // The story may run up to a quarter past its bound before being trimmed back, so trimming, and
  // its log line, comes once per batch rather than once per entry.
  EXPECT_LE(m.story.size(), kMaxStoryEntries + kMaxStoryEntries / 4);
  EXPECT_GE(m.story.size(), kMaxStoryEntries);
  EXPECT_EQ(m.story.back().text, "2999");
  // The log line shows the bound is 1000, so the entry at size - 1000 is "2000" and the last is
  // "2999".
  EXPECT_EQ(m.story[m.story.size() - kMaxStoryEntries].text, std::to_string(3000 - kMaxStoryEntries));
  EXPECT_LT(log.lines().size(), 3000u / 100u);  // said once a batch, not per entry
  EXPECT_TRUE(log.saw("older entries were let go; the newest 1000 are kept in memory"));
  EXPECT_EQ(m.story_dropped + m.story.size(), 3000u) << "every entry is either kept or counted as let go";
  const size_t dropped = m.story_dropped;

  // A replayed story keeps its newest entries.
  Json entries = Json::array();
  for (int i = 0; i < 5000; ++i) entries.push_back({{"text", std::to_string(i)}});
  // A replay keeps only the newest 1000 of 5000 entries, from "4000" to "4999", and does not add
  // to story_dropped.
  m.apply(Json{{"t", "story"}, {"entries", entries}}, 1.0f);
  ASSERT_EQ(m.story.size(), kMaxStoryEntries);
  EXPECT_EQ(m.story.front().text, "4000");
  EXPECT_EQ(m.story.back().text, "4999");
  EXPECT_EQ(m.story_dropped, dropped) << "a replayed story is a new story, not a trimmed one";

  Json pregens = Json::array();
  for (int i = 0; i < 100000; ++i) pregens.push_back({{"id", std::to_string(i)}, {"name", "P"}});
  // Unlike the story, ready-made characters keep the first ones: 200 of 100000, so the last id is
  // "199".
  m.apply(Json{{"t", "need_character"}, {"pregens", pregens}}, 1.0f);
  ASSERT_EQ(m.pregens.size(), kMaxPregens);
  EXPECT_EQ(m.pregens.back().id, std::to_string(kMaxPregens - 1));
  EXPECT_TRUE(log.saw("ready-made characters: the first 200 of 100000 were kept"));

  // The same 5000 entries fed as the journal are cut to the first kMaxRecords, and the cut is
  // logged.
  m.apply(Json{{"t", "state"}, {"companions", Json::array()}, {"journal", entries}}, 1.0f);
  EXPECT_EQ(m.journal.size(), kMaxRecords);
  EXPECT_TRUE(log.saw("journal: the first"));
}

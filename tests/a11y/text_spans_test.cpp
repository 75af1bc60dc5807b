/*
 * Checks the text-span helpers, which move over characters, words, sentences and lines with
 * offsets counted in characters, and text_edit, which finds the changed stretch between two
 * strings, also in characters.
 */
#include "a11y/text_spans.h"

#include <gtest/gtest.h>

#include <string>

namespace vaun::client {
namespace {

struct SpanCase {
  std::string text;
  int offset;
  TextUnit unit;
  std::string piece;
};

// Turns a character span back into byte positions through byte_at, so each expected piece can be
// compared as a byte string.
std::string piece_of(const std::string& text, TextSpan span) {
  const size_t from = byte_at(text, span.start);
  return text.substr(from, byte_at(text, span.end) - from);
}

TEST(TextSpans, ReviewKeysMoveOverCharactersWordsSentencesAndLinesCountedInCharacters) {
  // "é" and the curly quotes are several bytes each but one character.
  const std::string story = "The café\xE2\x80\x99s door. \xE2\x80\x9CRun.\xE2\x80\x9D She ran!\nA new line";
  // Offsets count characters: offset 5 falls inside the second word, and the word returned
  // includes its trailing space.
  const SpanCase cases[] = {
      {story, 0, TextUnit::Char, "T"},
      {story, 7, TextUnit::Char, "\xC3\xA9"},
      {story, 5, TextUnit::Word, "caf\xC3\xA9\xE2\x80\x99s "},
      {story, 0, TextUnit::Word, "The "},
      {story, 12, TextUnit::Sentence, "The caf\xC3\xA9\xE2\x80\x99s door. "},
      // A sentence closed inside a quotation ends there.
      {story, 19, TextUnit::Sentence, "\xE2\x80\x9CRun.\xE2\x80\x9D "},
      {story, 27, TextUnit::Sentence, "She ran!\n"},
      {story, 3, TextUnit::Line, "The caf\xC3\xA9\xE2\x80\x99s door. \xE2\x80\x9CRun.\xE2\x80\x9D She ran!\n"},
      {story, 36, TextUnit::Line, "A new line"},
      // Past the end: nothing, at the end.
      {story, 500, TextUnit::Word, ""},
  };
  for (const SpanCase& c : cases) {
    EXPECT_EQ(piece_of(c.text, span_at(c.text, c.offset, c.unit)), c.piece) << "offset " << c.offset;
  }
  // 43 characters, fewer than the string's byte length because each multi-byte character counts
  // once.
  EXPECT_EQ(char_count(story), 43);
}

TEST(TextSpans, ATypedOrErasedStretchIsFoundInCharacters) {
  struct Case {
    std::string before, after;
    int at, removed, added;
    std::string added_text;
  };
  // A two-byte character whose last byte alone changes counts as one character removed and one
  // added at character 3, and an insertion into a run of the same letter is reported at the run's
  // end.
  const Case cases[] = {
      {"I look", "I look around", 6, 0, 7, " around"},
      {"I look around", "I look", 6, 7, 0, ""},
      {"caf\xC3\xA9 noir", "caf\xC3\xA8 noir", 3, 1, 1, "\xC3\xA8"},  // only the last byte differs
      {"aaa", "aaaa", 3, 0, 1, "a"},
      {"", "Hello", 0, 0, 5, "Hello"},
  };
  for (const Case& c : cases) {
    const TextEdit edit = text_edit(c.before, c.after);
    EXPECT_EQ(edit.at, c.at) << c.before << " -> " << c.after;
    EXPECT_EQ(edit.removed, c.removed) << c.before << " -> " << c.after;
    EXPECT_EQ(edit.added, c.added) << c.before << " -> " << c.after;
    EXPECT_EQ(std::string(edit.added_text), c.added_text) << c.before << " -> " << c.after;
  }
}

}  // namespace
}  // namespace vaun::client

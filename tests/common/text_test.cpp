/*
 * Checks the text helpers used on outside input. to_lower changes ASCII letters only. trim strips
 * space, tab, CR and LF only. parse_int32 takes a whole decimal in range with at most a leading
 * minus. plain_line turns line breaks, tabs, vertical tabs and form feeds into spaces, with CR LF
 * giving one space, drops every other control, C1 ones included, and keeps UTF-8 as it was, even
 * when cut off. log_line cleans what it formats in the same way.
 */
#include "common/log.h"
#include "common/text.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;
using vaun::client::parse_int32;
using vaun::client::plain_line;
using vaun::client::to_lower;
using vaun::client::trim;

TEST(Text, ToLowerChangesOnlyAsciiLetters) {
  EXPECT_EQ(to_lower("Hello, WORLD 42"), "hello, world 42");
  EXPECT_EQ(to_lower("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // É stays: not ASCII
  EXPECT_EQ(to_lower(""), "");
}

TEST(Text, TrimRemovesOnlyTheFourBlanks) {
  // Vertical tab and form feed are not among the four blanks, so they survive at either end.
  const struct { const char* in; const char* out; } cases[] = {
      {"  word  ", "word"},   {"\t\r\nword\n", "word"}, {"a b", "a b"},
      {" \t\r\n", ""},        {"", ""},                  {"\vword\f", "\vword\f"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << "input: " << c.in;
}

TEST(Text, ParseInt32TakesWholeDecimalsOnly) {
  // Anything besides an optional leading minus and digits, or outside the int32 range, gives
  // nullopt; 2147483648 is one past the maximum.
  const struct { const char* in; std::optional<int32_t> out; } cases[] = {
      {"3", 3},           {"-7", -7},          {"0", 0},         {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},              {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},           {"", std::nullopt},
      {"x", std::nullopt}, {"1x", std::nullopt}, {" 1", std::nullopt}, {"+1", std::nullopt},
      {"1.5", std::nullopt}, {"-", std::nullopt}, {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_int32(c.in), c.out) << "input: " << c.in;
}

// What outside text keeps on its way into a file: one line, no control character,
// every other character (UTF-8 included) as it was.
TEST(Text, PlainLineKeepsOneLineWithoutControls) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"Ash\0ford"s, "Ashford"},
      {"Ash\aford\x7f", "Ashford"},
      {"\x1b[31mRed\x1b[0m Keep", "[31mRed[0m Keep"},
      {"Line one\r\n# Line two", "Line one # Line two"},
      {"tab\tand\vform\ffeed", "tab and form feed"},
      {"C1 \xC2\x9B" "2J and \xC2\x85next", "C1 2J and next"},
      {"caf\xC3\xA9 \xC2\xA0nbsp \xE2\x80\x94 \xF0\x9F\x90\x89", "caf\xC3\xA9 \xC2\xA0nbsp \xE2\x80\x94 \xF0\x9F\x90\x89"},
      {"cut at the end \xC2", "cut at the end \xC2"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_line(c.in), c.out) << "input: " << c.in;
}

TEST(Log, ALineIsOneLineWithoutControls) {
  vaun::test::LogCapture log;
  // A server text with a newline and terminal escapes. The log keeps one line: the newline becomes
  // a space, and only the escape and bell bytes are removed.
  const std::string from_server = "entry\n\x1b]0;owned\a\x1b[2J";
  vaun::client::log_line("message \"%s\": ignored", from_server.c_str());
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0], "message \"entry ]0;owned[2J\": ignored");
}

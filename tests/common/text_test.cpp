#include "common/text.h"

#include <gtest/gtest.h>

using vaun::client::parse_int32;
using vaun::client::to_lower;
using vaun::client::trim;

TEST(Text, ToLowerChangesOnlyAsciiLetters) {
  EXPECT_EQ(to_lower("Hello, WORLD 42"), "hello, world 42");
  EXPECT_EQ(to_lower("\xC3\x89t\xC3\xA9"), "\xC3\x89t\xC3\xA9");  // É stays: not ASCII
  EXPECT_EQ(to_lower(""), "");
}

TEST(Text, TrimRemovesOnlyTheFourBlanks) {
  const struct { const char* in; const char* out; } cases[] = {
      {"  word  ", "word"},   {"\t\r\nword\n", "word"}, {"a b", "a b"},
      {" \t\r\n", ""},        {"", ""},                  {"\vword\f", "\vword\f"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << "input: " << c.in;
}

TEST(Text, ParseInt32TakesWholeDecimalsOnly) {
  const struct { const char* in; std::optional<int32_t> out; } cases[] = {
      {"3", 3},           {"-7", -7},          {"0", 0},         {"2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},              {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},           {"", std::nullopt},
      {"x", std::nullopt}, {"1x", std::nullopt}, {" 1", std::nullopt}, {"+1", std::nullopt},
      {"1.5", std::nullopt}, {"-", std::nullopt}, {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_int32(c.in), c.out) << "input: " << c.in;
}

#include "common/text.h"

#include <gtest/gtest.h>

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

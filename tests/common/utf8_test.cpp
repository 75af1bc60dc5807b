#include "common/utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace vaun::client {
namespace {

// "a", "é" (2 bytes), "€" (3 bytes), "😀" (4 bytes): characters start at 0, 1, 3, 6, 10.
constexpr std::string_view kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";

TEST(Utf8, StepsOverWholeCharacters) {
  const struct { size_t at, next, prev; } cases[] = {
      {0, 1, 0}, {1, 3, 0}, {3, 6, 1}, {6, 10, 3}, {10, 10, 6},
      {2, 3, 1},   // inside "é": forward to its end, back to its start
      {99, 10, 6},  // past the end: forward stays at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    EXPECT_EQ(utf8_next(kMixed, c.at), c.next);
    EXPECT_EQ(utf8_prev(kMixed, std::min(c.at, kMixed.size())), c.prev);
  }
  EXPECT_EQ(utf8_next("", 0), 0u);
  EXPECT_EQ(utf8_prev("", 0), 0u);
}

TEST(Utf8, WholeTextReplacesEveryMalformedByte) {
  constexpr std::string_view r = "\xEF\xBF\xBD";
  const struct { std::string_view in; std::string out; } cases[] = {
      {kMixed, std::string(kMixed)},                          // well formed: as it is
      {"", ""},
      {"a\xFF" "b", "a" + std::string(r) + "b"},              // a byte no character starts with
      {"\x80x", std::string(r) + "x"},                        // a stray continuation
      {"\xE2\x82", std::string(r) + std::string(r)},          // cut short at the end
      {"\xE2\x82x", std::string(r) + std::string(r) + "x"},   // cut short before a letter
      {"\xC0\xAF", std::string(r) + std::string(r)},          // overlong "/"
      {"\xE0\x80\xAF", std::string(r) + std::string(r) + std::string(r)},  // overlong, three bytes
      {"\xED\xA0\x80", std::string(r) + std::string(r) + std::string(r)},  // a surrogate
      {"\xF4\x90\x80\x80", std::string(r) + std::string(r) + std::string(r) + std::string(r)},  // past U+10FFFF
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},             // U+10FFFF itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.in));
    EXPECT_EQ(utf8_whole(c.in), c.out);
  }
}

TEST(Utf8, FitsNeverSplitACharacter) {
  const struct { size_t limit, fit; } cases[] = {
      {0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}, {5, 3}, {6, 6}, {9, 6}, {10, 10}, {500, 10},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8_fit(kMixed, c.limit), c.fit) << "limit " << c.limit;
  // Continuation bytes with no lead before them cannot be cut inside: nothing fits.
  EXPECT_EQ(utf8_fit("\x80\x80\x80", 2), 0u);
}

TEST(Utf8, DecodesWhereTheStepsCut) {
  struct Expected {
    uint32_t value;
    size_t offset, length;
  };
  const struct {
    std::string_view text;
    std::vector<Expected> cps;
  } cases[] = {
      {kMixed, {{'a', 0, 1}, {0xE9, 1, 2}, {0x20AC, 3, 3}, {0x1F600, 6, 4}}},
      // Cut short by the end: the bytes present.
      {"a\xE2\x80", {{'a', 0, 1}, {0x2u << 6, 1, 2}}},
      // A lead whose sequence breaks off does not swallow the letter after it.
      {"\xE2" "ab", {{0x2, 0, 1}, {'a', 1, 1}, {'b', 2, 1}}},
      // A stray continuation byte stays with the character before it.
      {"\xC3\xA9\x80z", {{0xE9, 0, 3}, {'z', 3, 1}}},
      {"\x80z", {{0x80, 0, 1}, {'z', 1, 1}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const std::vector<CodePoint> cps = decode_utf8(c.text);
    ASSERT_EQ(cps.size(), c.cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
      EXPECT_EQ(cps[i].value, c.cps[i].value) << i;
      EXPECT_EQ(cps[i].offset, c.cps[i].offset) << i;
      EXPECT_EQ(cps[i].length, c.cps[i].length) << i;
    }
  }
}

}  // namespace
}  // namespace vaun::client

#include "common/json.h"

#include <gtest/gtest.h>

#include <string>

using vaun::client::kMaxJsonDepth;
using vaun::client::dump_json;
using vaun::client::Json;
using vaun::client::parse_json;

TEST(Json, ParsesValidTextAndDiscardsInvalidWithoutThrowing) {
  auto ok = parse_json(R"({"a":[1,2,{"b":"]]]"}]})");
  ASSERT_FALSE(ok.is_discarded());
  EXPECT_EQ(ok["a"][2]["b"], "]]]");
  EXPECT_TRUE(parse_json("{\"a\":").is_discarded());
  EXPECT_TRUE(parse_json("").is_discarded());
}

TEST(Json, NestingIsCappedAtTheLimit) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_FALSE(parse_json(nested(kMaxJsonDepth)).is_discarded());
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth + 1)).is_discarded());
  EXPECT_TRUE(parse_json(nested(100000)).is_discarded());
  // Brackets inside strings, escaped quotes included, do not count.
  std::string text = "[\"\\\"" + std::string(200, '[') + "\"]";
  EXPECT_FALSE(parse_json(text).is_discarded());
}

TEST(Json, DumpIsCompactOrderedUtf8AndNeverThrows) {
  const Json value = {{"t", "act"}, {"text", "Héllo"}, {"a", 1}};
  EXPECT_EQ(dump_json(value), R"({"a":1,"t":"act","text":"Héllo"})");
  EXPECT_EQ(dump_json(Json{{"text", "bad \xff byte"}}), "{\"text\":\"bad \xEF\xBF\xBD byte\"}");
  EXPECT_EQ(dump_json(Json{{"a", 1}}, 2), "{\n  \"a\": 1\n}");
}

#include "common/json.h"

#include <gtest/gtest.h>

#include <string>

using vaun::client::JsonFault;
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

// Every scalar, array, object and key counts one against the budget; the parse
// stops at the first value past it, so a refusal costs no more than the budget.
TEST(Json, ValuesAreCountedAndAParseOverTheBudgetIsRefused) {
  const struct {
    const char* text;
    std::size_t values;
  } cases[] = {
      {"7", 1},
      {"[]", 1},
      {R"({"a":[1,"x",null]})", 6},
      {R"([{},{},[[]]])", 5},
      {R"({"a":1,"a":2})", 5},  // a repeated key still costs its parse
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    vaun::client::JsonBudget exact{c.values};
    EXPECT_FALSE(parse_json(c.text, exact).is_discarded());
    EXPECT_EQ(exact.values, c.values);
    EXPECT_EQ(exact.fault, JsonFault::none);
    vaun::client::JsonBudget short_one{c.values - 1};
    EXPECT_TRUE(parse_json(c.text, short_one).is_discarded());
    EXPECT_EQ(short_one.fault, JsonFault::too_many_values);
    EXPECT_EQ(short_one.values, c.values);
  }
}

TEST(Json, TheBuiltValueIsTheLibrarysOwn) {
  const std::string text =
      R"({"a":[1,-2,3.5,"x\u00e9",true,false,null,{}],"b":{"c":[[]],"c":"last"},"n":18446744073709551615})";
  EXPECT_EQ(parse_json(text), Json::parse(text));
}

// Text of small values, far past any real message or file: refused whole by the
// default budget, with the reason a log line can give.
TEST(Json, TheDefaultBudgetRefusesAFloodOfSmallValues) {
  for (const char* unit : {"0,", "{},", "\"a\","}) {
    SCOPED_TRACE(unit);
    std::string text = "[";
    for (std::size_t i = 0; i < vaun::client::kMaxJsonValues; ++i) text += unit;
    text += "0]";
    vaun::client::JsonBudget budget;
    EXPECT_TRUE(parse_json(text, budget).is_discarded());
    EXPECT_TRUE(parse_json(text).is_discarded());
    EXPECT_EQ(vaun::client::json_fault_text(budget), "more than 100000 values");
  }
  const auto faults = [](const std::string& text) {
    vaun::client::JsonBudget budget;
    parse_json(text, budget);
    return vaun::client::json_fault_text(budget);
  };
  EXPECT_EQ(faults("[1,"), "not valid JSON");
  EXPECT_EQ(faults(std::string(kMaxJsonDepth + 1, '[')), "nested deeper than 64 levels");
}

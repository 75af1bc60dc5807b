/*
 * Exercises the lenient JSON readers on outside data. No reader throws on any shape. The fallback
 * readers return their default for an absent or wrongly typed member. The reporting readers set
 * bad only when a member is present but wrong. Integers are clamped to the target range, never
 * wrapped, and read_or_error turns an exception from a read function into its error text.
 */
#include "common/json_read.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace vaun::client;

namespace {

// Every shape outside data may take where a record was expected.
const Json kShapes[] = {Json(),
                        true,
                        3,
                        -2.5,
                        "text",
                        Json::array({1, "a"}),
                        Json::object(),
                        Json{{"k", nullptr}},
                        Json{{"k", Json::array()}},
                        Json{{"k", Json::object()}},
                        Json{{"k", 1e300}},
                        Json{{"k", "v"}}};

TEST(JsonRead, NoReaderThrowsOnAnyShape) {
  // The shapes cover holders that are not objects and a member k of each JSON type, including a
  // double too large for any integer.
  for (const Json& holder : kShapes) {
    SCOPED_TRACE(holder.dump());
    bool bad = false;
    EXPECT_NO_THROW({
      member(holder, "k");
      int_or(holder, "k", 0);
      text_or(holder, "k", "");
      text_or(holder, "k", "", bad);
      array_or_empty(holder, "k");
      texts_of(holder);
      read_text(holder, "k", bad);
      read_bool(holder, "k", bad);
      read_number(holder, "k", bad);
      read_int32(holder, "k", bad);
      read_uint32(holder, "k", bad);
      read_texts(holder, "k", bad);
      read_list(holder, "k", bad);
      read_object(holder, "k", bad);
    });
  }
}

TEST(JsonRead, FallbacksStandInForAbsentAndWronglyTypedValues) {
  const struct {
    const char* holder;
    int as_int;
    const char* as_text;
    bool bad;  // the reporting form of text_or flags the value
  } cases[] = {
      {R"({"k": 7})", 7, "-", true},
      {R"({"k": "seven"})", -1, "seven", false},
      {R"({"k": 7.5})", -1, "-", true},  // a fraction is not an integer
      {R"({"k": null})", -1, "-", true},
      {R"({"other": 1})", -1, "-", false},
      {R"([7])", -1, "-", false},
      {R"({"k": 5000000000})", INT_MAX, "-", true},  // clamped, never wrapped
      {R"({"k": -5000000000})", INT_MIN, "-", true},
      {R"({"k": 18446744073709551615})", INT_MAX, "-", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.holder);
    const Json holder = Json::parse(c.holder);
    // int_or gives -1 for text, a fraction, null, a missing key or an array holder; an integer out
    // of range clamps, so 5000000000 becomes INT_MAX.
    EXPECT_EQ(int_or(holder, "k", -1), c.as_int);
    EXPECT_EQ(text_or(holder, "k", "-"), c.as_text);
    bool bad = false;
    // The reporting form flags a present value of another type, such as 7 where text was asked. It
    // leaves bad false when k is absent or the holder is an array.
    EXPECT_EQ(text_or(holder, "k", "-", bad), c.as_text);
    EXPECT_EQ(bad, c.bad);
  }
}

TEST(JsonRead, ReportingReadersTellAbsentFromWrong) {
  const Json holder = Json::parse(R"({"list": {"b": 2, "a": 1}, "place": {"name": "Ashford"},
                                      "texts": ["a", 1, "b"], "n": 1e30, "neg": -4, "flag": "yes"})");
  // bad must stay false through the first group, where each read either succeeds or finds nothing;
  // only the wrongly typed reads after it set the flag.
  bool bad = false;
  ASSERT_NE(read_list(holder, "list", bad), nullptr);  // an object's values are a list too
  ASSERT_NE(read_object(holder, "place", bad), nullptr);
  EXPECT_EQ(read_object(holder, "absent", bad), nullptr);
  // 1e30 clamps to INT32_MAX and -4 to 0 for the unsigned read, and neither clamp counts as bad.
  EXPECT_EQ(*read_int32(holder, "n", bad), INT32_MAX);
  EXPECT_EQ(*read_uint32(holder, "neg", bad), 0u);
  EXPECT_FALSE(bad);

  // An array where an object was expected returns null and flags it. bad is reset before each
  // later check, so each one sets it on its own.
  EXPECT_EQ(read_object(holder, "texts", bad), nullptr);
  EXPECT_TRUE(bad);
  bad = false;
  // The text "yes" is no boolean: the read gives false and raises the flag.
  EXPECT_FALSE(read_bool(holder, "flag", bad));
  EXPECT_TRUE(bad);
  bad = false;
  EXPECT_EQ(*read_texts(holder, "texts", bad), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(bad);  // the number among the texts was skipped, and said so
}

TEST(JsonRead, ReadOrErrorTurnsExceptionsIntoTheErrorText) {
  std::string error;
  auto throws_json = [](const Json& j, int& out) { out = j.at("missing").get<int>(); };
  // A json exception's message names the missing key. Another standard exception gives its own
  // text unchanged.
  EXPECT_FALSE(read_or_error<int>(Json::object(), throws_json, error));
  EXPECT_NE(error.find("missing"), std::string::npos);
  auto throws_logic = [](const Json&, int&) { throw std::out_of_range("too far"); };
  EXPECT_FALSE(read_or_error<int>(Json(), throws_logic, error));
  EXPECT_EQ(error, "too far");
  auto reads = [](const Json& j, int& out) { out = j.get<int>(); };
  EXPECT_EQ(read_or_error<int>(Json(4), reads, error), 4);
}

}  // namespace

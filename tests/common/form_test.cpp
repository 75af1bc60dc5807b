/*
 * Checks form_field on urlencoded bodies. The first part whose name equals the field as written
 * wins, so an encoded name never matches. Its value is decoded for plus and percent escapes, an
 * escape cut short stays as written, and an absent field gives an empty string.
 */
#include "common/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vaun::client {
namespace {

TEST(Form, FieldsAreFoundAndDecodedAsTheBrowserEncodesThem) {
  struct Case {
    std::string body;
    std::string name;
    std::string want;
  };
  // Each case gives a body, the field asked for and the decoded value expected.
  const std::vector<Case> cases = {
      {"state=abc&id_token=a%2Bb+c", "id_token", "a+b c"},
      {"id_token=first&id_token=second", "id_token", "first"},
      {"id_tokenx=no&id_token=yes", "id_token", "yes"},
      {"id_token&id_token=after", "id_token", "after"},  // a part without "=" never matches
      {"id%5Ftoken=encoded-name&id_token=plain", "id_token", "plain"},
      {"id_token=ends%4", "id_token", "ends%4"},  // "%" and one character stay
      {"id_token=ends%", "id_token", "ends%"},
      {"id_token=%41%2g", "id_token", std::string("A\x02", 2)},  // a non-hex digit ends the number
      {"id_token=a=b", "id_token", "a=b"},
      {"other=1", "id_token", ""},
      {"", "id_token", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(form_field(c.body, c.name), c.want) << c.body;
}

}  // namespace
}  // namespace vaun::client

#include "server/sign_in_desk.h"

#include "common/form.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace vaun::server {
namespace {

// Reads the value of an attribute written as name=NAME value="...", up to the next quote, or
// returns empty when the field is missing.
std::string field_of(const std::string& html, const std::string& name) {
  const std::string mark = "name=" + name + " value=\"";
  const size_t at = html.find(mark);
  if (at == std::string::npos) return {};
  const size_t start = at + mark.size();
  return html.substr(start, html.find('"', start) - start);
}

TEST(SignInDesk, ThePageMakesAnAccountWhoseTokensLogIn) {
  SignInDesk desk("http://127.0.0.2:9/signin");
  const HttpPage page = desk.answer("GET", "/signin?port=50123&state=Abc123", "");
  ASSERT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("action=\"http://127.0.0.1:50123/callback\""), std::string::npos);
  EXPECT_EQ(field_of(page.body, "state"), "Abc123");
  EXPECT_EQ(page.body.find("submit()"), std::string::npos) << "only the test flag submits by itself";
  // Only the auto=1 variant carries the submit() call.
  EXPECT_NE(desk.answer("GET", "/signin?port=50123&state=Abc123&auto=1", "").body.find("submit()"), std::string::npos);

  const TokenLogin by_id = desk.login(field_of(page.body, "id_token"), "");
  ASSERT_TRUE(by_id.ok) << by_id.reason;
  EXPECT_EQ(by_id.account.rfind("reader-", 0), 0u);
  const std::string refresh = field_of(page.body, "refresh_token");
  const TokenLogin by_refresh = desk.login("", refresh);
  ASSERT_TRUE(by_refresh.ok);
  EXPECT_EQ(by_refresh.account, by_id.account);
  EXPECT_FALSE(by_refresh.refresh_token.empty());
  // Reusing the refresh token fails, while the one handed back works.
  EXPECT_FALSE(desk.login("", refresh).ok) << "a refresh token is good once";
  EXPECT_TRUE(desk.login("", by_refresh.refresh_token).ok);
}

TEST(SignInDesk, RefusesEverythingItDidNotIssue) {
  SignInDesk desk("http://127.0.0.2:9/signin");
  // A second desk with the same URL, whose tokens this desk must still refuse.
  SignInDesk other("http://127.0.0.2:9/signin");
  const std::time_t now = std::time(nullptr);
  const std::string id = desk.issue("id", "reader-a", now);
  const std::string refresh = desk.issue("refresh", "reader-a", now);
  std::string tampered = id;
  // 8 is the length of "reader-a", so only the account name changes.
  tampered.replace(tampered.find("reader-a"), 8, "reader-b");
  const struct {
    const char* what;
    std::string id, refresh;
  } cases[] = {
      {"another server's token", other.issue("id", "reader-a", now), ""},
      {"changed account", tampered, ""},
      {"expired", desk.issue("id", "reader-a", now - 2 * 60 * 60), ""},
      {"refresh token as ID token", refresh, ""},
      {"ID token as refresh token", "", id},
      {"nothing", "", ""},
      {"not a token", "garbage", ""},
  };
  for (const auto& c : cases) EXPECT_FALSE(desk.login(c.id, c.refresh).ok) << c.what;
  EXPECT_TRUE(desk.login(id, "").ok);
}

TEST(SignInDesk, RevokedRefreshTokensNoLongerLogIn) {
  SignInDesk desk("http://127.0.0.2:9/signin");
  const std::string refresh = desk.issue("refresh", "reader-a", std::time(nullptr));
  EXPECT_EQ(desk.answer("POST", "/revoke", "token=" + refresh).status, 200);
  EXPECT_FALSE(desk.login("", refresh).ok);
  // Revoking something that is no token gives 400.
  EXPECT_EQ(desk.answer("POST", "/revoke", "token=garbage").status, 400);
}

// A revoked sign-in ends whole: whoever holds its ID token (good for an hour) or any of
// its refresh tokens is signed out, and other sign-ins of the same account play on.
TEST(SignInDesk, RevokingARefreshTokenEndsItsSignInsIdTokens) {
  SignInDesk desk("http://127.0.0.2:9/signin");
  // Two page loads make two separate sign-ins, so revoking one can be checked against the other.
  const HttpPage first = desk.answer("GET", "/signin?port=50123&state=Abc123", "");
  const HttpPage second = desk.answer("GET", "/signin?port=50123&state=Abc123", "");
  const std::string id = field_of(first.body, "id_token");
  ASSERT_TRUE(desk.login(id, "").ok);
  // The refresh token revoked is the one the first login by refresh gave back.
  const TokenLogin refreshed = desk.login("", field_of(first.body, "refresh_token"));
  ASSERT_TRUE(refreshed.ok);
  EXPECT_EQ(desk.answer("POST", "/revoke", "token=" + refreshed.refresh_token).status, 200);

  const TokenLogin by_id = desk.login(id, "");
  EXPECT_FALSE(by_id.ok) << "the sign-in's ID token still logs in";
  EXPECT_FALSE(by_id.reason.empty());
  EXPECT_FALSE(desk.login("", refreshed.refresh_token).ok);
  EXPECT_TRUE(desk.login(field_of(second.body, "id_token"), "").ok) << "another sign-in";
  EXPECT_TRUE(desk.login("", field_of(second.body, "refresh_token")).ok) << "another sign-in";
}

// A login held back (for speed) leaves the tokens as they were.
TEST(SignInDesk, ALoginHeldBackUsesNothingUp) {
  SignInDesk desk("http://127.0.0.2:9/signin");
  const std::string refresh = desk.issue("refresh", "reader-a", std::time(nullptr));
  std::string asked;
  // The callback gets the account and decides whether the login may go on. Returning false holds
  // it back: too_fast is set and no new token is handed out, so the same refresh token logs in
  // later.
  const TokenLogin held = desk.login("", refresh, [&](const std::string& account) {
    asked = account;
    return false;
  });
  EXPECT_FALSE(held.ok);
  EXPECT_TRUE(held.too_fast);
  EXPECT_EQ(asked, "reader-a");
  EXPECT_TRUE(held.refresh_token.empty());
  // A bad token is refused without being marked too_fast.
  EXPECT_FALSE(desk.login("garbage", "", [](const std::string&) { return false; }).too_fast)
      << "a bad token is refused as bad, not held back";
  const TokenLogin later = desk.login("", refresh, [](const std::string&) { return true; });
  EXPECT_TRUE(later.ok);
  EXPECT_FALSE(later.refresh_token.empty());
}

TEST(SignInDesk, ThePageTakesOnlyAPortAndAPlainState) {
  SignInDesk desk("http://127.0.0.2:9/signin");
  // Refused with 400: a missing query, port 0, port 70000 (above 65535), a non-numeric port, an
  // encoded quote and markup in the state, and an empty state. Other paths, and POST to /signin,
  // get 404.
  for (const char* target : {"/signin", "/signin?port=0&state=a", "/signin?port=70000&state=a",
                             "/signin?port=5x&state=a", "/signin?port=50000&state=%22%3E%3Cscript%3E",
                             "/signin?port=50000&state="}) {
    EXPECT_EQ(desk.answer("GET", target, "").status, 400) << target;
  }
  EXPECT_EQ(desk.answer("GET", "/elsewhere", "").status, 404);
  EXPECT_EQ(desk.answer("POST", "/signin?port=50000&state=a", "").status, 404);
}

}  // namespace
}  // namespace vaun::server

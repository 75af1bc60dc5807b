/*
 * Tests for signing in through a browser, in three groups that run from pure functions to real
 * sockets to the token file. The first group checks the pure helpers: building the page URL,
 * drawing the random state, comparing secrets, writing a URL's web origin, and judge_callback
 * deciding a callback request against a SignInGuard. The second starts a real BrowserSignIn and
 * talks to it over loopback sockets with hand-written HTTP, checking that wrong, slow or idle
 * clients are refused or cut without blocking the one right post. The Listener fixture records
 * opened URLs instead of launching a browser, and a result counts only once take_result hands it
 * over. The last group checks the refresh-token file kept per server in signin.json.
 */
#include "net/browser_sign_in.h"

#include "common/files.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vaun::client {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using vaun::test::eventually;
using vaun::test::TempDir;

// ---- the form and the request judgement ----

TEST(SignInForm, PageUrlGetsPortAndStateWithTheRightJoiner) {
  // The joiner is '?' when the page URL has no query and '&' when it already has one; port always
  // comes before state.
  EXPECT_EQ(sign_in_page_url("http://h/signin", 50000, "S"), "http://h/signin?port=50000&state=S");
  EXPECT_EQ(sign_in_page_url("http://h/signin?x=1", 50000, "S"), "http://h/signin?x=1&port=50000&state=S");
}

TEST(SignInForm, StatesAreLongRandomAndOfTheAlphabet) {
  // Two draws of 32 must differ, and every character of both must be a letter or digit; the cast
  // to unsigned char keeps isalnum defined for bytes above 127.
  const std::string a = random_state(32);
  const std::string b = random_state(32);
  ASSERT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  for (char c : a + b) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << c;
}

TEST(SignInForm, SecretsCompareWhole) {
  // Only whole equal strings match: a prefix, a changed last character or an empty string against
  // a non-empty one all fail.
  EXPECT_TRUE(same_secret("abcdef", "abcdef"));
  EXPECT_FALSE(same_secret("abcdef", "abcdeg"));
  EXPECT_FALSE(same_secret("abcdef", "abcde"));
  EXPECT_FALSE(same_secret("", "a"));
}

TEST(SignInForm, TheOriginOfAWebPageIsWrittenAsBrowsersWriteIt) {
  // Expected origins are scheme and host lowercased, with path, query and fragment dropped and the
  // scheme's default port left out. Leading zeros go, so 0080 becomes 80. IPv6 brackets are kept,
  // and a URL inside the query never changes the result. Any other scheme, credentials, a port
  // above 65535, a missing host or a missing scheme gives an empty origin.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"http://127.0.0.2:7341/signin", "http://127.0.0.2:7341"},
      {"HTTPS://Play.Example.ORG/signin?x=1#y", "https://play.example.org"},
      {"https://play.example.org:443/signin", "https://play.example.org"},  // the scheme's own port is not named
      {"http://play.example.org:80", "http://play.example.org"},
      {"http://play.example.org:443/", "http://play.example.org:443"},
      {"https://play.example.org:0080/", "https://play.example.org:80"},
      {"http://[::1]:8080/signin", "http://[::1]:8080"},
      {"http://h?x=https://evil.example/", "http://h"},
      // Nothing a browser's post could be told apart by.
      {"file:///home/me/signin.html", ""},
      {"javascript:alert(1)", ""},
      {"ws://play.example.org/signin", ""},
      {"https://user:pw@play.example.org/", ""},
      {"https://play.example.org:99999/", ""},
      {"https:///signin", ""},
      {"play.example.org/signin", ""},
      {"", ""},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(web_origin(url), origin) << url;
}

TEST(SignInForm, OnlyARightPostFromTheSignInPageIsAccepted) {
  const std::string state = "S0123456789abcdefghijklmnopqrstu";
  const std::string page = "https://play.example.org";
  const SignInGuard guard{state, 50000, page};
  const std::string host = "127.0.0.1:50000";
  const std::string body = "state=" + state + "&id_token=I&refresh_token=R";
  struct Case {
    const char* what;
    std::string method, target, host, origin, body;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {"right", "POST", "/callback", host, page, body, true},
      {"path with query", "POST", "/callback?x", host, page, body, true},
      {"GET", "GET", "/callback", host, page, body, false},
      {"wrong path", "POST", "/other", host, page, body, false},
      {"wrong host", "POST", "/callback", "localhost:50000", page, body, false},
      {"wrong port", "POST", "/callback", "127.0.0.1:50001", page, body, false},
      {"wrong state", "POST", "/callback", host, page, "state=x&id_token=I", false},
      {"state one short", "POST", "/callback", host, page, "state=" + state.substr(1) + "&id_token=I", false},
      {"no state", "POST", "/callback", host, page, "id_token=I", false},
      // Another site's page that learnt the state.
      {"another site", "POST", "/callback", host, "https://evil.example", body, false},
      {"the page's host on another port", "POST", "/callback", host, page + ":8443", body, false},
      {"the page's host without TLS", "POST", "/callback", host, "http://play.example.org", body, false},
      {"a site whose name begins with the page's", "POST", "/callback", host, page + ".evil.example", body, false},
      {"an opaque origin (a sandboxed frame, a file)", "POST", "/callback", host, "null", body, false},
      // Every browser names the origin of a cross-site form post; only an old one, or
      // something that is not a browser, would leave it out.
      {"no origin", "POST", "/callback", host, "", body, false},
  };
  for (const Case& c : cases) {
    const CallbackReply r = judge_callback(CallbackRequest{c.method, c.target, c.host, c.origin, c.body}, guard);
    EXPECT_EQ(r.accepted, c.accepted) << c.what;
    // signed_in() agrees with accepted here because every accepted case carries the id_token I.
    EXPECT_EQ(r.signed_in(), c.accepted) << c.what;
    if (c.accepted) {
      EXPECT_EQ(r.result.id_token, "I");
      EXPECT_EQ(r.result.refresh_token, "R");
    }
  }
  // A guard with an empty state refuses even a body whose state is empty, so an idle guard can't
  // be matched.
  EXPECT_FALSE(judge_callback(CallbackRequest{"POST", "/callback", host, page, "state=&id_token=I"},
                              SignInGuard{"", 50000, page})
                   .accepted)
      << "no sign-in running: an empty state matches nothing";
  // With no page origin known, even a request sending no Origin is refused; empty never matches
  // empty.
  EXPECT_FALSE(
      judge_callback(CallbackRequest{"POST", "/callback", host, "", body}, SignInGuard{state, 50000, ""}).accepted)
      << "no page origin known: no post is taken, not even one naming none";
  // The page's own answer without an ID token: handed over, so the player hears of
  // it, but nobody is signed in.
  const CallbackReply empty =
      judge_callback(CallbackRequest{"POST", "/callback", host, page, "state=" + state + "&refresh_token=R"}, guard);
  // Accepted with an empty ID token: the reply is handed over, but signed_in() stays false.
  EXPECT_TRUE(empty.accepted);
  EXPECT_FALSE(empty.signed_in());
}

// ---- the listener over a plain socket ----

struct Reply {
  // Text up to the first CRLF; it holds the whole reply when there is none.
  std::string status;  // the status line
  std::string text;    // everything
};

// The origin of the page every listener below is started for.
const std::string kPage = "http://x/signin";
// What web_origin gives for kPage; post() sends it by default so the listener's origin check
// passes.
const std::string kPageOrigin = "http://x";

// A form post as a browser sends it from a page of `origin` (none when empty).
std::string post(int32_t port, const std::string& body, const std::string& host = "",
                 const std::string& origin = kPageOrigin) {
  const std::string h = host.empty() ? "127.0.0.1:" + std::to_string(port) : host;
  // The Origin header is left out entirely when origin is empty; Content-Length counts the body's
  // bytes.
  return "POST /callback HTTP/1.1\r\nHost: " + h + (origin.empty() ? "" : "\r\nOrigin: " + origin) +
         "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

tcp::socket connect_to(asio::io_context& ioc, int32_t port) {
  tcp::socket s(ioc);
  s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)));
  return s;
}

// Sends the request and reads until the listener closes the connection.
Reply exchange(int32_t port, const std::string& request) {
  asio::io_context ioc;
  tcp::socket s = connect_to(ioc, port);
  asio::write(s, asio::buffer(request));
  std::string text;
  boost::system::error_code ec;
  // Reading to the end of the stream ends in an error that ec absorbs, so the reply is whatever
  // arrived before the listener closed.
  asio::read(s, asio::dynamic_buffer(text), ec);
  return Reply{text.substr(0, text.find("\r\n")), text};
}

class Listener : public ::testing::Test {
 protected:
  // Each call replaces any earlier BrowserSignIn; open_url records the URL rather than opening a
  // browser, and the timeout is seconds per request.
  BrowserSignIn& make(double timeout = 30.0) {
    BrowserSignInSettings settings;
    settings.request_timeout_seconds = timeout;
    settings.open_url = [this](const std::string& url) { opened.push_back(url); };
    sign_in = std::make_unique<BrowserSignIn>(settings);
    return *sign_in;
  }
  // ID%2B1 is percent-encoded, so the result must carry the decoded ID+1.
  std::string right_body() const { return "state=" + sign_in->state() + "&id_token=ID%2B1&refresh_token=RT"; }
  void expect_right_post_works() {
    const Reply r = exchange(sign_in->port(), post(sign_in->port(), right_body()));
    EXPECT_EQ(r.status, "HTTP/1.1 200 OK");
    EXPECT_NE(r.text.find(std::string(sign_in_success_page())), std::string::npos);
    // eventually re-runs the lambda, which stores each take_result in result and reports whether
    // one has arrived.
    ASSERT_TRUE(eventually([&] { return result = sign_in->take_result(), result.has_value(); }));
    EXPECT_EQ(result->id_token, "ID+1");
    EXPECT_EQ(result->refresh_token, "RT");
  }

  std::unique_ptr<BrowserSignIn> sign_in;
  std::vector<std::string> opened;
  std::optional<SignInResult> result;
};

TEST_F(Listener, OpensThePageWithItsPortAndState) {
  BrowserSignIn& s = make();
  ASSERT_TRUE(s.start("http://127.0.0.2:7000/signin", true));
  // The listener's port must fall between 49152 and 65151.
  EXPECT_GE(s.port(), 49152);
  EXPECT_LE(s.port(), 65151);
  EXPECT_EQ(s.state().size(), 32u);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], sign_in_page_url("http://127.0.0.2:7000/signin", s.port(), s.state()));
  // A second start without asking for the browser still succeeds and opens nothing more.
  ASSERT_TRUE(s.start(kPage, false));
  EXPECT_EQ(opened.size(), 1u) << "not asked to open the browser";
}

TEST_F(Listener, RefusesWrongRequestsAndStaysOpenForTheRightOne) {
  BrowserSignIn& s = make();
  ASSERT_TRUE(s.start(kPage, false));
  const int32_t port = s.port();
  // Sent as both state and token in the wrong-state post; no reply may contain it, proving nothing
  // from a request is echoed back.
  const std::string canary = "canary-request-field-7f3a";
  const std::vector<std::pair<const char*, std::string>> wrong = {
      {"wrong state", post(port, "state=" + canary + "&id_token=" + canary)},
      {"GET", "GET /callback?state=" + s.state() + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n"},
      {"wrong path", "POST /login HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                         "\r\nContent-Length: " + std::to_string(right_body().size()) + "\r\n\r\n" + right_body()},
      {"wrong Host", post(port, right_body(), "evil.example:" + std::to_string(port))},
      {"another site's page with the right state", post(port, right_body(), "", "https://evil.example")},
      {"no Origin with the right state", post(port, right_body(), "", "")},
      {"oversized body", post(port, right_body() + "&pad=" + std::string(17 * 1024, 'x'))},
      {"not HTTP", "\x16\x03\x01 hello\r\n\r\n"},
  };
  for (const auto& [what, request] : wrong) {
    const Reply r = exchange(port, request);
    EXPECT_EQ(r.status, "HTTP/1.1 400 Bad Request") << what;
    EXPECT_NE(r.text.find(std::string(kSignInRefused)), std::string::npos) << what;
    EXPECT_NE(r.text.find("Cache-Control: no-store"), std::string::npos) << what;
    EXPECT_EQ(r.text.find(canary), std::string::npos) << what << ": the answer echoes the request";
  }
  // None of the refused requests left a result, and the listener still takes the right post
  // afterwards.
  EXPECT_FALSE(s.take_result().has_value());
  expect_right_post_works();
  EXPECT_FALSE(s.listening()) << "taking the result ends the listener";
}

TEST_F(Listener, ATricklingClientIsClosedWithoutHoldingUpTheRightPost) {
  // The timeout is one second, while trickling one byte every 250 ms would take far longer, so the
  // write must fail; the timing check makes sure it wasn't cut before roughly that second.
  BrowserSignIn& s = make(1.0);
  ASSERT_TRUE(s.start(kPage, false));
  asio::io_context ioc;
  tcp::socket slow = connect_to(ioc, s.port());
  const std::string request = post(s.port(), right_body());
  bool write_failed = false;
  const auto started = std::chrono::steady_clock::now();
  std::thread trickle([&] {
    boost::system::error_code ec;
    for (size_t i = 0; i < request.size() && !ec; ++i) {
      asio::write(slow, asio::buffer(&request[i], 1), ec);
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // The loop stops at the first failed write, so ec holds that failure.
    write_failed = static_cast<bool>(ec);
  });
  // Joined before the checks because write_failed is written by the thread.
  trickle.join();
  EXPECT_TRUE(write_failed) << "the trickling connection was never cut";
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900))
      << "cut before its deadline";
  ASSERT_TRUE(s.listening()) << "the listener itself stays up";
  expect_right_post_works();
}

TEST_F(Listener, TwoHundredIdleConnectionsDoNotKeepOutTheRightPost) {
  BrowserSignIn& s = make();
  ASSERT_TRUE(s.start(kPage, false));
  asio::io_context ioc;
  std::vector<tcp::socket> idle;
  // Connected all at once, as a flood would: the small listen backlog makes some
  // of them wait for the kernel's retry, which one at a time would take long.
  const tcp::endpoint at(asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(s.port()));
  int connected = 0;
  for (int i = 0; i < 200; ++i) {
    idle.emplace_back(ioc);
    // Each successful connect counts once; the sockets stay open in idle while the right post is
    // made.
    idle.back().async_connect(at, [&](const boost::system::error_code& ec) { connected += ec ? 0 : 1; });
  }
  // Runs until every pending connect has completed or failed.
  ioc.run();
  EXPECT_EQ(connected, 200);
  expect_right_post_works();
}

TEST_F(Listener, ANewStartRefusesThePostOfTheEarlierPage) {
  BrowserSignIn& s = make();
  ASSERT_TRUE(s.start(kPage, false));
  const std::string first_state = s.state();
  // Restarting draws a new state; a post with the old state gets 400, while one with the new state
  // still works.
  ASSERT_TRUE(s.start(kPage, false));
  EXPECT_NE(s.state(), first_state);
  const Reply r = exchange(s.port(), post(s.port(), "state=" + first_state + "&id_token=old"));
  EXPECT_EQ(r.status, "HTTP/1.1 400 Bad Request");
  expect_right_post_works();
}

TEST_F(Listener, AnAnswerWithoutAnIdTokenSaysTheSignInFailedAndIsHandedOver) {
  BrowserSignIn& s = make();
  ASSERT_TRUE(s.start(kPage, false));
  // An empty id_token gets 400 and the failed page, yet the result is still handed over and the
  // listener stops.
  const Reply r = exchange(s.port(), post(s.port(), "state=" + s.state() + "&id_token=&refresh_token=RT"));
  EXPECT_EQ(r.status, "HTTP/1.1 400 Bad Request");
  EXPECT_NE(r.text.find(std::string(sign_in_failed_page())), std::string::npos);
  EXPECT_EQ(r.text.find("signed in."), std::string::npos) << r.text;
  ASSERT_TRUE(eventually([&] { return result = s.take_result(), result.has_value(); }));
  EXPECT_TRUE(result->id_token.empty());
  EXPECT_FALSE(s.listening());
}

TEST_F(Listener, APageThatIsNotAWebAddressIsNeitherOpenedNorListenedFor) {
  BrowserSignIn& s = make();
  // Pages that aren't http or https web addresses make start return false, with no listener and
  // nothing opened.
  for (const char* page : {"file:///tmp/signin.html", "javascript:alert(1)", "vaun://signin", ""}) {
    EXPECT_FALSE(s.start(page, true)) << page;
    EXPECT_FALSE(s.listening()) << page;
  }
  EXPECT_TRUE(opened.empty());
}

// ---- the file of refresh tokens ----

TEST(SignInFile, IsOwnerOnlyAndKeepsOtherServersEntries) {
  TempDir dir;
  // Two servers share signin.json, which must be owner read-write only; storing an empty token
  // clears only that server's entry, and no temporary file is left behind.
  store_refresh_token(dir, "ws://a", "token-a");
  store_refresh_token(dir, "ws://b", "token-b");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "signin.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(load_refresh_token(dir, "ws://a"), "token-a");
  store_refresh_token(dir, "ws://a", "");
  EXPECT_EQ(load_refresh_token(dir, "ws://a"), "");
  EXPECT_EQ(load_refresh_token(dir, "ws://b"), "token-b");
  EXPECT_FALSE(std::filesystem::exists(dir / "signin.json.tmp"));
}

TEST(SignInFile, ABrokenFileReadsAsEmptyAndIsRewrittenWhole) {
  TempDir dir;
  // Truncated JSON, an array, a non-string value and an empty file each read as empty; a later
  // store writes a file from which the new entry reads back and the broken one stays empty.
  for (const char* broken : {"{\"ws://a\": ", "[\"ws://a\"]", "{\"ws://a\": 5}", ""}) {
    std::ofstream(dir / "signin.json", std::ios::trunc) << broken;
    EXPECT_EQ(load_refresh_token(dir, "ws://a"), "") << broken;
  }
  store_refresh_token(dir, "ws://b", "token-b");
  EXPECT_EQ(load_refresh_token(dir, "ws://b"), "token-b");
  EXPECT_EQ(load_refresh_token(dir, "ws://a"), "");
}

// A file far larger than tokens can fill is not read (a 100 MB one once cost 1.7 GB
// and eleven seconds), and is never written over by a store, which would keep the
// one new token and lose every other server's.
TEST(SignInFile, AFileTooLargeToReadIsLeftAsItIs) {
  // Two oversized files: one padded with about 1.2 MB of spaces, one holding over 20000 numbers.
  // Loading either returns empty and logs it; storing to either logs and leaves its bytes
  // unchanged.
  const std::string padding(300 * 1024, ' ');
  std::string many_values = R"({"ws://b": "token-b", "pad": [)";
  for (int i = 0; i < 20000; ++i) many_values += "0,";
  many_values += "0]}";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"more bytes", "{\"ws://b\": \"token-b\"" + padding + padding + padding + padding + "}"},
      {"more values", many_values},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::ofstream(dir / "signin.json", std::ios::binary) << c.bytes;
    vaun::test::LogCapture log;
    EXPECT_EQ(load_refresh_token(dir, "ws://b"), "");
    EXPECT_TRUE(log.saw("signin.json not read"));
    store_refresh_token(dir, "ws://a", "token-a");
    store_refresh_token(dir, "ws://b", "");
    EXPECT_TRUE(log.saw("is left as it is"));
    EXPECT_EQ(read_file(dir / "signin.json"), c.bytes);
    EXPECT_FALSE(std::filesystem::exists(dir / "signin.json.tmp"));
  }
}

TEST(SignInFile, NoFolderMeansNothingIsKept) {
  // With an empty folder path, storing keeps nothing and loading returns empty.
  store_refresh_token({}, "ws://a", "t");
  EXPECT_EQ(load_refresh_token({}, "ws://a"), "");
}

}  // namespace
}  // namespace vaun::client

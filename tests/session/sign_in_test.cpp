// The sign-in steps of a session against messages as a remote or a local server
// would send them: which login goes out, which token is kept, and the sign-in screen.
#include "session/requests.h"
#include "session/session.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace vaun::client;
using vaun::test::TempDir;

namespace {

const std::string kRemote = "wss://play.example.org/ws";

// A session for `server` keeping its sign-ins in `folder`, with the login it would send.
void prepare(Session& session, const std::string& server, const std::filesystem::path& folder) {
  session.server = server;
  session.player_folder = folder;
  prepare_login(session, "unused");
}

// The sign-in step against messages as a remote server would send them.
TEST(SessionSignIn, RemoteAndLocalServersAnswerDifferently) {
  TempDir dir;
  struct Case {
    const char* url;
    bool remote;
    const char* welcomed;  // the status once welcomed
  };
  // A remote server's sign-in screen invites the player until the button is pressed;
  // a local server signs in by name at once. Only the URL's host makes it local.
  for (const Case& c : {Case{"wss://play.example.org/ws", true, "Sign in to wake in the world."},
                        Case{"ws://localhost:7341", false, "Signing in..."},
                        Case{"ws://127.0.0.3:7480/?x=://localhost", true, "Sign in to wake in the world."}}) {
    Session session;
    prepare(session, c.url, dir.path());
    EXPECT_EQ(session.remote, c.remote) << c.url;
    const Json welcome = {{"t", "welcome"}, {"signin_url", "https://play.example.org/signin"}};
    receive_message(session, welcome, Json(), 0.0f);
    EXPECT_EQ(session.model.screen, c.remote ? Screen::SignIn : Screen::Connecting) << c.url;
    EXPECT_EQ(session.model.status, c.welcomed) << c.url;
    session.model.screen = Screen::Connecting;
    const Json refused = {{"t", "auth_fail"}, {"method", c.remote ? "firebase" : "dev"}};
    receive_message(session, refused, Json(), 0.0f);
    EXPECT_EQ(session.model.screen, c.remote ? Screen::SignIn : Screen::Connecting) << c.url;
    EXPECT_EQ(session.model.status, "Could not sign in: unknown");
  }
}

// A server whose sign-in page is no web address: nothing is opened or listened for,
// since the browser's answer could not be told from another site's.
TEST(SessionSignIn, ASignInPageThatIsNoWebAddressIsNotOpened) {
  TempDir dir;
  for (const char* page : {"file:///etc/passwd", "javascript:alert(1)", "vaun-helper:run"}) {
    Session session;
    prepare(session, kRemote, dir.path());
    receive_message(session, Json{{"t", "welcome"}, {"signin_url", page}}, Json(), 0.0f);
    ASSERT_EQ(session.model.screen, Screen::SignIn) << page;
    start_sign_in(session);
    EXPECT_EQ(session.model.status, "This server's sign-in page is not a web address.") << page;
    EXPECT_FALSE(session.sign_in.listening()) << page;
  }
}

// Which token a refused or accepted login leaves kept, and what the next login is.
TEST(SessionSignIn, OnlyTheRefusalOfTheKeptTokenForgetsItAndLoginsFollowTheFreshest) {
  const std::string server = "wss://play.example.org/ws";
  const Json refresh_1 = {{"t", "login"}, {"method", "firebase"}, {"refresh_token", "r1"}};
  const Json refresh_2 = {{"t", "login"}, {"method", "firebase"}, {"refresh_token", "r2"}};
  const Json id_login = {{"t", "login"}, {"method", "firebase"}, {"id_token", "i1"}};
  const Json refused = {{"t", "auth_fail"}, {"method", "firebase"}, {"reason", "spent"}};
  const Json accepted = {{"t", "auth_ok"}, {"account", "a"}};
  const Json accepted_fresh = {{"t", "auth_ok"}, {"account", "a"}, {"refresh_token", "r2"}};
  struct Case {
    const char* name;
    const char* kept;
    Json message;
    Json answered;
    const char* kept_after;
    bool shown;
    bool sign_in_screen;
    Json next_login;
  };
  const Case cases[] = {
      {"a refusal of an older token than the kept one", "r2", refused, refresh_1, "r2", false, false, refresh_2},
      {"a refusal of the kept token", "r2", refused, refresh_2, "", true, true, Json()},
      {"a stale ID token with a refresh token kept", "r1", refused, id_login, "r1", false, false, refresh_1},
      {"a stale ID token and nothing kept", "", refused, id_login, "", true, true, Json()},
      {"a refusal answering no known login, nothing kept", "", refused, Json(), "", true, true, Json()},
      {"an acceptance with a fresh token", "r1", accepted_fresh, refresh_1, "r2", true, false, refresh_2},
      {"an acceptance of the ID token", "r1", accepted, id_login, "r1", true, false, refresh_1},
      {"an acceptance with nothing kept", "", accepted, id_login, "", true, false, id_login},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    store_refresh_token(dir, server, c.kept);
    Session session;
    prepare(session, server, dir.path());
    if (!c.answered.is_null()) session.link.set_login(c.answered);
    EXPECT_EQ(receive_message(session, c.message, c.answered, 0.0f), c.shown);
    EXPECT_EQ(load_refresh_token(dir, server), c.kept_after);
    EXPECT_EQ(session.model.screen == Screen::SignIn, c.sign_in_screen);
    EXPECT_EQ(session.link.login(), c.next_login);
  }
}

// What the sign-in screen says follows the player, not the connection: a welcome
// after a reconnection keeps the words of the step the player is at.
TEST(SessionSignIn, TheSignInScreenKeepsItsWordsThroughAReconnection) {
  TempDir dir;
  Session session;
  prepare(session, kRemote, dir.path());
  const Json welcome = {{"t", "welcome"}, {"signin_url", "https://play.example.org/signin"}};
  auto welcomed = [&] {
    receive_message(session, welcome, Json(), 0.0f);
  };
  welcomed();
  ASSERT_EQ(session.model.screen, Screen::SignIn);
  welcomed();
  EXPECT_EQ(session.model.status, "Sign in to wake in the world.");
  start_sign_in(session);
  ASSERT_TRUE(session.sign_in.listening());
  welcomed();
  EXPECT_EQ(session.model.screen, Screen::SignIn);
  EXPECT_EQ(session.model.status, "Finish signing in in your browser, then come back here.");
}

TEST(SessionSignIn, AuthOkKeepsTheFresherTokenAndAnEmptyOneForgetsIt) {
  TempDir dir;
  Session session;
  prepare(session, kRemote, dir.path());
  receive_message(session, Json{{"t", "auth_ok"}, {"account", "a"}, {"refresh_token", "fresh"}}, Json(), 0.0f);
  EXPECT_EQ(load_refresh_token(dir, session.server), "fresh");
  // With a stored token the welcome does not call for the browser, but its page is
  // kept for when the token is refused.
  receive_message(session, Json{{"t", "welcome"}, {"signin_url", "https://x/signin"}}, Json(), 0.0f);
  EXPECT_EQ(session.model.screen, Screen::Connecting);
  EXPECT_EQ(session.model.signin_url, "https://x/signin");
  receive_message(session, Json{{"t", "auth_ok"}, {"account", "a"}}, Json(), 0.0f);
  EXPECT_EQ(load_refresh_token(dir, session.server), "fresh") << "no token in the message: kept";
  receive_message(session, Json{{"t", "auth_ok"}, {"account", "a"}, {"refresh_token", ""}}, Json(), 0.0f);
  EXPECT_EQ(load_refresh_token(dir, session.server), "");
}

}  // namespace

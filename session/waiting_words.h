#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// One action the player typed, on its way to the server.
struct WaitingWords {
  std::string id;  // the act's action id: made once, the same on every resend and after a restart
  std::string text;
};

// The player's words for one server and one account, oldest first. They stay in a
// file until the server has them, so neither a lost connection, a server that died
// holding them, nor a closed window loses them. One action is out at a time, so the
// answers come back in the order the words went.
struct Outbox {
  std::string url;
  std::string account;
  std::filesystem::path file;  // empty: kept in memory only
  bool open = false;           // url and account are set; words typed before stay in memory
  std::vector<WaitingWords> words;
  bool ready = false;      // this connection's login was answered with where the game stands
  bool in_flight = false;  // words.front() went out on this connection and is not yet answered
  bool heard = false;      // the server echoed the words in flight, which are then no longer kept
};

// Where the words for `url` and `account` are kept inside `folder`: a name made from
// a hash of the two, so no outside text ever becomes part of a path. Empty when
// `folder` is.
std::filesystem::path waiting_words_file(const std::filesystem::path& folder, std::string_view url,
                                         std::string_view account);

// Points the outbox at `url` and `account` and takes up the words an earlier run left
// for them, before any typed while it was not yet open. Nothing changes when it
// already serves both.
void open_outbox(Outbox& box, const std::filesystem::path& folder, const std::string& url,
                 const std::string& account);

// Keeps new words under a fresh id and saves them; the id.
std::string add_waiting_words(Outbox& box, const std::string& text);

// A new or lost connection: whatever was out may not have arrived and goes out again,
// once the server has said where the game stands (`outbox_ready`).
void outbox_reconnected(Outbox& box);
void outbox_ready(Outbox& box);

// The words to send now, or null when none wait, the connection is not ready or an
// action is still out.
const WaitingWords* words_to_send(const Outbox& box);
void words_sent(Outbox& box);

// The server echoed the words in flight: it has them.
void words_heard(Outbox& box);

// The server answered the action in flight with its state; false when none was out.
bool words_answered(Outbox& box);

// The server refused the action in flight (an error, not its state): that action and
// every one behind it, which would have followed it into the story, leave the outbox
// for the player to have back, oldest first. Nothing when none was out, or when the
// server had already echoed it; the words behind it then stay and go out as usual.
std::vector<WaitingWords> words_refused(Outbox& box);

// How many words wait and have not gone out on this connection.
std::size_t words_unsent(const Outbox& box);

// A fresh action id: random, so ids of different runs and clients do not meet.
std::string make_action_id();

}  // namespace vaun::client

#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vaun::client {

// One action the player typed, on its way to the server.
struct PendingAct {
  std::string id;  // the act's action id: made once, the same on every resend and after a restart
  std::string text;
};

// The player's actions for one server and one account, oldest first. They stay in a
// file until the server has them, so neither a lost connection, a server that died
// holding them, nor a closed window loses them. One action is out at a time, so the
// answers come back in the order the actions went.
struct Outbox {
  std::string url;
  std::string account;
  std::filesystem::path file;  // empty: kept in memory only
  bool open = false;           // url and account are set; actions typed before stay in memory
  std::vector<PendingAct> acts;
  bool ready = false;      // this connection's login was answered with where the game stands
  bool in_flight = false;  // acts.front() went out on this connection and is not yet answered
  bool heard = false;      // the server echoed the action in flight, which is then no longer kept
};

// Where the actions for `url` and `account` are kept inside `folder`: a name made from
// a hash of the two, so no outside text ever becomes part of a path. Empty when
// `folder` is.
std::filesystem::path outbox_file(const std::filesystem::path& folder, std::string_view url, std::string_view account);

// Points the outbox at `url` and `account` and takes up the actions an earlier run left
// for them, before any typed while it was not yet open. Nothing changes when it
// already serves both.
void open_outbox(Outbox& box, const std::filesystem::path& folder, const std::string& url, const std::string& account);

// Keeps a new action under a fresh id and saves it; the id.
std::string add_act(Outbox& box, const std::string& text);

// A new or lost connection: whatever was out may not have arrived and goes out again,
// once the server has said where the game stands (`outbox_ready`).
void outbox_reconnected(Outbox& box);
void outbox_ready(Outbox& box);

// The action to send now, or null when none waits, the connection is not ready or an
// action is still out.
const PendingAct* act_to_send(const Outbox& box);
void act_sent(Outbox& box);

// The server echoed the action in flight: it has it.
void act_heard(Outbox& box);

// The server answered the action in flight with its state; false when none was out.
bool act_answered(Outbox& box);

// The server refused the action in flight (an error, not its state): that action and
// every one behind it, which would have followed it into the story, leave the outbox
// for the player to have back, oldest first. Nothing when none was out, or when the
// server had already echoed it; the actions behind it then stay and go out as usual.
std::vector<PendingAct> acts_refused(Outbox& box);

// How many actions wait and have not gone out on this connection.
std::size_t acts_unsent(const Outbox& box);

// A fresh action id: random, so ids of different runs and clients do not meet.
std::string make_action_id();

}  // namespace vaun::client

// The player's actions between the input box and the server, kept on disk while they wait.
#include "session/outbox.h"

#include "common/files.h"
#include "common/json.h"
#include "common/json_read.h"
#include "common/log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <system_error>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// A file larger than this, or holding more actions, was not written by this client.
constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;
// read_acts stops at this many acts.
constexpr std::size_t kMaxActsKept = 1000;

// FNV-1a: stable across platforms and runs, unlike std::hash.
std::uint64_t stable_hash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string hex16(std::uint64_t value) {
  char buffer[17];
  // Sixteen zero-padded hex digits plus the terminator fill the 17-byte buffer, so every id part
  // has the same width.
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return buffer;
}

std::vector<PendingAct> read_acts(const Json& list) {
  std::vector<PendingAct> acts;
  for (const Json& item : list) {
    PendingAct act{text_or(item, "id", ""), text_or(item, "text", "")};
    // Empty words are skipped before the cap check, so they do not count toward it. A missing id
    // gets a fresh one.
    if (act.text.empty()) continue;
    if (act.id.empty()) act.id = make_action_id();
    if (acts.size() == kMaxActsKept) {
      log_line("waiting words: only the first %zu are kept", kMaxActsKept);
      break;
    }
    acts.push_back(std::move(act));
  }
  return acts;
}

// The actions kept for the outbox's server and account; none when the file is missing
// or is not one this client wrote for them.
std::vector<PendingAct> load_acts(const Outbox& box) {
  std::error_code ec;
  // An empty path or a missing file gives no acts and no log line.
  if (box.file.empty() || !fs::exists(box.file, ec)) return {};
  const std::uintmax_t size = fs::file_size(box.file, ec);
  if (ec || size > kMaxFileBytes) {
    log_line("waiting words: %s is not a readable file of words; ignored", path_utf8(box.file).c_str());
    return {};
  }
  const std::optional<std::string> bytes = read_file(box.file);
  const Json file = bytes ? parse_json(*bytes) : Json();
  // The name comes from a hash, so the server and account stored inside the file must match as
  // well; otherwise the file is ignored.
  if (!file.is_object() || text_or(file, "server", "") != box.url || text_or(file, "account", "") != box.account) {
    log_line("waiting words: %s is not this server's and account's; ignored", path_utf8(box.file).c_str());
    return {};
  }
  if (!member(file, "words").is_array()) {
    log_line("waiting words: %s holds no list of words; ignored", path_utf8(box.file).c_str());
    return {};
  }
  return read_acts(member(file, "words"));
}

void save_acts(const Outbox& box) {
  if (box.file.empty()) return;
  std::error_code ec;
  // An empty outbox removes its file rather than keeping an empty list.
  if (box.acts.empty()) {
    fs::remove(box.file, ec);
    if (ec) log_line("waiting words: could not remove %s: %s", path_utf8(box.file).c_str(), ec.message().c_str());
    return;
  }
  Json list = Json::array();
  for (const PendingAct& act : box.acts) list.push_back(Json{{"id", act.id}, {"text", act.text}});
  const Json file{{"server", box.url}, {"account", box.account}, {"words", list}};
  // The player's own words: for the player's eyes only.
  if (!write_file_atomic(box.file, dump_json(file, 1), true)) {
    log_line("waiting words: could not save %s; they wait in memory only", path_utf8(box.file).c_str());
  }
}

// Callers check that acts is not empty before calling.
void drop_front(Outbox& box) {
  box.acts.erase(box.acts.begin());
  save_acts(box);
}

}  // namespace

fs::path outbox_file(const fs::path& folder, std::string_view url, std::string_view account) {
  if (folder.empty()) return {};
  std::string key(url);
  // The newline keeps url and account apart within the hashed key.
  key += '\n';
  key += account;
  return folder / ("words-" + hex16(stable_hash(key)) + ".json");
}

void open_outbox(Outbox& box, const fs::path& folder, const std::string& url, const std::string& account) {
  const fs::path file = outbox_file(folder, url, account);
  // Reopening the same box changes nothing, so its ready and in-flight state stays.
  if (box.open && box.url == url && box.account == account && box.file == file) return;
  std::vector<PendingAct> typed_before;
  // Words typed while no box was open are carried into the new one. When an open box switches
  // server or account, its acts leave memory but stay in their file.
  if (!box.open) typed_before = std::move(box.acts);
  // The reset clears ready, in_flight and heard.
  box = Outbox{};
  box.url = url;
  box.account = account;
  box.file = file;
  box.open = true;
  box.acts = load_acts(box);
  if (!box.acts.empty()) log_line("waiting words: %zu kept from an earlier run", box.acts.size());
  if (typed_before.empty()) return;
  // Acts from earlier runs come first, then those typed since, and the merged list is saved at
  // once.
  box.acts.insert(box.acts.end(), typed_before.begin(), typed_before.end());
  save_acts(box);
}

std::string add_act(Outbox& box, const std::string& text) {
  box.acts.push_back(PendingAct{make_action_id(), text});
  save_acts(box);
  return box.acts.back().id;
}

void outbox_reconnected(Outbox& box) {
  // After this, nothing goes out until outbox_ready.
  box.ready = false;
  box.in_flight = false;
  box.heard = false;
}

void outbox_ready(Outbox& box) { box.ready = true; }

const PendingAct* act_to_send(const Outbox& box) {
  // Only one act is out at a time, and it is always the front one.
  return !box.ready || box.in_flight || box.acts.empty() ? nullptr : &box.acts.front();
}

void act_sent(Outbox& box) {
  box.in_flight = true;
  box.heard = false;
}

void act_heard(Outbox& box) {
  // A heard act is dropped at once, while in_flight stays true until the answer.
  if (!box.in_flight || box.heard || box.acts.empty()) return;
  box.heard = true;
  drop_front(box);
}

bool act_answered(Outbox& box) {
  if (!box.in_flight) return false;
  // When the act was already heard, the front was dropped then, so it is not dropped again.
  if (!box.heard && !box.acts.empty()) drop_front(box);
  box.in_flight = false;
  box.heard = false;
  return true;
}

std::vector<PendingAct> acts_refused(Outbox& box) {
  std::vector<PendingAct> refused;
  // Only an unheard act comes back, together with every act behind it. Once heard, the front is
  // already gone and the rest stay queued.
  if (box.in_flight && !box.heard) {
    refused = std::move(box.acts);
    box.acts.clear();
    save_acts(box);
  }
  box.in_flight = false;
  box.heard = false;
  return refused;
}

std::size_t acts_unsent(const Outbox& box) {
  // For example, with 3 acts and the front out but unheard, 2 are unsent; once it is heard and
  // dropped, both that remain are unsent.
  const std::size_t out = box.in_flight && !box.heard ? 1 : 0;
  return box.acts.size() - std::min(out, box.acts.size());
}

std::string make_action_id() {
  // The generator is seeded once per process from two 32-bit random_device draws.
  static std::mt19937_64 random{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  // Two 64-bit draws give a 32-character hex id.
  return hex16(random()) + hex16(random());
}

}  // namespace vaun::client

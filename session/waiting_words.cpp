// The player's words between the input box and the server, kept on disk while they wait.
#include "session/waiting_words.h"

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

// A file larger than this, or holding more words, was not written by this client.
constexpr std::uintmax_t kMaxFileBytes = 4 * 1024 * 1024;
// Words read back from the file beyond this count are dropped, with a single log line, rather than
// loaded.
constexpr std::size_t kMaxWordsKept = 1000;

// FNV-1a: stable across platforms and runs, unlike std::hash.
std::uint64_t stable_hash(std::string_view text) {
  // Each byte is XORed in and then multiplied; the cast to unsigned char keeps bytes above 127
  // from sign-extending, and the unsigned multiplication wraps modulo 2^64.
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// Always 16 lowercase hex digits with leading zeros, so 255 becomes "00000000000000ff"; the 17th
// byte holds the terminator.
std::string hex16(std::uint64_t value) {
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
  return buffer;
}

// Entries with empty text are skipped, and one without an id gets a fresh one. The cap is checked
// before pushing, so exactly kMaxWordsKept are kept and the log line appears only when more
// follow.
std::vector<WaitingWords> read_words(const Json& list) {
  std::vector<WaitingWords> words;
  for (const Json& item : list) {
    WaitingWords w{text_or(item, "id", ""), text_or(item, "text", "")};
    if (w.text.empty()) continue;
    if (w.id.empty()) w.id = make_action_id();
    if (words.size() == kMaxWordsKept) {
      log_line("waiting words: only the first %zu are kept", kMaxWordsKept);
      break;
    }
    words.push_back(std::move(w));
  }
  return words;
}

// The words kept for the outbox's server and account; none when the file is missing
// or is not one this client wrote for them.
std::vector<WaitingWords> load_words(const Outbox& box) {
  // The error_code overloads keep a missing or unreadable file from throwing; a failed file_size
  // sets ec and the file is ignored.
  std::error_code ec;
  if (box.file.empty() || !fs::exists(box.file, ec)) return {};
  const std::uintmax_t size = fs::file_size(box.file, ec);
  if (ec || size > kMaxFileBytes) {
    log_line("waiting words: %s is not a readable file of words; ignored", path_utf8(box.file).c_str());
    return {};
  }
  const std::optional<std::string> bytes = read_file(box.file);
  const Json file = bytes ? parse_json(*bytes) : Json();
  // The file name only hashes server and account, so the copies inside must match too, or another
  // account's words could be sent under this one.
  if (!file.is_object() || text_or(file, "server", "") != box.url || text_or(file, "account", "") != box.account) {
    log_line("waiting words: %s is not this server's and account's; ignored", path_utf8(box.file).c_str());
    return {};
  }
  if (!member(file, "words").is_array()) {
    log_line("waiting words: %s holds no list of words; ignored", path_utf8(box.file).c_str());
    return {};
  }
  return read_words(member(file, "words"));
}

// An empty list removes the file instead of writing an empty one, so the next run loads nothing. A
// failed write leaves the words in memory only.
void save_words(const Outbox& box) {
  if (box.file.empty()) return;
  std::error_code ec;
  if (box.words.empty()) {
    fs::remove(box.file, ec);
    if (ec) log_line("waiting words: could not remove %s: %s", path_utf8(box.file).c_str(), ec.message().c_str());
    return;
  }
  Json list = Json::array();
  for (const WaitingWords& w : box.words) list.push_back(Json{{"id", w.id}, {"text", w.text}});
  const Json file{{"server", box.url}, {"account", box.account}, {"words", list}};
  // The player's own words: for the player's eyes only.
  if (!write_file_atomic(box.file, dump_json(file, 1), true)) {
    log_line("waiting words: could not save %s; they wait in memory only", path_utf8(box.file).c_str());
  }
}

// Callers check that words is not empty before calling.
void drop_front(Outbox& box) {
  box.words.erase(box.words.begin());
  save_words(box);
}

}  // namespace

// The newline between url and account keeps ("ab", "c") and ("a", "bc") from hashing the same key.
fs::path waiting_words_file(const fs::path& folder, std::string_view url, std::string_view account) {
  if (folder.empty()) return {};
  std::string key(url);
  key += '\n';
  key += account;
  return folder / ("words-" + hex16(stable_hash(key)) + ".json");
}

// A box that was already open loses its words when pointed elsewhere; only an unopened box passes
// on what was typed. Those words go after the ones loaded from the earlier run and are saved at
// once. Resetting to Outbox{} also clears ready and in_flight.
void open_outbox(Outbox& box, const fs::path& folder, const std::string& url, const std::string& account) {
  const fs::path file = waiting_words_file(folder, url, account);
  if (box.open && box.url == url && box.account == account && box.file == file) return;
  std::vector<WaitingWords> typed_before;
  if (!box.open) typed_before = std::move(box.words);
  box = Outbox{};
  box.url = url;
  box.account = account;
  box.file = file;
  box.open = true;
  box.words = load_words(box);
  if (!box.words.empty()) log_line("waiting words: %zu kept from an earlier run", box.words.size());
  if (typed_before.empty()) return;
  box.words.insert(box.words.end(), typed_before.begin(), typed_before.end());
  save_words(box);
}

std::string add_waiting_words(Outbox& box, const std::string& text) {
  box.words.push_back(WaitingWords{make_action_id(), text});
  save_words(box);
  return box.words.back().id;
}

// Whatever was in flight counts as unsent again, so words_to_send offers the front once
// outbox_ready is called.
void outbox_reconnected(Outbox& box) {
  box.ready = false;
  box.in_flight = false;
  box.heard = false;
}

void outbox_ready(Outbox& box) { box.ready = true; }

const WaitingWords* words_to_send(const Outbox& box) {
  return !box.ready || box.in_flight || box.words.empty() ? nullptr : &box.words.front();
}

void words_sent(Outbox& box) {
  box.in_flight = true;
  box.heard = false;
}

// The echo drops the front at once; the answer then finds heard set and drops nothing, and a
// second echo is ignored.
void words_heard(Outbox& box) {
  if (!box.in_flight || box.heard || box.words.empty()) return;
  box.heard = true;
  drop_front(box);
}

// An answer that came without an echo drops the front here.
bool words_answered(Outbox& box) {
  if (!box.in_flight) return false;
  if (!box.heard && !box.words.empty()) drop_front(box);
  box.in_flight = false;
  box.heard = false;
  return true;
}

// When the echo came first, the front is already gone and the words behind it stay.
std::vector<WaitingWords> words_refused(Outbox& box) {
  std::vector<WaitingWords> refused;
  if (box.in_flight && !box.heard) {
    refused = std::move(box.words);
    box.words.clear();
    save_words(box);
  }
  box.in_flight = false;
  box.heard = false;
  return refused;
}

// With three words and one in flight unheard, two remain; after an echo the front is already
// removed and nothing is subtracted. min keeps the subtraction from wrapping below zero.
std::size_t words_unsent(const Outbox& box) {
  const std::size_t out = box.in_flight && !box.heard ? 1 : 0;
  return box.words.size() - std::min(out, box.words.size());
}

// Seeded once per process from two 32-bit draws; each id is two 64-bit draws, 32 hex digits.
std::string make_action_id() {
  static std::mt19937_64 random{[] {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
  }()};
  return hex16(random()) + hex16(random());
}

}  // namespace vaun::client

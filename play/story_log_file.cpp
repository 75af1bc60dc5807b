// The log's file: its name, telling one of this client's logs from any other file,
// reading back its newest fingerprints, and appending an entry.
#include "play/story_log.h"

#include "common/files.h"
#include "common/log.h"
#include "common/new_file.h"
#include "common/utf8.h"
#include "net/ws_url.h"

#include <fstream>
#include <system_error>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// The first line of every log this client writes; a file without it is not one.
constexpr std::string_view kFirstLine = "<!-- The Vaun story log -->\n";

// A tail this long holds the newest fingerprints unless entries are very long; then
// fewer are laid against a replay, which still finds its place.
constexpr std::uintmax_t kTailBytes = 2 * 1024 * 1024;

// Other names tried when the one chosen holds something else.
constexpr int kOtherNames = 20;

constexpr std::size_t kServerNameBytes = 80;

std::string fingerprint_line(uint64_t fingerprint) {
  std::string hex(16, '0');
  for (std::size_t i = 16; i-- > 0; fingerprint >>= 4) hex[i] = "0123456789abcdef"[fingerprint & 0xF];
  return "<!-- " + hex + " -->";
}

// Entry text never makes such a line: Markdown's "<" is escaped in every entry.
std::optional<uint64_t> fingerprint_of(std::string_view line) {
  if (line.size() != 25 || !line.starts_with("<!-- ") || !line.ends_with(" -->")) return std::nullopt;
  uint64_t value = 0;
  for (const char c : line.substr(5, 16)) {
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<uint64_t>(digit);
  }
  return value;
}

std::vector<uint64_t> fingerprints_in(std::string_view text) {
  std::vector<uint64_t> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    if (auto f = fingerprint_of(text.substr(start, end - start))) out.push_back(*f);
    start = end + 1;
  }
  if (out.size() > kLogTailKept) out.erase(out.begin(), out.end() - static_cast<std::ptrdiff_t>(kLogTailKept));
  return out;
}

enum class Found { absent, ours, other };

struct Existing {
  Found found = Found::absent;
  bool empty = false;
  std::string why;  // for a file that is not ours
  std::vector<uint64_t> tail;
};

// What is at `path`: nothing, one of our logs (with its newest fingerprints), or
// something else, never to be written to.
Existing look_at(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (!fs::exists(status)) return {};
  if (!fs::is_regular_file(status)) return {Found::other, false, "not a plain file", {}};
  const std::uintmax_t size = fs::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) return {Found::other, false, "it cannot be read", {}};
  if (size == 0) return {Found::ours, true, "", {}};  // made, then cut off before its first line
  std::string head(std::min<std::uintmax_t>(size, kFirstLine.size()), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (!in || head != kFirstLine) return {Found::other, false, "it is not a story log of this client", {}};
  const std::uintmax_t from = size > kTailBytes ? size - kTailBytes : 0;
  std::string tail(size - from, '\0');
  in.seekg(static_cast<std::streamoff>(from));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  if (!in) return {Found::other, false, "its end cannot be read", {}};
  return {Found::ours, false, "", fingerprints_in(tail)};
}

fs::path name_in(const fs::path& folder, const std::string& name, int attempt) {
  std::string text = name;
  if (attempt > 1) text.insert(text.size() - 3, " (" + std::to_string(attempt) + ")");
  return folder / path_from_utf8(text);
}

std::string header(const std::string& character, const std::string& server_url) {
  const std::string who = markup_to_markdown(character);
  return std::string(kFirstLine) + "# " + (who.empty() ? "Someone" : who) + "\n\n*" +
         markup_to_markdown(log_server_name(server_url)) + "*\n";
}

// Writes bytes at the end of the file and hands them to the system before returning.
bool append_bytes(std::ofstream& out, std::string_view bytes) {
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace

std::string log_server_name(std::string_view url) {
  const std::optional<WsUrl> parsed = parse_ws_url(url);
  if (!parsed) return file_name_part(url, "server");
  std::string host;
  std::size_t start = 0;
  while (start <= parsed->host.size()) {
    std::size_t end = parsed->host.find('.', start);
    if (end == std::string::npos) end = parsed->host.size();
    // Each label alone: dots only ever stand between two of them, never as "..".
    const std::string label = file_name_part(std::string_view(parsed->host).substr(start, end - start), "");
    if (!label.empty()) host += (host.empty() ? "" : ".") + label;
    start = end + 1;
  }
  host.resize(utf8_fit(host, kServerNameBytes));
  while (!host.empty() && (host.back() == '.' || host.back() == ' ')) host.pop_back();
  return (host.empty() ? "server" : host) + " " + parsed->port;
}

std::string story_log_file_name(std::string_view character, std::string_view server_url) {
  return "The Vaun - " + file_name_part(character, "Someone") + " - " + log_server_name(server_url) + ".md";
}

bool open_story_log(StoryLog& log, const std::string& character, const std::string& server_url) {
  log.path.clear();
  log.out.close();
  log.out.clear();
  log.character = character;
  log.server = server_url;
  log.tail.clear();
  log.size = 0;
  log.lay_against_file = true;
  log.failed = false;
  const std::string name = story_log_file_name(character, server_url);
  for (int attempt = 1; attempt <= kOtherNames; ++attempt) {
    const fs::path path = name_in(log.folder, name, attempt);
    Existing existing = look_at(path);
    if (existing.found == Found::other) {
      log_line("story log: %s is kept as it is (%s); the log goes to another file", path_utf8(path).c_str(),
               existing.why.c_str());
      continue;
    }
    if (existing.found == Found::absent) {
      std::error_code ec;
      fs::create_directories(log.folder, ec);
      const NewFile made = write_new_file(path, header(character, server_url), false);
      if (made == NewFile::name_taken) continue;
      if (made == NewFile::failed) break;
    }
    log.out.open(path, std::ios::binary | std::ios::app);
    if (!log.out || (existing.empty && !append_bytes(log.out, header(character, server_url)))) break;
    log.path = path;
    std::error_code size_error;
    log.size = fs::file_size(path, size_error);
    if (size_error) log.size = 0;
    log.tail = std::move(existing.tail);
    log_line("story log: writing to %s", path_utf8(path).c_str());
    return true;
  }
  log_line("story log: no file for the story could be had in %s", path_utf8(log.folder).c_str());
  log.out.close();
  log.failed = true;
  return false;
}

bool append_log_entry(StoryLog& log, const StoryEntry& entry, const Stamp& arrived) {
  if (log.path.empty() || log.failed) return false;
  const uint64_t fingerprint = entry_fingerprint(entry);
  const std::string md = entry_markdown(entry);
  std::string block = "\n###### " + date_text(arrived) + " " + time_text(arrived) + "\n\n";
  if (!md.empty()) block += md + "\n";
  // The fingerprint last: an entry cut off by a crash has none, and is written again.
  block += fingerprint_line(fingerprint) + "\n";
  if (!append_bytes(log.out, block)) {
    log_line("story log: writing to %s failed; the log stops here for this session", path_utf8(log.path).c_str());
    log.out.close();
    log.failed = true;
    return false;
  }
  log.size += block.size();
  log.tail.push_back(fingerprint);
  if (log.tail.size() > kLogTailKept) log.tail.erase(log.tail.begin());
  return true;
}

}  // namespace vaun::client

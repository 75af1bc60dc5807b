// Reading the player's log back a stretch at a time, and searching it, without
// ever holding the whole file.
#include "play/log_reader.h"

#include "common/log.h"
#include "common/text.h"
#include "common/utf8.h"
#include "play/transcript.h"
#include "ui/rich_text.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

// index_log indexes a file only when its first bytes equal this line exactly, and scanning for
// entries then starts just after it.
constexpr std::string_view kFirstLine = "<!-- The Vaun story log -->\n";
// Each entry starts with a line that begins with this; index.starts holds each such line's byte
// offset, so entry i runs from starts[i] to starts[i+1], or to scanned for the last.
constexpr std::string_view kHeading = "###### ";
// The file is scanned this many bytes at a time, so memory stays bounded however long the log
// grows.
constexpr std::size_t kChunk = 64 * 1024;

// The file as it is now: its size, or nothing with the reason said in `index`.
bool still_readable(LogIndex& index, uint64_t& size) {
  // The error_code overloads keep a vanished or unreadable file from throwing on the worker; each
  // failure becomes a reason in index.problem instead.
  std::error_code ec;
  // symlink_status does not follow a link, so a symlink is refused as not a plain file.
  const fs::file_status status = fs::symlink_status(index.path, ec);
  if (!fs::is_regular_file(status)) {
    index.problem = fs::exists(status) ? "it is not a plain file" : "it is gone";
    return false;
  }
  size = fs::file_size(index.path, ec);
  if (ec) {
    index.problem = "its size cannot be read";
    return false;
  }
  // The index holds offsets into bytes read earlier; a shorter file leaves them pointing at other
  // bytes, and the caller forgets them all.
  if (size < index.scanned) {
    index.problem = "it became shorter than what was read";
    return false;
  }
  return true;
}

bool opens_as_log(std::ifstream& in, LogIndex& index) {
  std::string head(kFirstLine.size(), '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  if (!in || head != kFirstLine) {
    index.problem = "it is not a story log of this client";
    return false;
  }
  // Once the first line has matched, later calls skip this check and carry on from scanned.
  index.ours = true;
  index.scanned = kFirstLine.size();
  return true;
}

// The path and problem stay; the next index_log checks the first line again and rescans from the
// start.
void forget(LogIndex& index) {
  index.starts.clear();
  index.scanned = 0;
  index.mid_line = false;
  index.ours = false;
}

// Headings found in the bytes from `index.scanned`: only at the start of a line, so
// a heading written after an entry cut off mid-line (a killed client) is not taken
// for one unless a line break came first. A line's start too short to tell is left
// for the next call, unless nothing more will come.
void scan_lines(LogIndex& index, std::string_view bytes, bool at_end) {
  // Example, mid_line false and not at_end: bytes "ab\n###### x" give no heading for "ab", then
  // push scanned+3 for the unfinished heading line, set mid_line and advance scanned by 11.
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    const std::size_t stop = end == std::string_view::npos ? bytes.size() : end;
    if (!index.mid_line) {
      // An unfinished line shorter than the heading, such as a chunk ending in "###", cannot be
      // judged yet: stopping here leaves scanned before it, so the next chunk reads it whole.
      if (end == std::string_view::npos && stop - start < kHeading.size() && !at_end) break;
      if (bytes.substr(start, stop - start).starts_with(kHeading)) index.starts.push_back(index.scanned + start);
    }
    // A line with no break yet continues in the next chunk, and its later bytes must not be taken
    // for a line start there.
    index.mid_line = end == std::string_view::npos;
    start = stop + (end == std::string_view::npos ? 0 : 1);
  }
  // Only bytes already judged are counted; index_log stops when this does not move.
  index.scanned += start;
}

// Each backslash is dropped and the character after it kept as it is; a lone backslash at the very
// end stays.
std::string unescape(std::string_view md) {
  std::string out;
  out.reserve(md.size());
  for (std::size_t i = 0; i < md.size(); ++i) {
    if (md[i] == '\\' && i + 1 < md.size()) ++i;
    out += md[i];
  }
  return out;
}

std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The <= yields a last empty line after a final break, and one empty line for empty text.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

bool fingerprint_line(const std::string& line) {
  return line.size() == 25 && line.starts_with("<!-- ") && line.ends_with(" -->");
}

bool all_lines(const std::vector<std::string>& lines, std::string_view start) {
  return std::all_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.empty() || l.starts_with(start); });
}

// "*words*" without the emphasis, or nothing when the line is not wholly emphasised once.
std::optional<std::string> within_stars(std::string_view line) {
  // A line opening with two stars is bold, as a roll's label is, not emphasis.
  if (line.size() < 2 || line.front() != '*' || line.back() != '*' || line.starts_with("**")) return std::nullopt;
  return std::string(line.substr(1, line.size() - 2));
}

// Nothing is joined before the first non-empty line, so leading empty lines vanish; later empty
// lines keep their joints.
std::string joined(const std::vector<std::string>& lines, std::size_t from, std::string_view joint) {
  std::string out;
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (!out.empty()) out += joint;
    out += lines[i];
  }
  return out;
}

// "**Label** — total, *outcome* (expression [dice])" back into a roll's fields.
bool read_roll_line(const std::string& line, StoryEntry& e) {
  constexpr std::string_view kDash = " \xE2\x80\x94 ";
  // Searching from 2 skips the opening stars; the label must then be followed by the closing
  // stars, a space and the dash.
  const std::size_t close = line.find("** ", 2);
  if (!line.starts_with("**") || close == std::string::npos || line.compare(close + 2, kDash.size(), kDash) != 0) {
    return false;
  }
  e.kind = "roll";
  e.label = unescape(line.substr(2, close - 2));
  std::string rest = line.substr(close + 2 + kDash.size());
  std::string expression;
  // The last " (" is taken, so parentheses earlier in the line stay in the total.
  if (const std::size_t open = rest.rfind(" ("); open != std::string::npos && rest.ends_with(")")) {
    expression = unescape(rest.substr(open + 2, rest.size() - open - 3));
    rest.resize(open);
  }
  if (const std::size_t comma = rest.find(", *"); comma != std::string::npos && rest.ends_with("*")) {
    e.outcome = unescape(rest.substr(comma + 3, rest.size() - comma - 4));
    rest.resize(comma);
  }
  std::string dice;
  if (const std::size_t open = expression.find(" ["); open != std::string::npos && expression.ends_with("]")) {
    dice = expression.substr(open + 2, expression.size() - open - 3);
    expression.resize(open);
  }
  // Example: after the dash, "14, *hit* (1d20+3 [11])" gives outcome "hit", dice "11" and text
  // "1d20+3: [11] = 14".
  e.text = (expression.empty() ? "" : expression + ": ") + (dice.empty() ? "" : "[" + dice + "] ") + "= " + unescape(rest);
  return true;
}

// The entry's Markdown lines, blank lines at either end gone, back into the story's
// fields by the shape the transcript gives each kind.
void read_shape(std::vector<std::string> lines, StoryEntry& e) {
  while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
  while (!lines.empty() && trim(lines.front()).empty()) lines.erase(lines.begin());
  if (lines.empty()) return;
  // A roll is tried first and only for a single line, so its bold label is not read as some other
  // shape.
  if (lines.size() == 1 && read_roll_line(lines[0], e)) return;
  if (lines[0].starts_with("## ")) {
    e.kind = "chronicle";
    e.label = unescape(std::string_view(lines[0]).substr(3));
    lines.erase(lines.begin());
    while (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());
    e.text = unescape(joined(lines, 0, "\n"));
    return;
  }
  // Blank lines count as quoted too, and each line loses its first character and surrounding
  // spaces.
  if (all_lines(lines, ">")) {
    e.kind = "player";
    for (std::string& l : lines) l = trim(std::string_view(l).substr(std::min<std::size_t>(l.size(), 1)));
    e.text = unescape(joined(lines, 0, "\n"));
    return;
  }
  if (all_lines(lines, "- *")) {
    std::vector<std::string> said;
    for (const std::string& l : lines) {
      if (auto words = within_stars(std::string_view(l).substr(2))) said.push_back(*words);
    }
    // A reward needs every line to be a starred list item.
    if (said.size() == lines.size()) {
      e.kind = "reward";
      e.text = unescape(joined(said, 0, "\n"));
      return;
    }
  }
  // Blank lines are kept as breaks; any other line must be wholly emphasised, or the entry is not
  // a system entry.
  std::vector<std::string> said;
  for (const std::string& l : lines) {
    if (l.empty()) {
      said.push_back(l);
    } else if (auto words = within_stars(l)) {
      said.push_back(*words);
    }
  }
  if (said.size() == lines.size()) {
    e.kind = "system";
    e.text = unescape(joined(said, 0, "\n"));
    return;
  }
  // No shape matched: the kind is left as it was and the lines are kept joined.
  e.text = unescape(joined(lines, 0, "\n"));
}

// A read past the file's end is cut to what arrived, and clear() resets the stream's failure so
// the same stream can seek and read again for the next chunk or entry.
std::string read_bytes(std::ifstream& in, uint64_t from, uint64_t count) {
  std::string bytes(static_cast<std::size_t>(count), '\0');
  in.seekg(static_cast<std::streamoff>(from));
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  in.clear();
  return bytes;
}

// The words of an entry as a search sees them: its markup gone, as drawn.
std::string plain_words(const StoryEntry& e) {
  // The label is searched too; the space between paragraphs keeps the end of one and the start of
  // the next from forming a false match.
  std::string out = e.label + " ";
  for (const ui::Paragraph& p : ui::parse_markup(ui::smart_punctuation(e.text))) {
    for (const ui::TextRun& run : p) out += run.text;
    out += ' ';
  }
  return out;
}

}  // namespace

// Indexing resumes from index.scanned, so repeated calls on one index read only what was added
// since; on any failure the index is forgotten and the reason left in index.problem.
bool index_log(LogIndex& index, uint64_t upto) {
  uint64_t size = 0;
  if (!still_readable(index, size)) {
    forget(index);
    return false;
  }
  std::ifstream in(index.path, std::ios::binary);
  if (!in) {
    forget(index);
    index.problem = "it cannot be opened";
    return false;
  }
  if (!index.ours && !opens_as_log(in, index)) {
    forget(index);
    return false;
  }
  // Bytes past upto are not indexed even when the file is longer.
  const uint64_t end = std::min(size, upto);
  while (index.scanned < end) {
    const uint64_t count = std::min<uint64_t>(kChunk, end - index.scanned);
    const std::string bytes = read_bytes(in, index.scanned, count);
    if (bytes.empty()) break;
    const uint64_t before = index.scanned;
    // The chunk that reaches the end is scanned as the last, so a final short line is judged now
    // rather than waited on.
    scan_lines(index, bytes, index.scanned + bytes.size() >= end);
    // No progress, as with a short line held back, would otherwise loop here forever.
    if (index.scanned == before) break;
  }
  index.problem.clear();
  return true;
}

LogEntry parse_log_entry(std::string_view block) {
  LogEntry out;
  out.entry.appeared = kLongAgo;
  // Only the first kLogEntryBytes of an entry are parsed.
  std::vector<std::string> lines = lines_of(block.substr(0, std::min(block.size(), kLogEntryBytes)));
  if (!lines.empty() && lines[0].starts_with(kHeading)) {
    out.arrived = plain_line(trim(std::string_view(lines[0]).substr(kHeading.size())));
    // The arrival heading is cut to at most 40 bytes on a character boundary.
    out.arrived.resize(utf8_fit(out.arrived, 40));
    lines.erase(lines.begin());
  }
  std::erase_if(lines, fingerprint_line);
  read_shape(std::move(lines), out.entry);
  // A damaged file's control characters (a NUL, a terminal's escape) never reach
  // the page; line breaks are the text's own.
  for (std::string* text : {&out.entry.text, &out.entry.label, &out.entry.outcome}) {
    std::erase_if(*text, [](char c) { return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F; });
  }
  return out;
}

std::vector<LogEntry> read_log_entries(const LogIndex& index, std::size_t from, std::size_t to) {
  std::vector<LogEntry> out;
  // Entries past what is indexed are not read; an empty range, or an empty index, gives no
  // entries.
  to = std::min(to, index.starts.size());
  if (from >= to) return out;
  std::ifstream in(index.path, std::ios::binary);
  if (!in) {
    log_line("story log: %s cannot be opened to read back", path_text(index.path).c_str());
    return out;
  }
  for (std::size_t i = from; i < to; ++i) {
    // The last entry ends where scanning stopped, not at the file's end.
    const uint64_t end = i + 1 < index.starts.size() ? index.starts[i + 1] : index.scanned;
    const uint64_t count = std::min<uint64_t>(end - index.starts[i], kLogEntryBytes);
    out.push_back(parse_log_entry(read_bytes(in, index.starts[i], count)));
  }
  return out;
}

// Query and words are both lowered with to_lower; entries are read 200 at a time so one page is
// held at once, and hits come out in ascending entry order, oldest first.
std::vector<std::size_t> find_in_log(const LogIndex& index, std::string_view query, std::size_t before) {
  std::vector<std::size_t> out;
  const std::string needle = to_lower(query);
  // A blank query finds nothing rather than every entry.
  if (trim(needle).empty()) return out;
  constexpr std::size_t kPage = 200;
  before = std::min(before, index.starts.size());
  for (std::size_t from = 0; from < before; from += kPage) {
    const std::vector<LogEntry> page = read_log_entries(index, from, std::min(before, from + kPage));
    for (std::size_t i = 0; i < page.size(); ++i) {
      if (to_lower(plain_words(page[i].entry)).find(needle) != std::string::npos) out.push_back(from + i);
    }
  }
  return out;
}

}  // namespace vaun::client

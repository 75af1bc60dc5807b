// The story written out as a Markdown document the player keeps.
#include "play/transcript.h"

#include "common/files.h"
#include "common/log.h"
#include "common/text.h"
#include "common/utf8.h"
#include "play/cards.h"
#include "ui/rich_text.h"

#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_time.h>

#include <cstdio>

namespace vaun::client {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kEscaped = "\\*_`[]<>#|";

// Every text of the server's passes through here on its way into the file, as one
// line: its control characters (a NUL, a bell, a terminal's escape, a line break that
// would start a heading of its own) go first.
std::string escape(std::string_view raw, bool line_start) {
  const std::string text = plain_line(raw);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Spaces before a list marker do not stop Markdown from reading it as one.
    const bool starts_list =
        line_start && out.find_first_not_of(' ') == std::string::npos && (c == '-' || c == '+');
    if (kEscaped.find(c) != std::string_view::npos || starts_list) out += '\\';
    out += c;
  }
  return out;
}

// One paragraph of runs; emphasis hugs its words, so spaces at a run's edges go
// outside the markers where Markdown expects them.
std::string paragraph_markdown(const ui::Paragraph& runs, int ignored_styles) {
  std::string out;
  for (const ui::TextRun& run : runs) {
    const int style = run.style & ~ignored_styles;
    const size_t first = run.text.find_first_not_of(" \t");
    if (first == std::string::npos) {
      out += run.text;
      continue;
    }
    const size_t last = run.text.find_last_not_of(" \t");
    const std::string marker = std::string((style & ui::kBold) ? "**" : "") + ((style & ui::kItalic) ? "*" : "");
    out += run.text.substr(0, first);
    out += marker + escape(std::string_view(run.text).substr(first, last + 1 - first), out.empty()) +
           std::string(marker.rbegin(), marker.rend());
    out += run.text.substr(last + 1);
  }
  // Spaces moved out of a run's markers may meet the next run's.
  std::string collapsed;
  for (const char c : out) {
    if (c != ' ' || collapsed.empty() || collapsed.back() != ' ') collapsed += c;
  }
  return trim(collapsed);
}

// The entry's paragraphs as Markdown, each passed through `shape`.
template <typename Shape>
std::string paragraphs_markdown(std::string_view text, int ignored_styles, const char* joint, Shape shape) {
  std::string out;
  for (const ui::Paragraph& p : ui::parse_markup(ui::smart_punctuation(text))) {
    const std::string md = paragraph_markdown(p, ignored_styles);
    if (md.empty()) continue;
    if (!out.empty()) out += joint;
    out += shape(md);
  }
  return out;
}

std::string roll_markdown(const StoryEntry& entry) {
  const RollFacts f = read_roll(entry);
  std::string out = "**" + escape(entry.label.empty() ? "Roll" : entry.label, false) + "** \xE2\x80\x94 " +
                    escape(f.text.total, false);
  if (!entry.outcome.empty()) out += ", *" + escape(f.critical ? "critical" : entry.outcome, false) + "*";
  std::string expression = f.text.expression;
  if (f.several) expression += " [" + f.text.dice + "]";
  if (!trim(expression).empty()) out += " (" + escape(trim(expression), false) + ")";
  return out;
}

}  // namespace

std::string entry_markdown(const StoryEntry& entry) {
  auto same = [](const std::string& md) { return md; };
  const std::string& kind = entry.kind;
  if (kind == "roll") return roll_markdown(entry);
  if (kind == "player") {
    return paragraphs_markdown(entry.text, ui::kItalic, "\n>\n", [](const std::string& md) { return "> " + md; });
  }
  if (kind == "chronicle") {
    const std::string body = paragraphs_markdown(entry.text, 0, "\n\n", same);
    const std::string title = "## " + escape(entry.label.empty() ? "Dawn" : entry.label, false);
    return body.empty() ? title : title + "\n\n" + body;
  }
  if (kind == "system") {
    return paragraphs_markdown(entry.text, ui::kItalic, "\n\n", [](const std::string& md) { return "*" + md + "*"; });
  }
  if (kind == "reward") {
    return paragraphs_markdown(entry.text, ui::kItalic, "\n", [](const std::string& md) { return "- *" + md + "*"; });
  }
  return paragraphs_markdown(entry.text, 0, "\n\n", same);
}

namespace {

std::string two(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string date_text(const Stamp& t) {
  return std::to_string(t.year) + "-" + two(t.month) + "-" + two(t.day);
}

std::string time_text(const Stamp& t) { return two(t.hour) + ":" + two(t.minute); }

namespace {

// A character that may stand in a file name: one a file system reads as itself
// and a reader can see. Invisible and direction-changing characters could make a
// name look like another, so they go too.
bool name_character(const CodePoint& c, std::string_view text) {
  if (c.length == 1) {
    const char a = text[c.offset];
    return (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9') || a == ' ' || a == '-' ||
           a == '\'';
  }
  const auto lead = static_cast<unsigned char>(text[c.offset]);
  const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  const uint32_t least = expected == 2 ? 0x80 : expected == 3 ? 0x800 : 0x10000;
  const uint32_t v = c.value;
  const bool well_formed = c.length == expected && lead < 0xF5 && v >= least && v <= 0x10FFFF;
  return well_formed && v >= 0xA0 && !(v >= 0x2000 && v <= 0x206F) && !(v >= 0xD800 && v <= 0xDFFF) &&
         !(v >= 0xFE00 && v <= 0xFE0F) && v != 0xFEFF && !(v >= 0xFFF0 && v <= 0xFFFF);
}

}  // namespace

std::string file_name_part(std::string_view place, std::string_view fallback) {
  std::string out;
  for (const CodePoint& c : decode_utf8(place)) {
    if (name_character(c, place)) {
      out.append(place.substr(c.offset, c.length));
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  out = trim(out);
  out.resize(utf8_fit(out, 60));
  out = trim(out);
  return out.empty() ? std::string(fallback) : out;
}

Stamp stamp_now() {
  Stamp s;
  SDL_Time ticks = 0;
  SDL_DateTime dt{};
  if (SDL_GetCurrentTime(&ticks) && SDL_TimeToDateTime(ticks, &dt, true)) {
    s = Stamp{dt.year, dt.month, dt.day, dt.hour, dt.minute};
  }
  return s;
}

std::string markup_to_markdown(std::string_view text) {
  return paragraphs_markdown(text, 0, "\n\n", [](const std::string& md) { return md; });
}

std::string transcript_markdown(const Model& model, const Stamp& saved) {
  std::string out = "# " + escape(model.place_name.empty() ? "Somewhere" : model.place_name, false) + "\n\n";
  std::string where = model.region.empty() ? "" : escape(model.region, false) + " \xC2\xB7 ";
  where += "Day " + std::to_string(model.day);
  if (!model.phase.empty()) where += " \xC2\xB7 " + escape(model.phase, false);
  out += "*" + where + "*  \nSaved " + date_text(saved) + " " + two(saved.hour) + ":" + two(saved.minute) +
         "\n\n---\n";
  for (const StoryEntry& entry : model.story) {
    const std::string md = entry_markdown(entry);
    if (!md.empty()) out += "\n" + md + "\n";
  }
  return out;
}

std::string transcript_file_name(std::string_view place, const Stamp& saved) {
  return "The Vaun - " + file_name_part(place, "Somewhere") + " - " + date_text(saved) + " " + two(saved.hour) + "-" +
         two(saved.minute) + ".md";
}

std::string path_text(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::optional<fs::path> transcript_folder() {
  for (SDL_Folder folder : {SDL_FOLDER_DOCUMENTS, SDL_FOLDER_HOME}) {
    if (const char* path = SDL_GetUserFolder(folder)) {
      const std::string_view text(path);
      if (!text.empty()) return fs::path(std::u8string(text.begin(), text.end()));
    }
  }
  return std::nullopt;
}

std::optional<fs::path> save_transcript(const Model& model, const fs::path& folder, const Stamp& saved) {
  const std::string name = transcript_file_name(model.place_name, saved);
  const fs::path path = folder / fs::path(std::u8string(name.begin(), name.end()));
  if (!write_file_atomic(path, transcript_markdown(model, saved))) {
    log_line("transcript: writing %s failed", path_text(path).c_str());
    return std::nullopt;
  }
  return path;
}

}  // namespace vaun::client

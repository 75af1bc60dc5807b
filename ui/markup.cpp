// Typographic punctuation and the small emphasis markup of prose.
#include "ui/rich_text.h"

namespace vaun::ui {

namespace {

constexpr std::string_view kEmDash = "\xE2\x80\x94";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
constexpr std::string_view kOpenDouble = "\xE2\x80\x9C";
constexpr std::string_view kCloseDouble = "\xE2\x80\x9D";
constexpr std::string_view kOpenSingle = "\xE2\x80\x98";
constexpr std::string_view kCloseSingle = "\xE2\x80\x99";

// A quote opens after nothing, white space, an opening bracket, a dash or another
// opening quote; emphasis markers in between do not count, so "*"Hello"*" opens.
bool opening_position(std::string_view out) {
  while (!out.empty() && out.back() == '*') out.remove_suffix(1);
  // Nothing left after the '*' marks are stripped means the start of the text, so a leading quote
  // opens.
  if (out.empty()) return true;
  switch (out.back()) {
    case ' ': case '\t': case '\n': case '\r': case '(': case '[': case '{':
      return true;
    default:
      break;
  }
  // out holds text already converted, so a quote after a turned double hyphen sees kEmDash here.
  return out.ends_with(kEmDash) || out.ends_with(kOpenDouble) || out.ends_with(kOpenSingle);
}

size_t run_length(std::string_view text, size_t at, char c) {
  size_t n = 0;
  while (at + n < text.size() && text[at + n] == c) ++n;
  return n;
}

}  // namespace

std::string smart_punctuation(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    // The whole run of hyphens is used up: "a---b" gives a, one dash, then b.
    if (c == '-' && run_length(text, i, '-') >= 2) {
      out += kEmDash;
      i += run_length(text, i, '-');
    } else if (c == '.' && run_length(text, i, '.') >= 3) {
      out += kEllipsis;
      i += 3;
    } else if (c == '"') {
      out += opening_position(out) ? kOpenDouble : kCloseDouble;
      ++i;
    } else if (c == '\'') {
      out += opening_position(out) ? kOpenSingle : kCloseSingle;
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::vector<Paragraph> parse_markup(std::string_view text) {
  std::vector<Paragraph> paragraphs(1);
  std::string run;
  int style = 0;
  auto flush = [&] {
    if (!run.empty()) paragraphs.back().push_back(TextRun{std::move(run), style});
    run.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '*') {
      flush();
      // A second marker of the same kind toggles the style off through the XOR; "***" toggles bold
      // and then italic.
      const bool twice = i + 1 < text.size() && text[i + 1] == '*';
      style ^= twice ? kBold : kItalic;
      if (twice) ++i;
    } else if (c == '\n') {
      flush();
      // Blank lines make no empty paragraph: "a\n\nb" gives two paragraphs.
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
    } else if (c != '\r') {
      run += c;
    }
  }
  flush();
  // Drops the trailing empty paragraph; empty input returns an empty vector.
  if (paragraphs.back().empty()) paragraphs.pop_back();
  return paragraphs;
}

std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Only ASCII letters change; the bytes of multi-byte UTF-8 characters fall outside 'a' to 'z'
    // and are kept.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

}  // namespace vaun::ui

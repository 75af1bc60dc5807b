#pragma once

// What the client keeps of the server's words. Each bound lies far beyond anything
// real play sends, so only a faulty or hostile server ever meets one; it then costs
// that server's excess, never the client's memory or its frames.

#include "common/json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vaun::client {

// One text of a story entry: some 40,000 words, a hundred pages of a book.
inline constexpr std::size_t kMaxStoryTextBytes = 256 * 1024;
// Every other text: a name, a label, a reason, a note, a summary.
inline constexpr std::size_t kMaxFieldBytes = 4 * 1024;
// Story entries held in memory (a quarter more between trims); the oldest go first.
// A login replays the server's newest ones, far fewer than this.
inline constexpr std::size_t kMaxStoryEntries = 1000;
// Records of one list: places of the journal, companions, a refusal's problems.
inline constexpr std::size_t kMaxRecords = 1000;
// Ready-made characters offered at once; the choose screen scrolls through them.
inline constexpr std::size_t kMaxPregens = 200;

// Ends every text that was cut.
inline constexpr std::string_view kCutMark = "\xE2\x80\xA6";  // "…"

// Cuts text to at most `limit` bytes, the mark included, without splitting a
// character, and ends it with the mark. True when it cut.
bool clip_text(std::string& text, std::size_t limit);

// clip_text on every text inside value (object keys stay as they are); the number cut.
std::size_t clip_texts(Json& value, std::size_t limit);

}  // namespace vaun::client

/*
 * Paces what is said through the screen reader and logs it. speaking_seconds estimates a text's
 * reading time from its word count. SpeechQueue hands out one utterance at a time and moves
 * free_at_ to when that utterance should be done, so next returns nothing until then; an
 * interrupting push resets that time. append_speech_log writes each utterance as one JSON line
 * stamped with the UTC time.
 */
#include "a11y/speech.h"

#include "common/json.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace vaun::client {
namespace {

// Screen-reader users listen fast; 250 words a minute is a brisk voice at its default,
// so a queue paced by it neither talks over itself nor keeps a fast listener waiting long.
constexpr float kWordsPerSecond = 250.0f / 60.0f;
// Added to every utterance, so even a one-word text holds the queue for about 0.64 seconds (1 /
// 4.17 + 0.4).
constexpr float kPause = 0.4f;

std::string utc_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
#ifdef _WIN32
  gmtime_s(&parts, &now);
#else
  gmtime_r(&now, &parts);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

}  // namespace

float speaking_seconds(std::string_view text) {
  size_t words = 0;
  bool in_word = false;
  for (char c : text) {
    const bool space = c == ' ' || c == '\n' || c == '\t';
    if (!space && !in_word) ++words;
    in_word = !space;
  }
  return static_cast<float>(words) / kWordsPerSecond + kPause;
}

void SpeechQueue::push(Spoken spoken) {
  // Empty text is dropped even when it is marked interrupt, so it never clears the queue.
  if (spoken.text.empty()) return;
  if (spoken.interrupt) {
    queue_.clear();
    // With free_at_ at zero, the interrupting utterance goes out on the next call with any now
    // that is not negative.
    free_at_ = 0.0f;
  }
  queue_.push_back(std::move(spoken));
}

std::optional<Spoken> SpeechQueue::next(float now) {
  if (queue_.empty() || now < free_at_) return std::nullopt;
  Spoken spoken = std::move(queue_.front());
  queue_.pop_front();
  free_at_ = now + speaking_seconds(spoken.text);
  last_ = spoken.text;
  return spoken;
}

void SpeechQueue::clear() {
  queue_.clear();
  free_at_ = 0.0f;
}

bool append_speech_log(const std::filesystem::path& path, const Spoken& spoken, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  if (!out) {
    error = "cannot open it for writing";
    return false;
  }
  const Json line{{"interrupt", spoken.interrupt}, {"text", spoken.text}, {"time", utc_now()}};
  // The replace handler turns invalid UTF-8 in the text into replacement characters instead of
  // failing the dump.
  out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  if (!out) error = "the write failed";
  return static_cast<bool>(out);
}

}  // namespace vaun::client

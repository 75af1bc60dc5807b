#pragma once

// What the client says through the player's screen reader, one thing after another.
// A screen reader cuts off what it is saying when it is handed something new, so a
// long scene handed over at once would be heard only in its last words: each
// utterance waits until the one before has had the time to be read out.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vaun::client {

struct Spoken {
  std::string text;
  bool interrupt = false;
};

// About how long `text` takes to be read out at a brisk screen-reader pace.
float speaking_seconds(std::string_view text);

class SpeechQueue {
 public:
  // Adds to what waits; one that interrupts drops what waits and goes first.
  void push(Spoken spoken);
  // The next to say, once the one before has had its time; nothing otherwise.
  std::optional<Spoken> next(float now);
  // Drops what waits (the player asked for quiet).
  void clear();
  bool waiting() const { return !queue_.empty(); }
  // When the next may be said.
  float due() const { return free_at_; }
  // The last thing said, for saying again.
  const std::string& last() const { return last_; }

 private:
  std::deque<Spoken> queue_;
  float free_at_ = 0.0f;
  std::string last_;
};

// Appends what was said as one JSON line: {"interrupt":…,"text":…,"time":…}, the
// time in UTC. False, with the reason in `error`, when the file cannot be written.
bool append_speech_log(const std::filesystem::path& path, const Spoken& spoken, std::string& error);

}  // namespace vaun::client

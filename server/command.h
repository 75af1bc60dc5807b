#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vaun::server {

enum class Intent { Help, Inventory, Cast, Look, Go, Talk, Search, Rest, Attack, Take, Drop, Give, Use, Other };

// A player's line read as one deed: what it does and the things it names. Each
// name is lower-case words without articles, one space between them.
struct Command {
  Intent intent = Intent::Other;
  std::string verb;        // the verb as the table knows it: "unlock", "leave"
  std::string object;      // what the deed is done to: "brass key", "old hobb", "north"
  std::string target;      // whom or what it is aimed at: "toll house door"
  std::string instrument;  // what it is done with: "longsword"
  std::string topic;       // what is asked about
  std::string rest;        // "short" or "long" when the line names the kind of rest
};

// The lower-case words of a text, split at everything but letters, digits and
// apostrophes inside a word.
std::vector<std::string> words_of(std::string_view text);

// The words joined by single spaces.
std::string joined(const std::vector<std::string>& words);

// True when `name` (words) occurs in `phrase` (words) as whole words in order.
bool names(std::string_view phrase, std::string_view name);

// Reads the line by its words, never by parts of words: the verb is the first
// word after the speaker's little words ("I", "then", "try to"), so a verb later
// in the sentence ("the thing that attacked me") does not change the deed.
// `last_named` stands in for "it", "them", "him" and "her".
Command read_command(std::string_view words, std::string_view last_named = {});

// The intent alone.
Intent intent_of(std::string_view words);

}  // namespace vaun::server

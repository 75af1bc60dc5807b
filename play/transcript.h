#pragma once

#include "session/model.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vaun::client {

// A local date and time, as the transcript's name and heading give it.
struct Stamp {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
};

// The clock's local time now.
Stamp stamp_now();

// Story markup ("*" italic, "**" bold) as Markdown, with characters Markdown
// would read as its own escaped.
std::string markup_to_markdown(std::string_view text);

// One entry as Markdown, shaped by its kind; "" when it says nothing.
std::string entry_markdown(const StoryEntry& entry);

// "2026-12-14" and "08:05".
std::string date_text(const Stamp& t);
std::string time_text(const Stamp& t);

// Text from outside made fit to stand in a file name: letters, digits, spaces, hyphens
// and apostrophes (no separator, no dot), at most 60 bytes; `fallback` when nothing
// is left.
std::string file_name_part(std::string_view text, std::string_view fallback);

// The whole story as a Markdown document: the place and day, then every entry
// by its kind.
std::string transcript_markdown(const Model& model, const Stamp& saved);

// "<place> <date> <time>.md", the place kept to letters, digits, spaces, hyphens
// and apostrophes so that no text from outside can make a path of it.
std::string transcript_file_name(std::string_view place, const Stamp& saved);

// A path as UTF-8 text, for the player and the log, whatever the platform's encoding.
std::string path_text(const std::filesystem::path& path);

// The user's documents folder, else the home folder; nothing when neither is known.
std::optional<std::filesystem::path> transcript_folder();

// Writes the transcript into `folder` whole or not at all; the file written, or
// nothing when it failed (logged).
std::optional<std::filesystem::path> save_transcript(const Model& model, const std::filesystem::path& folder,
                                                     const Stamp& saved);

}  // namespace vaun::client

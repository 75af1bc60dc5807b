// Changing the words of a text field: every change goes through here, so the
// limits hold whatever the change, and the undo steps see every change.
#include "ui/text_edit.h"

#include "common/utf8.h"

#include <algorithm>
#include <utility>

namespace vaun::ui {

using client::utf8_continuation;
using client::utf8_fit;
using client::utf8_next;
using client::utf8_prev;

namespace {

bool blank(char c) { return c == ' ' || c == '\n' || c == '\t'; }

size_t on_character(std::string_view text, size_t at) {
  at = std::min(at, text.size());
  while (at > 0 && at < text.size() && utf8_continuation(text[at])) --at;
  return at;
}

// Line ends from other systems come as CR LF; a field keeps only the LF, and a
// single-line field not even that.
std::string clean_words(std::string_view words, const EditLimits& limits) {
  std::string clean;
  clean.reserve(words.size());
  for (char c : words) {
    if (c == '\r') continue;
    clean += limits.single_line && (c == '\n' || c == '\t') ? ' ' : c;
  }
  return clean;
}

EditSnapshot snapshot(const TextEdit& e) { return EditSnapshot{e.text, e.cursor, e.anchor}; }

// A change is about to happen: it opens a new undo step unless it carries on the
// run of small changes before it. A new word typed after a space starts a step
// of its own, so an undo takes back a word, not a whole sentence.
void begin_change(TextEdit& e, EditRun run, bool new_word) {
  const bool joins = run != EditRun::None && run == e.run && !new_word && !has_selection(e);
  if (!joins) {
    e.undo_steps.push_back(snapshot(e));
    if (e.undo_steps.size() > kUndoSteps) e.undo_steps.erase(e.undo_steps.begin());
  }
  e.redo_steps.clear();
  e.run = run;
}

// Room for new words once the selection they replace is gone.
size_t room_for(const TextEdit& e, const EditLimits& limits) {
  const size_t kept = e.text.size() - (selection_end(e) - selection_start(e));
  return limits.max_bytes > kept ? limits.max_bytes - kept : 0;
}

void remove(TextEdit& e, size_t from, size_t to, EditRun run) {
  begin_change(e, run, false);
  e.text.erase(from, to - from);
  e.cursor = from;
  e.anchor = kNoAnchor;
}

// A step taken back or again, held to the limits the field has now.
void restore(TextEdit& e, EditSnapshot step, const EditLimits& limits) {
  std::string words = clean_words(step.text, limits);
  words.resize(utf8_fit(words, limits.max_bytes));
  e.text = std::move(words);
  e.cursor = step.cursor;
  e.anchor = step.anchor;
  settle(e);
  e.run = EditRun::None;
}

}  // namespace

bool has_selection(const TextEdit& e) { return e.anchor != kNoAnchor && e.anchor != e.cursor; }
size_t selection_start(const TextEdit& e) { return has_selection(e) ? std::min(e.cursor, e.anchor) : e.cursor; }
size_t selection_end(const TextEdit& e) { return has_selection(e) ? std::max(e.cursor, e.anchor) : e.cursor; }

std::string_view selected_text(const TextEdit& e) {
  const size_t from = std::min(selection_start(e), e.text.size());
  return std::string_view(e.text).substr(from, std::min(selection_end(e), e.text.size()) - from);
}

void settle(TextEdit& e) {
  e.cursor = on_character(e.text, e.cursor);
  if (e.anchor != kNoAnchor) e.anchor = on_character(e.text, e.anchor);
}

void replace_all(TextEdit& e, std::string words) {
  e.text = std::move(words);
  e.cursor = e.text.size();
  e.anchor = kNoAnchor;
  e.undo_steps.clear();
  e.redo_steps.clear();
  e.run = EditRun::None;
}

size_t insert_words(TextEdit& e, const EditLimits& limits, std::string_view words, EditRun run) {
  settle(e);
  std::string clean = clean_words(words, limits);
  clean.resize(utf8_fit(clean, room_for(e, limits)));
  // Nothing fits: the selection stays rather than vanish for nothing.
  if (clean.empty()) return 0;
  const size_t from = selection_start(e);
  const bool new_word = run == EditRun::Typing && from > 0 && blank(e.text[from - 1]) && !blank(clean.front());
  begin_change(e, run, new_word);
  e.text.replace(from, selection_end(e) - from, clean);
  e.cursor = from + clean.size();
  e.anchor = kNoAnchor;
  return clean.size();
}

bool paste_words(TextEdit& e, const EditLimits& limits, std::string_view words) {
  settle(e);
  const std::string clean = clean_words(words, limits);
  const size_t keep = paste_cut(clean, room_for(e, limits));
  insert_words(e, limits, std::string_view(clean).substr(0, keep), EditRun::None);
  return keep < clean.size();
}

bool erase_back(TextEdit& e, bool word) {
  settle(e);
  if (has_selection(e)) {
    remove(e, selection_start(e), selection_end(e), EditRun::None);
    return true;
  }
  if (e.cursor == 0) return false;
  const size_t from = word ? word_back(e.text, e.cursor) : utf8_prev(e.text, e.cursor);
  remove(e, from, e.cursor, word ? EditRun::None : EditRun::ErasingBack);
  return true;
}

bool erase_forward(TextEdit& e, bool word) {
  settle(e);
  if (has_selection(e)) {
    remove(e, selection_start(e), selection_end(e), EditRun::None);
    return true;
  }
  if (e.cursor >= e.text.size()) return false;
  const size_t to = word ? word_forward(e.text, e.cursor) : utf8_next(e.text, e.cursor);
  const size_t from = e.cursor;
  remove(e, from, to, word ? EditRun::None : EditRun::ErasingForward);
  return true;
}

std::string cut_selection(TextEdit& e) {
  settle(e);
  if (!has_selection(e)) return {};
  std::string taken(selected_text(e));
  remove(e, selection_start(e), selection_end(e), EditRun::None);
  return taken;
}

void clear_words(TextEdit& e) {
  settle(e);
  if (!e.text.empty()) remove(e, 0, e.text.size(), EditRun::None);
}

void move_caret(TextEdit& e, size_t to, bool extend) {
  settle(e);
  if (!extend) {
    e.anchor = kNoAnchor;
  } else if (e.anchor == kNoAnchor) {
    e.anchor = e.cursor;
  }
  e.cursor = on_character(e.text, to);
  e.run = EditRun::None;
}

void select_all(TextEdit& e) {
  e.anchor = 0;
  e.cursor = e.text.size();
  e.run = EditRun::None;
}

size_t word_back(std::string_view text, size_t at) {
  at = on_character(text, at);
  if (at == 0) return 0;
  size_t c = utf8_prev(text, at);
  while (c > 0 && blank(text[c - 1])) --c;
  while (c > 0 && !blank(text[c - 1])) --c;
  return c;
}

size_t word_forward(std::string_view text, size_t at) {
  at = on_character(text, at);
  if (at >= text.size()) return text.size();
  size_t c = utf8_next(text, at);
  while (c < text.size() && blank(text[c])) ++c;
  while (c < text.size() && !blank(text[c])) ++c;
  return c;
}

namespace {

// Undo and redo are one move: the last step of `from` is restored, and what stood
// before it goes onto `to`.
bool step_back(TextEdit& e, std::vector<EditSnapshot>& from, std::vector<EditSnapshot>& to,
               const EditLimits& limits) {
  if (from.empty()) return false;
  settle(e);
  to.push_back(snapshot(e));
  EditSnapshot step = std::move(from.back());
  from.pop_back();
  restore(e, std::move(step), limits);
  return true;
}

}  // namespace

bool undo(TextEdit& e, const EditLimits& limits) { return step_back(e, e.undo_steps, e.redo_steps, limits); }

bool redo(TextEdit& e, const EditLimits& limits) { return step_back(e, e.redo_steps, e.undo_steps, limits); }

size_t paste_cut(std::string_view text, size_t room) {
  const size_t fit = utf8_fit(text, room);
  if (fit >= text.size() || blank(text[fit])) return fit;
  size_t space = fit;
  while (space > 0 && !blank(text[space - 1])) --space;
  // One word longer than the whole room: a character cut is all there is.
  if (space == 0) return fit;
  while (space > 0 && blank(text[space - 1])) --space;
  return space;
}

}  // namespace vaun::ui

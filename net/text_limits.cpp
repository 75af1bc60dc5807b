/*
 * Shortens over-long server texts in place, either one string or every string value found by
 * recursing through a JSON tree.
 */
#include "net/text_limits.h"

#include "common/utf8.h"

namespace vaun::client {

bool clip_text(std::string& text, std::size_t limit) {
  if (text.size() <= limit) return false;
  // A limit below the mark's length keeps nothing and adds no mark, so the result still fits:
  // limit 2 leaves an empty text.
  const std::size_t room = limit > kCutMark.size() ? limit - kCutMark.size() : 0;
  text.resize(utf8_fit(text, room));
  if (limit >= kCutMark.size()) text += kCutMark;
  // Gives back the oversized text's spare capacity.
  text.shrink_to_fit();
  return true;
}

std::size_t clip_texts(Json& value, std::size_t limit) {
  if (value.is_string()) return clip_text(value.get_ref<std::string&>(), limit) ? 1 : 0;
  std::size_t cut = 0;
  if (value.is_structured()) {
    for (Json& inner : value) cut += clip_texts(inner, limit);
  }
  return cut;
}

}  // namespace vaun::client

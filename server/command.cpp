/*
 * Reads a typed line of play as one Command, going by whole words. words_of splits and lower-cases
 * the line. read_command then passes over the speaker's leading words and tries readings of the
 * whole line first: help, inventory, where am I, a named rest and a bare direction. Otherwise it
 * takes the first word left as the verb through verb_of, which also allows regular endings and one
 * slip of the keys. The line is cut at the next joined verb, and read_objects fills object,
 * target, instrument or topic by the prepositions of that intent. Along the way, noun drops
 * articles and puts last_named in place of a lone pronoun.
 */
#include "server/command.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vaun::server {

namespace {

using Words = std::vector<std::string>;

struct Verb {
  const char* word;
  Intent intent;
};

// The words a deed can start with. Longer phrases ("pick up", "put down", "take a
// rest") are sorted out after the verb is found.
constexpr Verb kVerbs[] = {
    {"look", Intent::Look},
    {"examine", Intent::Look},
    {"inspect", Intent::Look},
    {"study", Intent::Look},
    {"observe", Intent::Look},
    {"watch", Intent::Look},
    {"listen", Intent::Look},
    {"read", Intent::Look},
    {"peer", Intent::Look},
    {"survey", Intent::Look},
    {"check", Intent::Look},
    {"view", Intent::Look},
    {"go", Intent::Go},
    {"walk", Intent::Go},
    {"travel", Intent::Go},
    {"head", Intent::Go},
    {"leave", Intent::Go},
    {"enter", Intent::Go},
    {"return", Intent::Go},
    {"run", Intent::Go},
    {"move", Intent::Go},
    {"cross", Intent::Go},
    {"journey", Intent::Go},
    {"ride", Intent::Go},
    {"wander", Intent::Go},
    {"hike", Intent::Go},
    {"continue", Intent::Go},
    {"descend", Intent::Go},
    {"climb", Intent::Go},
    {"talk", Intent::Talk},
    {"ask", Intent::Talk},
    {"speak", Intent::Talk},
    {"greet", Intent::Talk},
    {"chat", Intent::Talk},
    {"say", Intent::Talk},
    {"tell", Intent::Talk},
    {"question", Intent::Talk},
    {"hail", Intent::Talk},
    {"hello", Intent::Talk},
    {"hi", Intent::Talk},
    {"greetings", Intent::Talk},
    {"shout", Intent::Talk},
    {"call", Intent::Talk},
    {"take", Intent::Take},
    {"grab", Intent::Take},
    {"pick", Intent::Take},
    {"get", Intent::Take},
    {"collect", Intent::Take},
    {"pocket", Intent::Take},
    {"gather", Intent::Take},
    {"drop", Intent::Drop},
    {"discard", Intent::Drop},
    {"put", Intent::Use},
    {"give", Intent::Give},
    {"hand", Intent::Give},
    {"offer", Intent::Give},
    {"use", Intent::Use},
    {"unlock", Intent::Use},
    {"open", Intent::Use},
    {"apply", Intent::Use},
    {"insert", Intent::Use},
    {"turn", Intent::Use},
    {"play", Intent::Use},
    {"blow", Intent::Use},
    {"attack", Intent::Attack},
    {"fight", Intent::Attack},
    {"strike", Intent::Attack},
    {"hit", Intent::Attack},
    {"stab", Intent::Attack},
    {"slash", Intent::Attack},
    {"shoot", Intent::Attack},
    {"kill", Intent::Attack},
    {"smite", Intent::Attack},
    {"punch", Intent::Attack},
    {"swing", Intent::Attack},
    {"charge", Intent::Attack},
    {"cast", Intent::Cast},
    {"search", Intent::Search},
    {"investigate", Intent::Search},
    {"dig", Intent::Search},
    {"rummage", Intent::Search},
    {"explore", Intent::Search},
    {"forage", Intent::Search},
    {"rest", Intent::Rest},
    {"sleep", Intent::Rest},
    {"camp", Intent::Rest},
    {"nap", Intent::Rest},
    {"inventory", Intent::Inventory},
    {"inv", Intent::Inventory},
    {"help", Intent::Help},
};

// What a speaker says before the deed itself.
constexpr std::array<const char*, 44> kLead = {
    "i",      "we",      "you",    "i'll", "we'll", "i'm",   "im",      "we're", "let's",  "lets",      "let",
    "me",     "us",      "then",   "now",  "and",   "so",    "ok",      "okay",  "please", "try",       "tries",
    "to",     "want",    "wants",  "will", "shall", "would", "like",    "i'd",   "decide", "carefully", "quickly",
    "slowly", "quietly", "gently", "just", "first", "next",  "finally", "also",  "still",  "attempt",   "again",
};

// "her", "that" and "this" are pronouns too; noun tries the pronoun reading first and strips
// articles only while more than one word is left.
constexpr std::array<const char*, 17> kArticles = {"the",   "a",     "an",    "some", "my",   "your",
                                                   "his",   "its",   "their", "our",  "this", "that",
                                                   "these", "those", "her",   "any",  "every"};

// What a speaker says after the deed: "go north now".
constexpr std::array<const char*, 9> kTrailing = {"now",       "please", "then",    "again", "quickly",
                                                  "carefully", "slowly", "quietly", "too"};

// A lone pronoun becomes last_named. With last_named empty it is kept as typed, except that "her",
// "that" and "this" then count as a lone article and give nothing.
constexpr std::array<const char*, 6> kPronouns = {"it", "them", "him", "her", "that", "this"};

constexpr std::array<const char*, 12> kDirections = {"north",     "south",     "east",      "west",      "up", "down",
                                                     "northeast", "northwest", "southeast", "southwest", "in", "out"};

// A short direction and the full name read_command puts in its place.
struct Short {
  const char* word;
  const char* direction;
};
constexpr Short kShortDirections[] = {{"n", "north"},      {"s", "south"},     {"e", "east"},       {"w", "west"},
                                      {"u", "up"},         {"d", "down"},      {"ne", "northeast"}, {"nw", "northwest"},
                                      {"se", "southeast"}, {"sw", "southwest"}};

template <size_t N>
bool one_of(const std::array<const char*, N>& list, std::string_view w) {
  return std::any_of(list.begin(), list.end(), [&](const char* x) { return w == x; });
}

// A slip of the keys: two neighbours swapped, or (in words of five letters or more)
// one letter added or dropped, past the first letter. A changed letter is not a slip
// here: it makes other words too often ("sheep" for sleep, "short" for shoot).
bool one_slip(std::string_view a, std::string_view b) {
  // After this a is never the longer word, so a letter dropped from one word is tested as a letter
  // added to the other.
  if (a.size() > b.size()) std::swap(a, b);
  if (b.size() - a.size() > 1 || a.empty() || a[0] != b[0]) return false;
  size_t i = 0;
  while (i < a.size() && a[i] == b[i]) ++i;
  // Same length: the first difference must be two neighbours swapped with the rest equal.
  // "exmaine" and "examine" part at index 2, where "ma" and "am" cross, and both end in "ine".
  if (a.size() == b.size()) {
    return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
  }
  // One letter longer: skipping b's letter at the first difference must leave the rest equal.
  // "attak" and "attack" part at index 4 and both end in "k". The length test is on the shorter
  // word, so "loook" is no slip of "look".
  return a.size() >= 5 && a.substr(i) == b.substr(i + 1);
}

// The verb a word is: itself, with -s, -es or -ing, or (for words of four letters
// or more) one slip of the keys away. Past forms are not verbs here: "attacked"
// tells of something done.
const Verb* verb_of(std::string_view w) {
  // The whole table is tried for exact words and regular endings before any slip, so an exact
  // match always beats a slip to an earlier verb.
  for (const Verb& v : kVerbs) {
    const std::string_view base = v.word;
    if (w == base) return &v;
    if (w.size() == base.size() + 1 && w.back() == 's' && w.substr(0, base.size()) == base) return &v;
    if (w.size() > base.size() + 2 && w.substr(base.size()) == "ing" && w.substr(0, base.size()) == base) return &v;
    if (w == std::string(base) + base.back() + "ing") return &v;                                     // "running"
    if (base.back() == 'e' && w == std::string(base.substr(0, base.size() - 1)) + "ing") return &v;  // "using"
    if (w == std::string(base) + "es" && (base.back() == 'h' || base.back() == 's')) return &v;      // "searches"
  }
  // Words under four letters are never read as slips, and only verbs of four letters or more can
  // be reached this way, so "hat" never becomes "hit".
  if (w.size() < 4) return nullptr;
  for (const Verb& v : kVerbs) {
    if (std::string_view(v.word).size() >= 4 && one_slip(w, v.word)) return &v;
  }
  return nullptr;
}

std::string direction_of(std::string_view w) {
  if (one_of(kDirections, w)) return std::string(w);
  for (const Short& s : kShortDirections) {
    if (w == s.word) return s.direction;
  }
  return {};
}

// A noun phrase without its leading articles; a lone pronoun is the last thing named.
std::string noun(Words::const_iterator begin, Words::const_iterator end, std::string_view last_named) {
  if (end - begin == 1 && one_of(kPronouns, *begin) && !last_named.empty()) return std::string(last_named);
  while (end - begin > 1 && one_of(kArticles, *begin)) ++begin;
  while (end - begin > 1 && one_of(kTrailing, *(end - 1))) --end;
  // The trims stop at one word, so "the old mill now" gives "old mill" while a lone "now" stays.
  // Only a lone article left after trimming, or an empty range, gives nothing.
  if (end - begin == 1 && one_of(kArticles, *begin)) return {};
  return joined(Words(begin, end));
}

// The first word at or after from that is any of those given, else w.end(); callers use it as the
// end of a noun range.
Words::const_iterator find_word(const Words& w, Words::const_iterator from, std::initializer_list<const char*> any) {
  return std::find_if(from, w.end(), [&](const std::string& x) {
    return std::any_of(any.begin(), any.end(), [&](const char* a) { return x == a; });
  });
}

void skip(const Words& w, Words::const_iterator& at, std::initializer_list<const char*> particles) {
  while (at != w.end() && find_word(w, at, particles) == at) ++at;
}

// Where the clause that begins at `at` ends: at the "and" or "then" ("and then")
// that a verb follows.
Words::const_iterator clause_end(const Words& w, Words::const_iterator at) {
  const auto joiner = [](const std::string& x) { return x == "and" || x == "then"; };
  // "look around and take stock" ends before "and", since "take" is a verb, while "look at the cat
  // and dog" runs to the end. A run such as "and then" is passed over before the verb test, and
  // the clause ends at its first word.
  for (; at != w.end(); ++at) {
    if (!joiner(*at)) continue;
    auto next = at;
    while (next != w.end() && joiner(*next)) ++next;
    if (next != w.end() && verb_of(*next)) return at;
  }
  return w.end();
}

// The words after the verb: object, then what the intent's prepositions mark.
void read_objects(Command& c, std::string_view verb, const Words& w, Words::const_iterator at, std::string_view last) {
  const auto end = w.end();
  switch (c.intent) {
    case Intent::Look:
      skip(w, at, {"at", "around", "over", "closely", "carefully", "about", "into", "inside", "for", "to"});
      c.object = noun(at, end, last);
      return;
    case Intent::Go:
      skip(w, at,
           {"on", "to", "towards", "toward", "into", "back", "over", "for", "off", "across", "through", "along",
            "onward", "onwards", "away", "the", "road", "path", "way"});
      c.object = noun(at, end, last);
      return;
    case Intent::Talk: {
      skip(w, at, {"to", "with", "at", "hello", "hi", "again", "there"});
      // "ask maud about the ford" gives object "maud" and topic "ford". The topic is read without
      // last_named, so a pronoun there is never replaced.
      const auto about = find_word(w, at, {"about", "regarding", "concerning"});
      c.object = noun(at, about, last);
      if (about != end) c.topic = noun(about + 1, end, {});
      return;
    }
    case Intent::Take:
    case Intent::Drop: {
      skip(w, at, {"up", "down"});
      // "pick up the key from the table" skips "up" and stops at "from", giving "key"; the words
      // after the stop are not kept.
      auto stop = find_word(w, at, {"from", "off", "up", "down", "away", "on", "in"});
      c.object = noun(at, stop, last);
      return;
    }
    case Intent::Give: {
      const auto to = find_word(w, at, {"to"});
      c.object = noun(at, to, last);
      if (to != end) c.target = noun(to + 1, end, last);
      return;
    }
    case Intent::Use: {
      skip(w, at, {"up"});
      const auto on = find_word(w, at, {"on", "in", "into", "at", "against", "with", "to", "upon"});
      c.object = noun(at, on, last);
      if (on != end) c.target = noun(on + 1, end, last);
      // "open the door with the key" uses the key on the door.
      if ((verb == "unlock" || verb == "open") && on != end && *on == "with") std::swap(c.object, c.target);
      // With no preposition, "open the door" swaps too, leaving the object empty and "door" as the
      // target.
      if ((verb == "unlock" || verb == "open") && on == end) std::swap(c.object, c.target);
      return;
    }
    case Intent::Attack:
    case Intent::Cast: {
      skip(w, at, {"at", "on"});
      const auto with = find_word(w, at, {"with", "using"});
      const auto on = find_word(w, at, {"at", "on", "against", "toward", "towards"});
      // "cast fire bolt at the goblin with my staff" gives object "fire bolt", up to the earlier
      // marker. The target is "goblin", up to "with" because that marker comes later. The
      // instrument is "staff", running to the end with "my" dropped.
      const auto object_end = std::min(with, on);
      c.object = noun(at, object_end, last);
      if (with != end) c.instrument = noun(with + 1, on > with ? on : end, last);
      if (on != end) c.target = noun(on + 1, with > on ? with : end, last);
      return;
    }
    case Intent::Search:
      skip(w, at, {"for", "through", "around", "in", "under", "again"});
      c.object = noun(at, end, last);
      return;
    case Intent::Rest:
    case Intent::Help:
    case Intent::Inventory:
    case Intent::Other: return;
  }
}

// Spaces at both ends let each phrase match only whole words, anywhere in the line, lead words
// included. "help" first counts only in lines of three words or fewer: "help me please" counts,
// "help the miller up" does not.
bool asks_for_help(const Words& w) {
  const std::string s = " " + joined(w) + " ";
  return (!w.empty() && w.front() == "help" && w.size() <= 3) || s == " commands " ||
         s.find(" what can i do ") != std::string::npos || s.find(" what can i say ") != std::string::npos ||
         s.find(" how do i play ") != std::string::npos || s.find(" i need help ") != std::string::npos;
}

// The first questions of someone who has just arrived: a look around, in other words.
bool asks_what_is_here(const Words& w) {
  // Only the whole line matches, lead words included: "so where am i" does not.
  static constexpr std::array<const char*, 14> kAsked = {
      "who is here",  "who's here",  "whos here",  "who else is here", "is anyone here", "anyone here",
      "what is here", "what's here", "whats here", "where am i",       "where are we",   "what do i see",
      "what can i see", "what is around me"};
  const std::string s = joined(w);
  return std::any_of(kAsked.begin(), kAsked.end(), [&](const char* x) { return s == x; });
}

bool asks_for_inventory(const Words& w) {
  const std::string s = " " + joined(w) + " ";
  auto has = [&](const char* x) { return std::find(w.begin(), w.end(), x) != w.end(); };
  if (has("inventory") || has("belongings") || s == " i " || s == " inv ") return true;
  if (has("what") && (has("carry") || has("carrying"))) return true;
  for (const char* mine : {" my pack ", " my gear ", " my items ", " my bag ", " my things ", " my purse "}) {
    if (s.find(mine) != std::string::npos) return true;
  }
  return false;
}

const char* rest_kind(const Words& w) {
  const std::string s = " " + joined(w) + " ";
  // Found anywhere in the line, so "i want a long rest" gives "long"; an empty result means no
  // kind was named.
  if (s.find(" short rest ") != std::string::npos || s.find(" short break ") != std::string::npos) return "short";
  if (s.find(" long rest ") != std::string::npos) return "long";
  return "";
}

}  // namespace

std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  auto end_word = [&] {
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty()) out.push_back(std::move(word));
    word.clear();
  };
  // Example: "Maud’s  key!" gives "maud's" and "key". A leading apostrophe is dropped, and
  // trailing ones are cut when the word ends.
  for (size_t i = 0; i < text.size(); ++i) {
    const auto u = static_cast<unsigned char>(text[i]);
    // Tested before the byte check below, which would otherwise keep these three bytes as word
    // bytes; one at the start of a word is dropped like a plain apostrophe.
    if (text.substr(i, 3) == "\xE2\x80\x99") {  // a typographic apostrophe
      if (!word.empty()) word += '\'';
      i += 2;
    } else if (std::isalnum(u) || u >= 0x80) {
      word += static_cast<char>(std::tolower(u));
    } else if (u == '\'' && !word.empty()) {
      word += '\'';
    } else {
      end_word();
    }
  }
  end_word();
  return out;
}

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Padding both sides with spaces keeps matches to whole words: "mill" is named in "the old mill"
// but not in "the miller". A name with no words never matches.
bool names(std::string_view phrase, std::string_view name) {
  const std::string p = " " + joined(words_of(phrase)) + " ";
  const std::string n = " " + joined(words_of(name)) + " ";
  return n.size() > 2 && p.find(n) != std::string::npos;
}

Command read_command(std::string_view line, std::string_view last_named) {
  Command c;
  const Words w = words_of(line);
  auto at = w.begin();
  while (at != w.end() && one_of(kLead, *at)) ++at;
  // Phrases of help, the pack and rest count where no other deed leads the line:
  // "ask Maud about my pack" is a question, not a look at the pack.
  const Verb* first = at == w.end() ? nullptr : verb_of(*at);
  const Intent leading = first ? first->intent : Intent::Other;
  const bool open = leading == Intent::Other || leading == Intent::Look || leading == Intent::Search ||
                    leading == Intent::Help || leading == Intent::Inventory;
  // A line with no words but a question mark, such as "?", asks for help. The phrase tests see the
  // whole line, so "i need help" matches.
  if ((open && asks_for_help(w)) || (w.empty() && line.find('?') != std::string_view::npos)) {
    c.intent = Intent::Help;
    return c;
  }
  if (open && asks_for_inventory(w)) {
    c.intent = Intent::Inventory;
    return c;
  }
  if (asks_what_is_here(w)) {
    c.intent = Intent::Look;
    return c;
  }
  // A line of lead words only, such as "ok then", is Other with no verb; "i" alone was already
  // taken as inventory above.
  if (at == w.end()) return c;
  // A named rest wins for Take, as in "take a short rest". It also wins for a line with no verb,
  // as in "i want a long rest", where "a" is no verb.
  if (leading == Intent::Other || leading == Intent::Rest || leading == Intent::Take) c.rest = rest_kind(w);
  if (!c.rest.empty()) {
    c.intent = Intent::Rest;
    return c;
  }
  // One bare direction after the lead words, such as "n" or "then north", is a move. This comes
  // before the verb lookup, since a direction is no verb.
  if (std::string d = direction_of(*at); !d.empty() && at + 1 == w.end()) {
    c.intent = Intent::Go;
    c.object = std::move(d);
    return c;
  }
  const Verb* verb = first;
  if (!verb) return c;
  std::string said = verb->word;
  ++at;
  // "go and talk to her", "go look at the mill": the second verb is the deed.
  if (verb->intent == Intent::Go) {
    auto next = at;
    if (next != w.end() && *next == "and") ++next;
    if (next != w.end() && verb_of(*next) && verb_of(*next)->intent != Intent::Go) {
      verb = verb_of(*next);
      said = verb->word;
      // at now follows the second verb, so "go look at the mill" is a look at "mill".
      at = next + 1;
    }
  }
  c.intent = verb->intent;
  c.verb = said;
  // "put" stays a Use unless "down" or "away" follows anywhere: "put the lamp down" drops "lamp".
  if (said == "put") {
    const bool down = std::find(at, w.end(), "down") != w.end() || std::find(at, w.end(), "away") != w.end();
    if (down) c.intent = Intent::Drop;
  }
  if (said == "take" || said == "get") {
    auto next = at;
    while (next != w.end() && one_of(kArticles, *next)) ++next;
    // "take a nap" and "get some rest" are rests. No kind is set, so rest stays empty and no
    // objects are read.
    if (next != w.end() && (*next == "rest" || *next == "nap" || *next == "break")) {
      c.intent = Intent::Rest;
    }
  }
  // Only the word right after "check" counts: "check the pack" stays a Look at "pack".
  if (said == "check" && at != w.end() && (*at == "inventory" || *at == "pack")) c.intent = Intent::Inventory;
  if (c.intent == Intent::Help) {
    c.intent = Intent::Other;  // "help the miller up" is a deed with no rule of its own
    return c;
  }
  // One deed a line: "look around and take stock of where I am" is a look around,
  // its second clause no part of what is looked at.
  const Words clause(w.begin(), clause_end(w, at));
  // Iterators into w are not valid for the copy, so at is carried over as an offset.
  read_objects(c, said, clause, clause.begin() + (at - w.begin()), last_named);
  if (c.intent == Intent::Go && !c.object.empty()) {
    // "go n" becomes "north", while an object such as "old mill" is left as read.
    if (std::string d = direction_of(c.object); !d.empty()) c.object = std::move(d);
  }
  return c;
}

Intent intent_of(std::string_view words) { return read_command(words).intent; }

}  // namespace vaun::server

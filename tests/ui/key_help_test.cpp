// The key list: what opens and closes it, what it keeps from the screen beneath,
// and that it fits any window.
#include "ui/key_help.h"

#include "common/version.h"
#include "ui/key_bindings.h"

#include "canvas.h"
#include "tests/support/sdl_events.h"
#include "ui/theme.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vaun::ui {
namespace {

SDL_Event of_type(SDL_EventType type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

using test::key;

TEST(KeyHelp, F1OpensEscapeF1OrAPressCloseAndNothingLeaksBeneath) {
  KeyHelp help;
  EXPECT_FALSE(help.handle_event(key(SDLK_A))) << "closed, keys go to the screen";
  EXPECT_FALSE(help.handle_event(of_type(SDL_EVENT_TEXT_INPUT)));
  EXPECT_TRUE(help.handle_event(key(SDLK_F1)));
  EXPECT_TRUE(help.open);
  EXPECT_TRUE(help.handle_event(key(SDLK_A))) << "open, typing does not reach the box unseen";
  EXPECT_TRUE(help.handle_event(of_type(SDL_EVENT_TEXT_INPUT)));
  EXPECT_TRUE(help.handle_event(of_type(SDL_EVENT_MOUSE_WHEEL)));
  EXPECT_FALSE(help.handle_event(of_type(SDL_EVENT_WINDOW_RESIZED))) << "the window still resizes";
  EXPECT_TRUE(help.open);
  EXPECT_TRUE(help.handle_event(key(SDLK_ESCAPE)));
  EXPECT_FALSE(help.open);
  help.handle_event(key(SDLK_F1));
  EXPECT_TRUE(help.handle_event(key(SDLK_F1)));
  EXPECT_FALSE(help.open);
  help.handle_event(key(SDLK_F1));
  EXPECT_TRUE(help.handle_event(of_type(SDL_EVENT_MOUSE_BUTTON_DOWN)));
  EXPECT_FALSE(help.open);
}

std::string focused_line(KeyHelp& help) {
  NodeRegistry& nodes = frame_nodes();
  nodes.begin_frame(1.0f);
  help.draw(test::Canvas::get().painter(), SDL_FRect{0, 0, 1600, 1000});
  nodes.end_frame();
  for (const Node& node : nodes.last().nodes) {
    if (node.has(kFocused)) return std::string(nodes.last().name(node));
  }
  return "";
}

// A screen reader hears the list only through its focus: it starts on the first
// line, steps as any list does, and goes back where it was when the list closes.
TEST(KeyHelp, OpenedTheFocusReadsItsLinesAndClosedItGoesBack) {
  NodeRegistry& nodes = frame_nodes();
  const NodeId before = node_id("a chip on the screen beneath");
  nodes.focus = before;
  KeyHelp help;
  help.handle_event(key(SDLK_F1));
  EXPECT_EQ(focused_line(help), "Enter: send your words");
  help.handle_event(key(SDLK_DOWN));
  EXPECT_EQ(focused_line(help), "Shift+Enter: a new line");
  help.handle_event(key(SDLK_TAB));
  EXPECT_EQ(focused_line(help), "Up / Down: your earlier words");
  help.handle_event(key(SDLK_TAB, SDL_KMOD_LSHIFT));
  help.handle_event(key(SDLK_UP));
  EXPECT_EQ(focused_line(help), "Enter: send your words");
  help.handle_event(key(SDLK_ESCAPE));
  EXPECT_EQ(nodes.focus, before);
  // Opened by a press or a capture's option, it moves no focus.
  nodes.focus = 0;
  KeyHelp shown;
  shown.open = true;
  EXPECT_EQ(focused_line(shown), "");
  nodes.focus = 0;
}

TEST(KeyHelp, SaysWhichVersionAndWhoseWordsAndLetters) {
  KeyHelp help;
  help.open = true;
  focused_line(help);
  std::vector<std::string> about;
  const NodeFrame& frame = frame_nodes().last();
  for (const Node& node : frame.nodes) {
    const std::string_view name = frame.name(node);
    if (name == "ABOUT" || name.starts_with("The Vaun ") || name.find("CC BY 4.0") != std::string_view::npos) {
      about.emplace_back(name);
    }
  }
  EXPECT_EQ(about, (std::vector<std::string>{"ABOUT", "The Vaun " + std::string(client::vaun_version()),
                                             "under CC BY 4.0 (data/rules/LICENSE-SRD.md)."}));
}

// Sharing more than an edge.
bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The frame's rows and headings, in output pixels.
std::vector<std::pair<Role, SDL_FRect>> lines_of(const NodeFrame& frame) {
  std::vector<std::pair<Role, SDL_FRect>> out;
  for (const Node& node : frame.nodes) {
    if (node.role == Role::ListItem || node.role == Role::Heading) out.emplace_back(node.role, frame.output_rect(node));
  }
  return out;
}

// A window too short for the list scrolls it rather than shrinking its words past
// reading: nothing overlaps, the page keys and the wheel move it within its ends,
// and the line the keyboard reaches comes into view.
TEST(KeyHelp, AShortWindowScrollsTheListAtAReadableSize) {
  const SDL_FRect window{0, 0, 900, 620};
  for (const float scale : {1.0f, 2.5f}) {
    SCOPED_TRACE(scale);
    Theme::get().scale = scale;
    KeyHelp help;
    help.handle_event(key(SDLK_F1));
    const auto draw = [&] {
      NodeRegistry& nodes = frame_nodes();
      nodes.begin_frame(1.0f);
      help.draw(test::Canvas::get().painter(), window);
      nodes.end_frame();
      return lines_of(nodes.last());
    };
    std::vector<std::pair<Role, SDL_FRect>> lines = draw();
    EXPECT_GE(help.text_scale * scale, 1.0f) << "drawn smaller than at 100 %";
    ASSERT_GT(help.scroll_max, 0.0f);
    for (size_t i = 0; i < lines.size(); ++i) {
      for (size_t j = i + 1; j < lines.size(); ++j) {
        EXPECT_FALSE(overlap(lines[i].second, lines[j].second)) << i << " and " << j;
      }
    }
    const float first_y = lines.front().second.y;
    help.handle_event(key(SDLK_PAGEDOWN));
    EXPECT_NEAR(draw().front().second.y, first_y - std::min(help.scroll_max, 0.85f * help.panel.h), 1.0f);
    for (int i = 0; i < 20; ++i) help.handle_event(key(SDLK_PAGEDOWN));
    EXPECT_EQ(help.scroll, help.scroll_max);
    SDL_Event wheel{};
    wheel.type = SDL_EVENT_MOUSE_WHEEL;
    wheel.wheel.y = 1000.0f;
    help.handle_event(wheel);
    EXPECT_EQ(help.scroll, 0.0f);
    // Shift+Tab from the first line goes round to the last, which scrolls into view.
    help.handle_event(key(SDLK_TAB, SDL_KMOD_LSHIFT));
    draw();
    lines = draw();
    const NodeFrame& frame = frame_nodes().last();
    const Node* reached = frame.find(frame_nodes().focus);
    ASSERT_NE(reached, nullptr);
    const SDL_FRect r = frame.output_rect(*reached);
    EXPECT_GE(r.y, help.panel.y);
    EXPECT_LE(r.y + r.h, help.panel.y + help.panel.h);
    EXPECT_GT(help.scroll, 0.0f);
    help.handle_event(key(SDLK_ESCAPE));
    Theme::get().scale = 1.0f;
  }
  frame_nodes().focus = 0;
}

TEST(KeyHelp, ListsTheKeysOfEveryScreen) {
  std::string all;
  for (const KeyHelpGroup& g : key_help_groups()) {
    for (const KeyHelpRow& row : g.rows) all += std::string(row.keys) + "\n";
  }
  for (const char* keys : {"Ctrl+C", "Ctrl+Shift+C", "Ctrl+S", "Ctrl+F", "Ctrl+,", "Ctrl+Q", "F1", "F5", "Ctrl+=",
                           "Ctrl+-", "Ctrl+0", "PageUp / PageDown", "Ctrl+Home / Ctrl+End", "Arrows / Tab",
                           "Shift+arrows / Ctrl+A", "Ctrl+Backspace / Delete", "Ctrl+Z / Ctrl+Shift+Z",
                           "Shift+F10, right-click"}) {
    EXPECT_NE(all.find(std::string(keys) + "\n"), std::string::npos) << keys;
  }
}

// The list is the table its handlers read: every row a binding names shows once,
// the rows of one place under one heading, and nothing else shows.
TEST(KeyHelp, ShowsEveryRowOfTheKeyTableUnderItsPlaceAndNothingElse) {
  const std::span<const KeyHelpGroup> groups = key_help_groups();
  std::set<const KeyRow*> named;
  for (const KeyBinding& b : kKeyBindings) named.insert(b.row);
  size_t listed = 0;
  for (const KeyHelpGroup& g : groups) listed += g.rows.size();
  EXPECT_EQ(listed, named.size()) << "a line of the list that no binding names";
  // The group each place's rows stand in: one per place.
  std::map<KeyPlace, std::set<size_t>> groups_of;
  for (const KeyRow* row : named) {
    int shown = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
      for (const KeyHelpRow& r : groups[g].rows) {
        if (r.keys != row->keys || r.does != row->does) continue;
        ++shown;
        groups_of[row->place].insert(g);
      }
    }
    EXPECT_EQ(shown, 1) << row->keys;
  }
  for (const auto& [place, in] : groups_of) EXPECT_EQ(in.size(), 1u) << static_cast<int>(place);
}

TEST(KeyHelp, ThePanelStaysInsideTheWindowAtAnyScale) {
  test::Canvas& canvas = test::Canvas::get();
  const struct {
    SDL_FRect window;
    float scale;
  } cases[] = {
      {{0, 0, 400, 300}, 1.0f},  // smaller than any real window: the type shrinks
      {{0, 0, 400, 300}, 1.5f},
      {{0, 0, 400, 300}, 0.5f},
  };
  for (const auto& c : cases) {
    canvas.clear();
    Theme::get().scale = c.scale;
    KeyHelp help;
    help.open = true;
    help.draw(canvas.painter(), c.window);
    Theme::get().scale = 1.0f;
    EXPECT_GE(help.panel.x, c.window.x) << c.scale;
    EXPECT_GE(help.panel.y, c.window.y) << c.scale;
    EXPECT_LE(help.panel.x + help.panel.w, c.window.x + c.window.w) << c.scale;
    EXPECT_LE(help.panel.y + help.panel.h, c.window.y + c.window.h) << c.scale;
    EXPECT_GT(help.text_scale, 0.0f);
    EXPECT_LE(help.text_scale, 1.0f);
  }
  // Closed, it draws nothing.
  canvas.clear();
  KeyHelp closed;
  closed.draw(canvas.painter(), SDL_FRect{0, 0, 400, 300});
  canvas.read();
  EXPECT_EQ(canvas.lit().count, 0);
}

// The bands of rows in the region that hold anything but the panel's colour, top to bottom.
std::vector<std::pair<int, int>> inked_bands(const test::Canvas& canvas, int x0, int y0, int x1, int y1) {
  const SDL_FColor panel = Theme::get().color(key::panel);
  std::vector<std::pair<int, int>> bands;
  for (int y = y0; y < y1; ++y) {
    if (canvas.differing(x0, y, x1, y + 1, panel, 12) == 0) continue;
    if (!bands.empty() && bands.back().second == y) {
      bands.back().second = y + 1;
    } else {
      bands.emplace_back(y, y + 1);
    }
  }
  return bands;
}

TEST(KeyHelp, AHeadingUnderAnotherGroupsRowsStandsApartFromThem) {
  test::Canvas& canvas = test::Canvas::get();
  canvas.clear();
  KeyHelp help;
  help.open = true;
  // A window wide enough for two columns, placed so the right one falls on the canvas.
  help.draw(canvas.painter(), SDL_FRect{-450, -80, 1000, 1000});
  canvas.read();
  ASSERT_EQ(help.text_scale, 1.0f);
  const int column = static_cast<int>(help.panel.x + 28.0f + 420.0f);
  const int top = static_cast<int>(help.panel.y + 28.0f + 48.0f) - 4;
  ASSERT_GE(top, 0) << "the right column's first heading must fall on the canvas";
  const std::vector<std::pair<int, int>> bands =
      inked_bands(canvas, column, top, test::Canvas::kWidth - 4, test::Canvas::kHeight);
  // The right column's first group (the third: two stand on the left), its rows,
  // then the next heading.
  const size_t rows = key_help_groups()[2].rows.size();
  ASSERT_GT(bands.size(), rows + 1);
  const int below_heading = bands[1].first - bands[0].second;
  const int above_next = bands[rows + 1].first - bands[rows].second;
  EXPECT_GE(above_next, below_heading) << "the next heading sits against the last row above it";
}

}  // namespace
}  // namespace vaun::ui

#pragma once

#include <SDL3/SDL_pixels.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace vaun::ui {

// Draws content with an alpha factor; called once per band by Painter::draw_faded.
using FadedDraw = std::function<void(const SDL_FRect& rect, float alpha)>;

// The one object every screen draws shapes through. Curved and slanted shapes are
// anti-aliased by geometry (a fringe of vertices fading to alpha 0), so no
// multisampling is needed; plain rectangles are snapped to whole pixels so that
// hairlines stay crisp. Every shape is one geometry submission, and the vertex
// and index buffers are reused so drawing stops allocating once they have grown.
// Lengths are output pixels; the few built-in widths (icons, ornaments) scale with
// the theme's UI scale themselves.
class Painter {
 public:
  explicit Painter(SDL_Renderer* renderer);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void fill_rect(const SDL_FRect& r, SDL_FColor c);
  void fill_round_rect(const SDL_FRect& r, float radius, SDL_FColor c);
  void stroke_round_rect(const SDL_FRect& r, float radius, float width, SDL_FColor c);
  void soft_round_rect(const SDL_FRect& r, float radius, float softness, SDL_FColor c);
  // A broad gradient is drawn as strips, each blended once by the renderer's own
  // fill; `smooth` keeps the renderer's interpolation across triangles instead,
  // slower but as a graphics card would draw it: for a picture kept in a layer.
  void gradient_h(const SDL_FRect& r, SDL_FColor left, SDL_FColor right, bool smooth = false);
  void gradient_v(const SDL_FRect& r, SDL_FColor top, SDL_FColor bottom, bool smooth = false);
  void fill_circle(float cx, float cy, float radius, SDL_FColor c);
  void stroke_circle(float cx, float cy, float radius, float width, SDL_FColor c);
  void glow(float cx, float cy, float radius, SDL_FColor c);
  // Angles in radians, y pointing down. A full turn is drawn closed.
  void arc(float cx, float cy, float radius, float start, float end, float width, SDL_FColor c);
  void line(float x1, float y1, float x2, float y2, float width, SDL_FColor c);
  void polyline(std::span<const SDL_FPoint> points, float width, SDL_FColor c);
  void stroke_polygon(std::span<const SDL_FPoint> points, float width, SDL_FColor c);
  // Convex polygons only: the fill is a fan from the centre.
  void fill_polygon(std::span<const SDL_FPoint> points, SDL_FColor c);
  // The strip between two polylines, pair by pair; no fringe.
  void fill_band(std::span<const SDL_FPoint> upper, std::span<const SDL_FPoint> lower, SDL_FColor c);

  void push_clip(const SDL_FRect& r);
  void pop_clip();
  // Whether anything drawn inside `r` can show through the clip in force.
  bool in_clip(const SDL_FRect& r) const;
  // Fades anything, text included, near `top` and `bottom` by drawing it again
  // under thin clip bands, each with its own alpha factor.
  void draw_faded(const SDL_FRect& r, float top, float bottom, float fade, const FadedDraw& draw);

  // Filled, with the edges p1-p2 and p2-p3 drawn (the base p3-p1 stays open, so a
  // pointer can sit on a box's border without a seam).
  void triangle(SDL_FPoint p1, SDL_FPoint p2, SDL_FPoint p3, SDL_FColor fill, SDL_FColor edge);
  void diamond(float cx, float cy, float radius, bool filled, SDL_FColor c);
  void divider(float x1, float x2, float y, SDL_FColor c, bool ornamented);
  void flourish(float cx, float cy, SDL_FColor c, float gap);
  // A small caps label on a fully rounded background; returns the label's width.
  float pill(std::string_view text, float x, float y, SDL_FColor text_color, SDL_FColor fill);
  void icon_shield(float cx, float cy, float size, SDL_FColor c);
  void icon_boot(float cx, float cy, float size, SDL_FColor c);
  void icon_star(float cx, float cy, float size, SDL_FColor c);
  // The dotted mark under a word that explains itself on hover; it steps back
  // once the player has seen a few explanations.
  void dotted_underline(float x1, float x2, float y);

  SDL_Renderer* renderer;
  std::vector<SDL_Rect> clips;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;

 private:
  void submit();
  int add_vertex(SDL_FPoint p, SDL_FColor c);
  void add_quad(int a, int b, int c, int d);
  void compute_normals(std::span<const SDL_FPoint> points, bool closed);
  std::span<const SDL_FPoint> cleaned(std::span<const SDL_FPoint> points);
  void stroke(std::span<const SDL_FPoint> points, bool closed, float width, SDL_FColor c);
  void convex_fill(std::span<const SDL_FPoint> points, float feather, SDL_FColor c);
  void slice_convex(int first, int n);
  void gradient(const SDL_FRect& r, SDL_FColor from, SDL_FColor to, bool across, bool smooth);
  void gradient_strips(const SDL_FRect& r, SDL_FColor from, SDL_FColor to, bool across);
  void round_rect_path(const SDL_FRect& r, float radius);

  // Scratch buffers, reused like the vertex batch.
  std::vector<SDL_FPoint> normals_;
  std::vector<SDL_FPoint> path_;
};

}  // namespace vaun::ui

#include "ui/painter.h"

#include "ui/geometry.h"
#include "ui/theme.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vaun::ui {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTiny = 1e-6f;
// The same point for closing purposes: |dx| + |dy| at most this.
constexpr float kSamePoint = 0.05f;

SDL_FPoint unit(float x, float y) {
  float len = std::sqrt(x * x + y * y);
  if (len < kTiny) return {0.0f, 0.0f};
  return {x / len, y / len};
}

SDL_FPoint direction(SDL_FPoint from, SDL_FPoint to) { return unit(to.x - from.x, to.y - from.y); }

bool same_point(SDL_FPoint a, SDL_FPoint b) {
  return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) <= kSamePoint;
}

SDL_FPoint offset(SDL_FPoint p, SDL_FPoint n, float k) { return {p.x + n.x * k, p.y + n.y * k}; }

int segments(float value, int lo, int hi) {
  return std::clamp(static_cast<int>(value), lo, hi);
}

// Gradients at least this broad across their axis are drawn as strips.
constexpr float kStripsFrom = 8.0f;

}  // namespace

Painter::Painter(SDL_Renderer* r) : renderer(r) {
  if (renderer && !SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND)) {
    SDL_Log("painter: could not set the blend mode: %s", SDL_GetError());
  }
}

namespace {

// Whether anything inside `box` can show through the top clip. A frame drawn in
// part runs all its drawing code; what lies wholly outside the part is skipped
// here rather than handed to the renderer, which would only clip it away.
bool shows(const std::vector<SDL_Rect>& clips, float left, float top, float right, float bottom) {
  if (clips.empty()) return true;
  const SDL_Rect& c = clips.back();
  return left < static_cast<float>(c.x + c.w) && right > static_cast<float>(c.x) &&
         top < static_cast<float>(c.y + c.h) && bottom > static_cast<float>(c.y);
}

bool shows(const std::vector<SDL_Rect>& clips, const std::vector<SDL_Vertex>& vertices) {
  if (clips.empty() || vertices.empty()) return true;
  float left = vertices[0].position.x;
  float right = left;
  float top = vertices[0].position.y;
  float bottom = top;
  for (const SDL_Vertex& v : vertices) {
    left = std::min(left, v.position.x);
    right = std::max(right, v.position.x);
    top = std::min(top, v.position.y);
    bottom = std::max(bottom, v.position.y);
  }
  // A pixel whose centre the shape's edge passes near still takes some of it.
  return shows(clips, left - 1.0f, top - 1.0f, right + 1.0f, bottom + 1.0f);
}

}  // namespace

void Painter::submit() {
  if (!vertices.empty() && !indices.empty() && shows(clips, vertices)) {
    if (!SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                            indices.data(), static_cast<int>(indices.size()))) {
      SDL_Log("painter: geometry not drawn: %s", SDL_GetError());
    }
  }
  vertices.clear();
  indices.clear();
}

int Painter::add_vertex(SDL_FPoint p, SDL_FColor c) {
  vertices.push_back(SDL_Vertex{p, c, {0.0f, 0.0f}});
  return static_cast<int>(vertices.size()) - 1;
}

void Painter::add_quad(int a, int b, int c, int d) {
  indices.insert(indices.end(), {a, b, c, a, c, d});
}

// Miter normals: the perpendicular of the summed neighbouring directions, stretched
// so the offset edge stays parallel to each segment, but never past twice the
// half-width, so sharp corners do not spike.
void Painter::compute_normals(std::span<const SDL_FPoint> pts, bool closed) {
  const size_t n = pts.size();
  normals_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    SDL_FPoint d_in{};
    SDL_FPoint d_out{};
    if (i > 0 || closed) d_in = direction(pts[(i + n - 1) % n], pts[i]);
    if (i + 1 < n || closed) d_out = direction(pts[i], pts[(i + 1) % n]);
    if (!closed && i == 0) d_in = d_out;
    if (!closed && i + 1 == n) d_out = d_in;
    SDL_FPoint m = unit(-(d_in.y + d_out.y), d_in.x + d_out.x);
    float a = m.x * -d_in.y + m.y * d_in.x;
    float factor = a > 0.5f ? 1.0f / a : 2.0f;
    normals_[i] = {m.x * factor, m.y * factor};
  }
}

// A closed outline given with its first point repeated at the end would get a
// zero-length closing segment; drop such repeats.
std::span<const SDL_FPoint> Painter::cleaned(std::span<const SDL_FPoint> pts) {
  while (pts.size() > 3 && same_point(pts.back(), pts.front())) pts = pts.first(pts.size() - 1);
  return pts;
}

void Painter::stroke(std::span<const SDL_FPoint> pts, bool closed, float width, SDL_FColor c) {
  if (closed) pts = cleaned(pts);
  if (pts.size() < 2) return;
  if (width < 1.0f) c.a *= width;
  const float outer = width / 2.0f + 0.5f;
  const float inner = std::max(width / 2.0f - 0.5f, 0.0f);
  const SDL_FColor clear = with_alpha(c, 0.0f);
  compute_normals(pts, closed);
  for (size_t i = 0; i < pts.size(); ++i) {
    add_vertex(offset(pts[i], normals_[i], outer), clear);
    add_vertex(offset(pts[i], normals_[i], inner), c);
    add_vertex(offset(pts[i], normals_[i], -inner), c);
    add_vertex(offset(pts[i], normals_[i], -outer), clear);
  }
  const int n = static_cast<int>(pts.size());
  const int segs = closed ? n : n - 1;
  for (int i = 0; i < segs; ++i) {
    int a = i * 4;
    int b = ((i + 1) % n) * 4;
    for (int k = 0; k < 3; ++k) add_quad(a + k, a + k + 1, b + k + 1, b + k);
  }
  submit();
}

// The inside of a convex polygon (vertices first .. first + n - 1, in path order)
// as triangles between its two sides from the top down. The software renderer
// blends each triangle through a scratch picture the size of its bounding box, so
// thin slices across the shape cost about its area once, where a fan from the
// centre costs a box per slice of every rounded corner. The slices cover exactly
// the pixels the fan did: the outline is the same and no pixel lies in two slices.
void Painter::slice_convex(int first, int n) {
  auto y_of = [&](int i) { return vertices[static_cast<size_t>(first + 2 * i)].position.y; };
  int top = 0;
  for (int i = 1; i < n; ++i) {
    if (y_of(i) < y_of(top)) top = i;
  }
  // One side walks forward along the path, the other backward; both end where they meet.
  int fwd = top;
  int back = top;
  for (int done = 1; done < n; ++done) {
    const int next_fwd = (fwd + 1) % n;
    const int next_back = (back + n - 1) % n;
    const int from = fwd;
    const int to = back;
    int added = 0;
    if (y_of(next_fwd) <= y_of(next_back)) {
      fwd = next_fwd;
      added = fwd;
    } else {
      back = next_back;
      added = back;
    }
    if (from != to) indices.insert(indices.end(), {first + 2 * from, first + 2 * to, first + 2 * added});
  }
}

void Painter::convex_fill(std::span<const SDL_FPoint> pts, float feather, SDL_FColor c) {
  pts = cleaned(pts);
  if (pts.size() < 3) return;
  compute_normals(pts, true);
  SDL_FPoint centre{0.0f, 0.0f};
  for (auto p : pts) {
    centre.x += p.x;
    centre.y += p.y;
  }
  centre.x /= static_cast<float>(pts.size());
  centre.y /= static_cast<float>(pts.size());
  // The normals point left of the walking direction; flip them for the other
  // winding so the fringe always lies outside.
  float dot = (pts[0].x - centre.x) * normals_[0].x + (pts[0].y - centre.y) * normals_[0].y;
  const float half = (dot < 0.0f ? -1.0f : 1.0f) * feather / 2.0f;
  const SDL_FColor clear = with_alpha(c, 0.0f);
  for (size_t i = 0; i < pts.size(); ++i) {
    add_vertex(offset(pts[i], normals_[i], -half), c);
    add_vertex(offset(pts[i], normals_[i], half), clear);
  }
  const int n = static_cast<int>(pts.size());
  slice_convex(0, n);
  for (int i = 0; i < n; ++i) {
    int in0 = i * 2;
    int in1 = ((i + 1) % n) * 2;
    add_quad(in0, in1, in1 + 1, in0 + 1);
  }
  submit();
}

void Painter::fill_rect(const SDL_FRect& r, SDL_FColor c) {
  float left = nearest(r.x);
  float top = nearest(r.y);
  float right = nearest(r.x + r.w);
  float bottom = nearest(r.y + r.h);
  if (r.w > 0.0f && left >= right) right = left + 1.0f;
  if (r.h > 0.0f && top >= bottom) bottom = top + 1.0f;
  if (r.w > 0.0f && r.w < 2.0f) right = left + 1.0f;
  if (r.h > 0.0f && r.h < 2.0f) bottom = top + 1.0f;
  if (!shows(clips, left, top, right, bottom)) return;
  SDL_SetRenderDrawColorFloat(renderer, c.r, c.g, c.b, c.a);
  // Blending an opaque colour gives exactly the colour; a plain fill gets there
  // without the software renderer's per-pixel blend. Shapes drawn as geometry
  // take the renderer's blend mode, so it is set back at once.
  const bool opaque = c.a >= 1.0f;
  SDL_SetRenderDrawBlendMode(renderer, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  const SDL_FRect snapped{left, top, right - left, bottom - top};
  SDL_RenderFillRect(renderer, &snapped);
  if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// Clockwise from the top right corner. Where two corners meet (a pill's flat
// side has zero length) the shared point is emitted once: a repeated point would
// have no direction, and its miter would double the edge there.
void Painter::round_rect_path(const SDL_FRect& r, float radius) {
  const float rad = std::min({radius, r.w / 2.0f, r.h / 2.0f});
  const int segs = std::clamp(static_cast<int>(std::ceil(rad * 1.5708f / 1.5f)), 6, 48);
  const SDL_FPoint centres[4] = {{r.x + r.w - rad, r.y + rad},
                                 {r.x + r.w - rad, r.y + r.h - rad},
                                 {r.x + rad, r.y + r.h - rad},
                                 {r.x + rad, r.y + rad}};
  path_.clear();
  for (int corner = 0; corner < 4; ++corner) {
    const float start = -kPi / 2.0f + static_cast<float>(corner) * kPi / 2.0f;
    for (int k = 0; k <= segs; ++k) {
      float a = start + static_cast<float>(k) * (kPi / 2.0f) / static_cast<float>(segs);
      SDL_FPoint p{centres[corner].x + rad * std::cos(a), centres[corner].y + rad * std::sin(a)};
      if (!path_.empty() && same_point(path_.back(), p)) continue;
      path_.push_back(p);
    }
  }
}

void Painter::fill_round_rect(const SDL_FRect& r, float radius, SDL_FColor c) {
  if (radius < 0.5f) {
    fill_rect(r, c);
    return;
  }
  round_rect_path(r, radius);
  convex_fill(path_, 1.0f, c);
}

void Painter::stroke_round_rect(const SDL_FRect& r, float radius, float width, SDL_FColor c) {
  const float h = width / 2.0f;
  round_rect_path(SDL_FRect{r.x + h, r.y + h, r.w - width, r.h - width}, std::max(radius - h, 0.0f));
  stroke(path_, true, width, c);
}

void Painter::soft_round_rect(const SDL_FRect& r, float radius, float softness, SDL_FColor c) {
  const float q = softness / 4.0f;
  round_rect_path(SDL_FRect{r.x + q, r.y + q, r.w - 2.0f * q, r.h - 2.0f * q}, radius);
  convex_fill(path_, 1.5f * softness, c);
}

// The software renderer rasterises a blended triangle through a scratch picture
// of its whole bounding box, twice per rectangle: the sheet's wide fades, drawn
// every frame, cost more than all its text. Drawn as a run of one-pixel strips,
// each a plain fill of its own colour, they cost one blend per pixel. A thin
// gradient, a line that fades out, would be hundreds of strips for few pixels,
// and stays two triangles.
void Painter::gradient(const SDL_FRect& r, SDL_FColor from, SDL_FColor to, bool across, bool smooth) {
  const float breadth = across ? r.h : r.w;
  if (!smooth && breadth >= kStripsFrom) {
    gradient_strips(r, from, to, across);
    return;
  }
  const SDL_FColor second = across ? to : from;
  const SDL_FColor fourth = across ? from : to;
  add_vertex({r.x, r.y}, from);
  add_vertex({r.x + r.w, r.y}, second);
  add_vertex({r.x + r.w, r.y + r.h}, to);
  add_vertex({r.x, r.y + r.h}, fourth);
  add_quad(0, 1, 2, 3);
  submit();
}

void Painter::gradient_strips(const SDL_FRect& r, SDL_FColor from, SDL_FColor to, bool across) {
  // The pixels the same rectangle drawn as triangles covers: the software
  // renderer truncates a triangle's corners to whole pixels.
  const float left = std::floor(r.x);
  const float top = std::floor(r.y);
  const float right = std::floor(r.x + r.w);
  const float bottom = std::floor(r.y + r.h);
  if (right <= left || bottom <= top || !shows(clips, left, top, right, bottom)) return;
  const float start = across ? left : top;
  const float end = across ? right : bottom;
  const float origin = across ? r.x : r.y;
  const float length = across ? r.w : r.h;
  for (float at = start; at < end; at += 1.0f) {
    const SDL_FRect strip = across ? SDL_FRect{at, top, 1.0f, bottom - top} : SDL_FRect{left, at, right - left, 1.0f};
    if (!shows(clips, strip.x, strip.y, strip.x + strip.w, strip.y + strip.h)) continue;
    const float t = std::clamp((at + 0.5f - origin) / length, 0.0f, 1.0f);
    const SDL_FColor c{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                       from.a + (to.a - from.a) * t};
    if (c.a <= 0.0f) continue;
    SDL_SetRenderDrawColorFloat(renderer, c.r, c.g, c.b, c.a);
    SDL_SetRenderDrawBlendMode(renderer, c.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRect(renderer, &strip);
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void Painter::gradient_h(const SDL_FRect& r, SDL_FColor left, SDL_FColor right, bool smooth) {
  gradient(r, left, right, true, smooth);
}

void Painter::gradient_v(const SDL_FRect& r, SDL_FColor top, SDL_FColor bottom, bool smooth) {
  gradient(r, top, bottom, false, smooth);
}

void Painter::fill_circle(float cx, float cy, float radius, SDL_FColor c) {
  const int n = segments(radius * 1.2f, 12, 96);
  path_.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n);
    path_[static_cast<size_t>(k)] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
  }
  convex_fill(path_, 1.0f, c);
}

void Painter::stroke_circle(float cx, float cy, float radius, float width, SDL_FColor c) {
  const int n = segments(2.0f * kPi * radius * 0.4f, 8, 128);
  path_.resize(static_cast<size_t>(n));
  for (int k = 0; k < n; ++k) {
    float a = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(n);
    path_[static_cast<size_t>(k)] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
  }
  stroke(path_, true, width, c);
}

void Painter::glow(float cx, float cy, float radius, SDL_FColor c) {
  constexpr int kRim = 64;
  const SDL_FColor clear = with_alpha(c, 0.0f);
  add_vertex({cx, cy}, c);
  for (int k = 0; k < kRim; ++k) {
    float a = 2.0f * kPi * static_cast<float>(k) / kRim;
    add_vertex({cx + radius * std::cos(a), cy + radius * std::sin(a)}, clear);
  }
  for (int k = 0; k < kRim; ++k) indices.insert(indices.end(), {0, 1 + k, 1 + (k + 1) % kRim});
  submit();
}

void Painter::arc(float cx, float cy, float radius, float start, float end, float width,
                  SDL_FColor c) {
  const float sweep = std::fabs(end - start);
  const int n = segments(sweep * radius * 0.4f, 8, 128);
  const bool closed = sweep >= 6.2821856f;
  const int count = closed ? n : n + 1;
  path_.resize(static_cast<size_t>(count));
  for (int k = 0; k < count; ++k) {
    float a = start + static_cast<float>(k) * (end - start) / static_cast<float>(n);
    path_[static_cast<size_t>(k)] = {cx + radius * std::cos(a), cy + radius * std::sin(a)};
  }
  stroke(path_, closed, width, c);
}

void Painter::line(float x1, float y1, float x2, float y2, float width, SDL_FColor c) {
  const SDL_FPoint pts[2] = {{x1, y1}, {x2, y2}};
  stroke(pts, false, width, c);
}

void Painter::polyline(std::span<const SDL_FPoint> points, float width, SDL_FColor c) {
  stroke(points, false, width, c);
}

void Painter::stroke_polygon(std::span<const SDL_FPoint> points, float width, SDL_FColor c) {
  stroke(points, true, width, c);
}

void Painter::fill_polygon(std::span<const SDL_FPoint> points, SDL_FColor c) {
  convex_fill(points, 1.0f, c);
}

void Painter::fill_band(std::span<const SDL_FPoint> upper, std::span<const SDL_FPoint> lower,
                        SDL_FColor c) {
  const size_t n = std::min(upper.size(), lower.size());
  if (n < 2) return;
  for (size_t i = 0; i < n; ++i) {
    add_vertex(upper[i], c);
    add_vertex(lower[i], c);
  }
  for (int i = 0; i + 1 < static_cast<int>(n); ++i) add_quad(i * 2, i * 2 + 2, i * 2 + 3, i * 2 + 1);
  submit();
}

void Painter::push_clip(const SDL_FRect& r) {
  SDL_Rect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                static_cast<int>(std::ceil(r.w)), static_cast<int>(std::ceil(r.h))};
  if (!clips.empty()) {
    SDL_Rect both{};
    // An empty intersection must still clip everything away, so it becomes a
    // zero-size rectangle rather than "no clip".
    if (!SDL_GetRectIntersection(&clip, &clips.back(), &both)) both = SDL_Rect{clip.x, clip.y, 0, 0};
    clip = both;
  }
  clips.push_back(clip);
  SDL_SetRenderClipRect(renderer, &clip);
}

void Painter::pop_clip() {
  if (!clips.empty()) clips.pop_back();
  SDL_SetRenderClipRect(renderer, clips.empty() ? nullptr : &clips.back());
}

bool Painter::in_clip(const SDL_FRect& r) const { return shows(clips, r.x, r.y, r.x + r.w, r.y + r.h); }

void Painter::draw_faded(const SDL_FRect& r, float top, float bottom, float fade,
                         const FadedDraw& draw) {
  const float y0 = nearest(std::max(top, r.y));
  const float y1 = nearest(std::min(bottom, r.y + r.h));
  if (y0 >= y1) return;
  const float band = std::max(nearest(3.0f * Theme::get().scale), 2.0f);
  // Without a fade there are no edge bands (and no division by zero).
  const bool fading = fade > 0.0f;
  for (float y = y0; y < y1;) {
    float height = 0.0f;
    float alpha = 1.0f;
    if (fading && (top + fade > y || y > bottom - fade)) {
      height = std::min(y1 - y, band);
      const float mid = y + height / 2.0f;
      alpha = std::clamp(std::min(bottom - mid, mid - top) / fade, 0.0f, 1.0f);
    } else {
      height = std::min(std::max(nearest(bottom - fade) - y, band), y1 - y);
    }
    push_clip(SDL_FRect{r.x, y, r.w, height});
    draw(r, alpha);
    pop_clip();
    y += height;
  }
}

}  // namespace vaun::ui

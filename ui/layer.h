#pragma once

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include <functional>
#include <string>

namespace vaun::ui {

class Painter;

// Whether layers keep their pictures. Always on in the product; tests switch it
// off to check that a cached picture matches one drawn afresh.
void set_layer_caching(bool on);
bool layer_caching();

// A picture that costs far more to rasterise than to copy, drawn once into a
// texture and copied while what it shows stays the same. Only for opaque
// pictures that cover their whole rectangle: the copy replaces what is below.
// Call `release` before the renderer goes away.
class Layer {
 public:
  Layer() = default;
  ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // Copies the picture to `area`, first drawing it with `paint` when `inputs`
  // (everything the picture depends on besides its size) or the size changed.
  // `paint` draws the whole picture into the rectangle it is given: one of the
  // area's size at the origin of the layer's texture, or the area itself when the
  // picture cannot be kept (caching off, a fractional area). A clip in force
  // limits the copy, never the kept picture.
  // `covered`, when not empty, is a part of the area that something opaque
  // drawn next covers whole: the copy leaves it out.
  void draw(Painter& painter, const SDL_FRect& area, const std::string& inputs,
            const std::function<void(const SDL_FRect& local)>& paint, const SDL_FRect& covered = {});
  void release();

  // How often the picture was drawn afresh.
  int paints = 0;

 private:
  bool repaint(Painter& painter, int w, int h, const std::function<void(const SDL_FRect& local)>& paint);

  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::string inputs_;
};

}  // namespace vaun::ui

/*
 * Saves SDL surfaces as PNG files and loads PNG files as RGBA pixels through libpng. Saving
 * converts the surface to ABGR8888 when needed, encodes its rows into memory through custom
 * callbacks, and writes the file atomically only after encoding succeeds. Loading reads the whole
 * file and decodes it with libpng's simplified API into tightly packed RGBA.
 */
#include "ui/png.h"

#include "common/files.h"

#include <png.h>

#include <csetjmp>
#include <optional>
#include <vector>

namespace vaun::ui {

namespace {

// Shared by the write and error callbacks through libpng's io and error pointers: bytes gathers
// the output, and error holds the fatal message.
struct PngSink {
  std::string bytes;
  std::string error;
};

void on_write(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
  sink->bytes.append(reinterpret_cast<const char*>(data), length);
}

void on_flush(png_structp) {}

// libpng's error handler must not return, so it stores the message and jumps back to the setjmp in
// encode.
void on_error(png_structp png, png_const_charp message) {
  auto* sink = static_cast<PngSink*>(png_get_error_ptr(png));
  sink->error = message ? message : "libpng error";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Encodes tightly packed RGBA rows. Kept free of C++ objects with destructors
// between setjmp and any longjmp.
bool encode(PngSink& sink, const std::vector<png_bytep>& rows, int w, int h) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_error, on_warning);
  if (!png) {
    sink.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  // This is reached again through longjmp on any libpng error; an empty error here means the info
  // struct could not be made.
  if (!info || setjmp(png_jmpbuf(png))) {
    if (sink.error.empty()) sink.error = "out of memory";
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &sink, on_write, on_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows.data()));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool save_png(const std::filesystem::path& path, SDL_Surface* surface, std::string& error) {
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    error = "empty image";
    return false;
  }
  SDL_Surface* rgba = surface->format == SDL_PIXELFORMAT_ABGR8888
                          ? surface
                          : SDL_ConvertSurface(surface, SDL_PIXELFORMAT_ABGR8888);
  if (!rgba) {
    error = SDL_GetError();
    return false;
  }
  std::vector<png_bytep> rows(static_cast<size_t>(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are addressed by pitch, since a surface row may be longer than w * 4 bytes.
    rows[static_cast<size_t>(y)] = static_cast<png_bytep>(rgba->pixels) + y * rgba->pitch;
  }
  PngSink sink;
  bool ok = encode(sink, rows, rgba->w, rgba->h);
  if (rgba != surface) SDL_DestroySurface(rgba);
  if (!ok) {
    error = sink.error;
    return false;
  }
  if (!client::write_file_atomic(path, sink.bytes)) {
    error = "cannot write the file";
    return false;
  }
  return true;
}

bool load_png(const std::filesystem::path& path, RgbaImage& out) {
  // Read through the file helper: a wide path on Windows, never a C string.
  const std::optional<std::string> bytes = client::read_file(path);
  if (!bytes) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes->data(), bytes->size())) return false;
  // The format is set after the header is read and before PNG_IMAGE_SIZE, which sizes the buffer
  // from it; a row stride of 0 means tightly packed rows.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0) return true;
  png_image_free(&image);
  return false;
}

}  // namespace vaun::ui

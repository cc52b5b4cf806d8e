// PDF files made for tests and benchmarks: A4 pages, each a picture of noise
// `side` pixels square (which no compression shrinks: the file weighs about
// pages × side² × 3 bytes), a line naming the page, and as many random
// curves as asked (strokes a page's drawing must follow one by one).
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace testsupport {

inline void writeNoisePdf(const std::filesystem::path& file, int pages, int side,
                          int curvesPerPage = 0) {
  cairo_surface_t* surface = cairo_pdf_surface_create(file.c_str(), 595, 842);
  cairo_t* cr = cairo_create(surface);
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int page = 1; page <= pages; ++page) {
    cairo_surface_t* noise = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    unsigned char* pixels = cairo_image_surface_get_data(noise);
    const int stride = cairo_image_surface_get_stride(noise);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        *reinterpret_cast<uint32_t*>(pixels + y * stride + x * 4) = next() >> 8;
    cairo_surface_mark_dirty(noise);
    cairo_save(cr);
    cairo_scale(cr, 595.0 / side, 595.0 / side);
    cairo_set_source_surface(cr, noise, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(noise);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_font_size(cr, 40);
    cairo_move_to(cr, 40, 700);
    cairo_show_text(cr, ("Sheet " + std::to_string(page)).c_str());
    if (curvesPerPage > 0) {
      cairo_new_path(cr);
      cairo_set_line_width(cr, 0.3);
      for (int i = 0; i < curvesPerPage; ++i) {
        const uint32_t r = next();
        const double x = r % 595, y = (r >> 10) % 842;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + 30, y - 20, x - 25, y + 40, x + 10, y + 15);
      }
      cairo_set_source_rgba(cr, 0.1, 0.2, 0.6, 0.5);
      cairo_stroke(cr);
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

}  // namespace testsupport

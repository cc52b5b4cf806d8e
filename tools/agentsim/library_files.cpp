/*
 * Makes the demo files as byte strings: a PDF drawn with Cairo straight into memory, and sound or
 * movie samples encoded to a scratch file and read back. The two functions are independent of each
 * other.
 */
#include "library_files.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "platform/device/media_samples.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/log.h"

namespace agentsim {

std::string libraryPdf(const std::string& title) {
  std::string bytes;
  // Cairo hands over the PDF in pieces as it produces them, and the callback appends each to
  // bytes, which must therefore outlive the surface. The page measures 595 by 842 points, which is
  // A4.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes, 595, 842);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.1, 0.2, 0.5);
  cairo_rectangle(cr, 40, 40, 515, 80);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 32);
  cairo_move_to(cr, 60, 92);
  cairo_show_text(cr, title.c_str());
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  cairo_set_font_size(cr, 16);
  for (int line = 0; line < 12; ++line) {
    cairo_move_to(cr, 60, 170 + line * 28);
    cairo_show_text(cr, ("Section " + std::to_string(line + 1) + ": terms and benefits").c_str());
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing writes out the rest of the PDF through the callback, so bytes is complete from here
  // on.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return bytes;
}

std::optional<std::string> libraryMedia(LibraryMedia kind, const std::filesystem::path& folder) {
  using platform::device::MediaSample;
  const MediaSample sample = kind == LibraryMedia::Wav   ? MediaSample::Wav
                             : kind == LibraryMedia::Mp3 ? MediaSample::Mp3
                                                         : MediaSample::MjpegMov;
  // The scratch name is fixed, so two calls must not use one folder at the same time.
  const auto made = folder / "library-media.making";
  std::string error;
  if (!platform::device::writeMediaSample(sample, made, 2.0, error)) {
    platform::log("agentsim library", error);
    return std::nullopt;
  }
  auto bytes = platform::readFile(made);
  std::error_code ec;
  // The error code keeps a failed removal from throwing; the bytes are already read.
  std::filesystem::remove(made, ec);
  return bytes;
}

}  // namespace agentsim

/*
 * Makes demo documents, sounds and movies and returns each as a string of bytes. The PDF is a
 * single page drawn with cairo and Pango into memory, and the WAV is put together byte by byte
 * from computed notes. The other media are written by the platform's sample maker to a scratch
 * file, which is read back and removed.
 */
#include "demo_files.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <atomic>
#include <cmath>
#include <cstdint>

#include "platform/device/media_samples.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"

namespace agentsim {

namespace {

constexpr double kPageWidth = 595;  // A4 in points
constexpr double kPageHeight = 842;
constexpr double kMargin = 56;
constexpr const char* kFont = "WenQuanYi Micro Hei";

// Lays out the text `width` points wide at the pen's place and returns its
// height in points.
double showText(cairo_t* cr, const std::string& text, double size, double width) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kFont);
  // Pango counts in units of 1/PANGO_SCALE, so sizes and widths are multiplied on the way in and
  // the height is divided on the way out.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  // Breaks between words where it can and inside a word that is wider than the line.
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  pango_cairo_show_layout(cr, layout);
  int height = 0;
  pango_layout_get_size(layout, nullptr, &height);
  g_object_unref(layout);
  return static_cast<double>(height) / PANGO_SCALE;
}

// Writes the lowest byte first whatever the machine's own order: 22050 (0x5622) in four bytes
// becomes 22 56 00 00.
void appendLittleEndian(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

}  // namespace

std::string demoPdf(const std::string& title, const std::vector<std::string>& paragraphs) {
  std::string bytes;
  // The callback captures nothing, as cairo takes a plain function pointer; it reaches the string
  // through the closure pointer, so bytes must outlive the surface.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(
      [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &bytes, kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
  // Without a fixed date cairo would put in the current time, and the same text would give
  // different bytes on each call.
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2026-01-05T09:00:00");
  cairo_t* cr = cairo_create(surface);
  const double width = kPageWidth - 2 * kMargin;
  cairo_set_source_rgb(cr, 0.12, 0.36, 0.62);
  cairo_rectangle(cr, kMargin, kMargin, width, 64);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, kMargin + 16, kMargin + 16);
  showText(cr, title, 24, width - 32);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  double y = kMargin + 96;
  for (const auto& paragraph : paragraphs) {
    // There is no second page: a paragraph that would start below 786 points is left out, along
    // with those after it.
    if (y > kPageHeight - kMargin) break;
    cairo_move_to(cr, kMargin, y);
    y += showText(cr, paragraph, 14, width) + 12;
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF through the callback, so bytes is complete only after
  // this.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return bytes;
}

std::string demoWav(double seconds) {
  constexpr uint32_t kRate = 22050;
  // A negative length counts as zero and gives a header without sound. Two seconds make 44100
  // samples, or 88200 bytes of data.
  const auto samples = static_cast<uint32_t>(std::max(0.0, seconds) * kRate);
  const uint32_t dataBytes = samples * 2;
  std::string bytes = "RIFF";
  // The RIFF size leaves out its own first eight bytes: 4 for WAVE, 24 for the format chunk and 8
  // for the data chunk's header make 36.
  appendLittleEndian(bytes, 36 + dataBytes, 4);
  bytes += "WAVEfmt ";
  appendLittleEndian(bytes, 16, 4);     // the format chunk's size
  appendLittleEndian(bytes, 1, 2);      // PCM
  appendLittleEndian(bytes, 1, 2);      // one channel
  appendLittleEndian(bytes, kRate, 4);  // samples a second
  appendLittleEndian(bytes, kRate * 2, 4);
  appendLittleEndian(bytes, 2, 2);   // bytes a frame
  appendLittleEndian(bytes, 16, 2);  // bits a sample
  bytes += "data";
  appendLittleEndian(bytes, dataBytes, 4);
  // Three notes (E5, C5, G4), each fading out over its third.
  constexpr double kNotes[] = {659.25, 523.25, 392.0};
  // At least 1, since with fewer than three samples the divisions below would be by zero.
  const uint32_t perNote = std::max<uint32_t>(1, samples / 3);
  for (uint32_t i = 0; i < samples; ++i) {
    // When the samples don't divide by three, the one or two left over would count as a fourth
    // note; the limit keeps them in the last.
    const uint32_t note = std::min<uint32_t>(i / perNote, 2);
    const double t = static_cast<double>(i % perNote) / kRate;
    const double fade = 1.0 - static_cast<double>(i % perNote) / perNote;
    const double value = 0.4 * fade * std::sin(2 * M_PI * kNotes[note] * t);
    appendLittleEndian(bytes, static_cast<uint16_t>(static_cast<int16_t>(value * 32767)), 2);
  }
  return bytes;
}

// A two-second demo movie or sound is well under this.
constexpr size_t kMaxDemoMediaBytes = size_t{64} << 20;

std::optional<std::string> demoMedia(DemoMedia kind, const std::filesystem::path& folder) {
  using platform::device::MediaSample;
  const MediaSample sample = kind == DemoMedia::Mp3        ? MediaSample::Mp3
                             : kind == DemoMedia::MjpegMov ? MediaSample::MjpegMov
                                                           : MediaSample::H264Mp4;
  // A scratch name of its own for each making, should two run at once.
  static std::atomic<int> made{0};
  const auto scratch = folder / ("demo-media-" + std::to_string(++made) + ".making");
  std::string error;
  // A failed making may leave a partial file, so the scratch file is removed on this path too.
  if (!platform::device::writeMediaSample(sample, scratch, 2.0, error, 320, 240)) {
    platform::log("agentsim demo files", error);
    platform::removeLocalFile(scratch);
    return std::nullopt;
  }
  auto bytes = platform::readFile(scratch, kMaxDemoMediaBytes);
  platform::removeLocalFile(scratch);
  return bytes;
}

}  // namespace agentsim

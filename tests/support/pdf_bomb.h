// PDF files whose pages cost far more to draw than they weigh: a page's
// drawing instructions, compressed, repeat one short stroke millions of
// times (a thousand to one), written as PDF text by hand. Tests and
// benchmarks of the bounds of a page's drawing.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pdf_objects.h"

namespace testsupport {

enum class PdfBomb {
  kNone,         // a page of a few strokes, drawn at once
  kOnePath,      // one path of `segments` line segments, stroked once: its memory grows
  kManyStrokes,  // `segments` strokes of one segment each: its work grows, its memory does not
};

// Deflates head, then unit `count` times, then tail, a piece at a time:
// the text inflated is never held.
inline std::string deflatedRepeat(const std::string& head, const std::string& unit, int64_t count,
                                  const std::string& tail) {
  z_stream z{};
  deflateInit(&z, 9);
  std::string out;
  char buffer[1 << 16];
  auto feed = [&](const std::string& text, int flush) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0 || z.avail_in > 0);
  };
  feed(head, Z_NO_FLUSH);
  // A block of units at once: 4,096 of them a call.
  std::string block;
  for (int i = 0; i < 4096; ++i) block += unit;
  int64_t left = count;
  for (; left >= 4096; left -= 4096) feed(block, Z_NO_FLUSH);
  std::string rest;
  for (int64_t i = 0; i < left; ++i) rest += unit;
  feed(rest + tail, Z_FINISH);
  deflateEnd(&z);
  return out;
}

// A page's drawing instructions, compressed.
inline std::string pdfBombContent(PdfBomb kind, int64_t segments) {
  switch (kind) {
    case PdfBomb::kNone:
      return deflatedRepeat("2 w 0 0 1 RG 50 50 m 545 792 l S 50 792 m 545 50 l S\n", "", 0, "");
    case PdfBomb::kOnePath:
      return deflatedRepeat("0.2 w 10 10 m\n", "11 11 l 12 10 l\n", segments / 2, "S\n");
    case PdfBomb::kManyStrokes:
      return deflatedRepeat("0.2 w\n", "10 10 m 11 11 l S\n", segments, "");
  }
  return "";
}

// A PDF of A4 pages, one a kind each, in order.
inline std::string pdfWithPages(const std::vector<PdfBomb>& pages, int64_t segments) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    const size_t page = objects.size() + 1;
    kids += std::to_string(page) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents " +
                      std::to_string(page + 1) + " 0 R >>");
    const std::string stream = pdfBombContent(pages[i], segments);
    objects.push_back("<< /Length " + std::to_string(stream.size()) +
                      " /Filter /FlateDecode >>\nstream\n" + stream + "\nendstream");
  }
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return pdfOfObjects(objects);
}

inline void writePdfWithPages(const std::filesystem::path& file, const std::vector<PdfBomb>& pages,
                              int64_t segments) {
  std::ofstream(file, std::ios::binary) << pdfWithPages(pages, segments);
}

}  // namespace testsupport

// PDF files of one page of text, written by hand: the text in a standard
// font (not embedded: drawn with the system's), or in an embedded font whose
// bytes are noise (no font library reads them), on a page of any size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pdf_objects.h"

namespace testsupport {

enum class TextFont {
  kStandard,       // Helvetica, not embedded
  kNoiseTrueType,  // an embedded TrueType font of random bytes
  kNoiseType1,     // an embedded Type 1 font of random bytes
};

// One page `width` x `height` points with "Hello, page" in 40-point letters
// near its top left corner.
inline std::string textPdf(TextFont font, double width = 300, double height = 200) {
  std::string noise;
  uint32_t seed = 2024;
  for (int i = 0; i < 4000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    noise.push_back(static_cast<char>(seed >> 24));
  }
  std::string widths;
  for (int c = 32; c <= 126; ++c) widths += "600 ";
  const char* subtype = font == TextFont::kNoiseType1 ? "/Type1" : "/TrueType";
  const char* fileKey = font == TextFont::kNoiseType1 ? "/FontFile" : "/FontFile2";
  const std::string content =
      "BT /F1 40 Tf 10 " + std::to_string(height - 60) + " Td (Hello, page) Tj ET";
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " +
          std::to_string(height) + "] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  if (font == TextFont::kStandard) {
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
  } else {
    objects.push_back(std::string("<< /Type /Font /Subtype ") + subtype +
                      " /BaseFont /Noise /FirstChar 32 /LastChar 126 /Widths [" + widths +
                      "] /FontDescriptor 6 0 R /Encoding /WinAnsiEncoding >>");
    objects.push_back(std::string("<< /Type /FontDescriptor /FontName /Noise /Flags 32 ") +
                      "/FontBBox [0 -200 1000 900] /ItalicAngle 0 /Ascent 800 /Descent -200 " +
                      "/CapHeight 700 /StemV 80 " + fileKey + " 7 0 R >>");
    objects.push_back("<< /Length " + std::to_string(noise.size()) + " /Length1 " +
                      std::to_string(noise.size()) + " >>\nstream\n" + noise + "\nendstream");
  }
  return pdfOfObjects(objects);
}

inline void writeTextPdf(const std::filesystem::path& file, TextFont font, double width = 300,
                         double height = 200) {
  std::ofstream(file, std::ios::binary) << textPdf(font, width, height);
}

}  // namespace testsupport

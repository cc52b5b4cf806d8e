// A PDF file of the objects given (numbered from 1, the first the
// catalogue), written by hand with its cross-reference table: the files the
// tests make of a few objects each.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// `trailer` is added to the trailer's dictionary (an /Encrypt, an /ID).
inline std::string pdfOfObjects(const std::vector<std::string>& objects,
                                const std::string& trailer = "") {
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    const std::string number = std::to_string(offset);
    pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" + trailer +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

}  // namespace testsupport

// A PDF file locked by a password (the standard security handler, 40-bit):
// one empty page, whose user password is not the empty one, so that no
// reader opens it without being told the password.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/pdf_objects.h"

namespace testsupport {

inline void writeLockedPdf(const std::filesystem::path& file) {
  const std::string hash(64, 'A');  // 32 bytes no password's digest gives
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      "<< /Filter /Standard /V 1 /R 2 /O <" + hash + "> /U <" + hash + "> /P -44 >>",
  };
  const std::string id(32, '7');
  const std::string pdf = pdfOfObjects(objects, " /Encrypt 4 0 R /ID [<" + id + "> <" + id + ">]");
  std::ofstream(file, std::ios::binary) << pdf;
}

}  // namespace testsupport

// Files that are not what their names promise, put in a store's or a
// setting's place: links to devices that never end, a FIFO nobody writes, a
// folder, and a file larger than any store (valid JSON throughout, naming a
// server, so that a reader that took it would show it).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/foundation/local_file.h"

namespace testsupport {

enum class HostileFile { kLinkToZero, kLinkToRandom, kFifo, kFolder, kOversized };

struct HostileFileCase {
  const char* name;
  HostileFile kind;
};

inline void PrintTo(const HostileFileCase& c, std::ostream* os) {
  *os << c.name;
}

inline constexpr HostileFileCase kHostileFiles[] = {
    {"linkToZero", HostileFile::kLinkToZero},
    {"linkToRandom", HostileFile::kLinkToRandom},
    {"fifo", HostileFile::kFifo},
    {"folder", HostileFile::kFolder},
    {"oversized", HostileFile::kOversized},
};

// The server the oversized file names.
inline constexpr const char* kHostileFileServer = "http://planted.invalid";

inline void plantHostileFile(HostileFile kind, const std::filesystem::path& file) {
  switch (kind) {
    case HostileFile::kLinkToZero:
      std::filesystem::create_symlink("/dev/zero", file);
      break;
    case HostileFile::kLinkToRandom:
      std::filesystem::create_symlink("/dev/urandom", file);
      break;
    case HostileFile::kFifo:
      ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
      break;
    case HostileFile::kFolder:
      std::filesystem::create_directory(file);
      break;
    case HostileFile::kOversized: {
      std::string text = std::string("{\"serverBaseUrl\": \"") + kHostileFileServer +
                         "\", \"UUID\": \"planted\", \"pad\": \"";
      text.append(platform::kMaxStoreFileBytes, 'x');
      text += "\"}";
      std::ofstream(file, std::ios::binary) << text;
      break;
    }
  }
}

}  // namespace testsupport

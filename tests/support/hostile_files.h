// Files that are not what their names promise, put in a store's or a
// setting's place: links to devices that never end, a link to a regular
// file outside the folder, a FIFO nobody writes, a folder, a device node
// (where this process may make one), and a file larger than any store
// (valid JSON throughout, naming a server, so that a reader that took it, or
// the file a link leads to, would show it).
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "platform/foundation/local_file.h"

namespace testsupport {

enum class HostileFile {
  kLinkToZero,
  kLinkToRandom,
  kLinkOutside,
  kFifo,
  kFolder,
  kDevice,
  kOversized
};

struct HostileFileCase {
  const char* name;
  HostileFile kind;
};

// Parameterised suites name a case by its name.
inline void PrintTo(const HostileFileCase& c, std::ostream* out) {
  *out << c.name;
}

inline constexpr HostileFileCase kHostileFiles[] = {
    {"linkToZero", HostileFile::kLinkToZero},   {"linkToRandom", HostileFile::kLinkToRandom},
    {"linkOutside", HostileFile::kLinkOutside}, {"fifo", HostileFile::kFifo},
    {"folder", HostileFile::kFolder},           {"device", HostileFile::kDevice},
    {"oversized", HostileFile::kOversized},
};

// The server the oversized file, and the file outside, name.
inline constexpr const char* kHostileFileServer = "http://planted.invalid";

inline std::string hostileStoreText() {
  return std::string("{\"serverBaseUrl\": \"") + kHostileFileServer +
         "\", \"UUID\": \"planted\", \"userName\": \"planted\"}";
}

// Where the link outside leads: a regular file beside the file's folder.
inline std::filesystem::path outsideTargetOf(const std::filesystem::path& file) {
  return file.parent_path().parent_path() /
         (file.parent_path().filename().string() + "-" + file.filename().string() + ".outside");
}

// Plants `kind` at `file`; false when this process cannot make it (a device
// node without the right to make one): the case is passed over.
inline bool plantHostileFile(HostileFile kind, const std::filesystem::path& file) {
  switch (kind) {
    case HostileFile::kLinkToZero:
      std::filesystem::create_symlink("/dev/zero", file);
      break;
    case HostileFile::kLinkToRandom:
      std::filesystem::create_symlink("/dev/urandom", file);
      break;
    case HostileFile::kLinkOutside:
      std::ofstream(outsideTargetOf(file), std::ios::binary) << hostileStoreText();
      std::filesystem::create_symlink(outsideTargetOf(file), file);
      break;
    case HostileFile::kFifo:
      if (::mkfifo(file.c_str(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo " << file;
        return false;
      }
      break;
    case HostileFile::kFolder:
      std::filesystem::create_directory(file);
      break;
    case HostileFile::kDevice:
      // /dev/zero's numbers: a device that answers without end.
      return ::mknod(file.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    case HostileFile::kOversized: {
      std::string text = std::string("{\"serverBaseUrl\": \"") + kHostileFileServer +
                         "\", \"UUID\": \"planted\", \"pad\": \"";
      text.append(platform::kMaxStoreFileBytes, 'x');
      text += "\"}";
      std::ofstream(file, std::ios::binary) << text;
      break;
    }
  }
  return true;
}

}  // namespace testsupport

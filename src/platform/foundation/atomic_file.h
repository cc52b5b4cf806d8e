#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/local_file.h"

namespace platform {

// Writes the whole file through a temporary file in the same folder and a
// rename, so a crash leaves either the old or the new contents. The file
// gets the given mode (by default its owner's alone) before any byte is
// written. The folder is reached as the opener reaches it (local_file.h),
// and only a regular file is replaced: a link, a FIFO, a device or a folder
// in its place is refused (logged) and left.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         mode_t mode = 0600);

// Removes the temporary files that interrupted writes of the file left
// beside it (".NAME.XXXXXX"); the number removed.
int removeInterruptedWrites(const std::filesystem::path& file);

// The bytes readLocalFile (local_file.h) read, or no value when the file is
// missing, refused or larger than `maxBytes`.
inline constexpr size_t kMaxWholeFileBytes = size_t{1} << 30;
inline std::optional<std::string> readFile(const std::filesystem::path& file,
                                           size_t maxBytes = kMaxWholeFileBytes) {
  auto read = readLocalFile(file, maxBytes);
  if (!read.read()) return std::nullopt;
  return std::move(read.bytes);
}

}  // namespace platform

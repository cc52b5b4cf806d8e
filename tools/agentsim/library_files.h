#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace agentsim {

// The learning library's demo files, made at seeding.

// A one-page PDF with the title on it (Cairo's PDF surface).
std::string libraryPdf(const std::string& title);

enum class LibraryMedia { Wav, Mp3, Movie };
// Two seconds of a tone (WAV, MP3) or of a Motion JPEG movie, encoded with
// GStreamer through a scratch file in the folder; no value (and a log line)
// when this machine cannot encode it.
std::optional<std::string> libraryMedia(LibraryMedia kind, const std::filesystem::path& folder);

}  // namespace agentsim

#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace agentsim {

// The demo files agentsim serves, made by its own code at seeding: PDF pages
// drawn with Pango on Cairo's PDF surface, a chime written as PCM WAV, and
// sounds and movies encoded with GStreamer.

// A one-page A4 PDF: the title as a heading over the paragraphs, in Chinese
// (WenQuanYi Micro Hei), the title also the document's. The same text makes
// the same bytes (the creation date is fixed), so a download may resume.
std::string demoPdf(const std::string& title, const std::vector<std::string>& paragraphs);

// A chime of three notes, `seconds` long, as 16-bit mono PCM in a WAV file
// at 22,050 samples a second; the same bytes each time.
std::string demoWav(double seconds);

enum class DemoMedia { Mp3, MjpegMov, H264Mp4 };
// Two seconds of a tone (MP3) or of a moving test picture (Motion JPEG in a
// QuickTime file, or H.264 in an MP4 file), encoded with GStreamer through a
// scratch file in the folder; no value (and a log line) when this machine
// cannot encode it.
std::optional<std::string> demoMedia(DemoMedia kind, const std::filesystem::path& folder);

}  // namespace agentsim

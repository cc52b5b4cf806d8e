#pragma once

#include <filesystem>
#include <string>

namespace platform::device {

// Short media files made with GStreamer's encoders: a 440 Hz tone and a
// moving test picture. The local agent server seeds its demo attachments
// with them and the player and photo album tests make their fixtures with
// them.
enum class MediaSample {
  Wav,   // tone, PCM in WAV
  Mp3,   // tone, MPEG layer 3
  Aiff,  // tone, PCM in AIFF
  // test picture, Motion JPEG in a QuickTime file (no sound)
  MjpegMov,
  // test picture, H.264 in an MP4 file (no sound)
  H264Mp4,
  // one frame of the test picture as a JPEG file (a camera's photo, its
  // colour at half the resolution both ways), whatever the seconds
  JpegPhoto,
};

// Writes `seconds` of the sample to the file (its folder must exist);
// pictures are width × height. False, with the reason in `error`, when
// GStreamer lacks an element or the encoding fails.
bool writeMediaSample(MediaSample kind, const std::filesystem::path& file, double seconds,
                      std::string& error, int width = 160, int height = 120);

}  // namespace platform::device

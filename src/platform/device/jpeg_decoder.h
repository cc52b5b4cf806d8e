#pragma once

#include <string>

#include "platform/device/media_player.h"

namespace platform::device {

// Decodes the JPEG file (libjpeg) scaled by eighths as it is decoded, at the
// fewest eighths that still give at least width x height pixels
// (jpegEighthsFor): the frame holds that picture as native-endian ARGB rows,
// and its full size is never held. False, with the reason in `why`, for a
// file that does not decode (CMYK pictures included). The media plug-in's.
bool decodeScaledJpeg(const std::string& file, int width, int height, VideoFrame& frame,
                      std::string& why);

}  // namespace platform::device

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/jpeg_frame.h"
#include "platform/ui/image.h"

namespace platform::device {

// A picture file of the machine's own (the photo album's): PNG or JPEG,
// recognised by its first bytes, whatever its name says.
enum class PictureKind { Png, Jpeg };

// The kind of picture the bytes begin with; no value for anything else.
std::optional<PictureKind> pictureKindOf(std::string_view firstBytes);

// The width and height a JPEG's frame header announces (jpeg_frame.h); no
// value when the bytes (the file's beginning) hold none.
std::optional<std::pair<uint32_t, uint32_t>> jpegDimensions(std::string_view bytes);

// A picture file read as an image no larger than maxSide pixels on either
// side (a larger one is scaled down, keeping its shape): null, with the
// reason in `why`, for a file that is no PNG or JPEG, larger than the
// setting maxPictureBytes, or that does not decode; and for a picture too
// large, which `tooLarge` tells: a JPEG of more than kMaxPicturePixels or
// whose decoding would hold more than kMaxPictureDecodingBytes
// (jpegDecodingBytes), a PNG wider or taller than ui::Image::kMaxPictureSide.
// These are refused before any of it is decoded. JPEG files are decoded by
// the media plug-in, scaled by eighths of their size as they are decoded
// (its full size never held in colour) and scaled down from there, all of
// it within kMaxPictureDecodingBytes. Any thread; it reads and decodes at
// once.
inline constexpr uint64_t kMaxPicturePixels = 64'000'000;
inline constexpr uint64_t kMaxPictureDecodingBytes = uint64_t{128} << 20;
ui::ImagePtr readPictureFile(const std::filesystem::path& file, int maxSide, std::string& why,
                             bool* tooLarge = nullptr);
// How many JPEG pictures were handed to the decoder so far (tests).
int jpegDecodesStarted();
// The most a JPEG's decoding held at once so far, in bytes: the picture as
// the decoder gave it (decoded scaled, never at its full size unless asked
// for), the copy scaled down from it and a progressive one's coefficients
// (tests).
uint64_t jpegDecodingHeldMost();

}  // namespace platform::device

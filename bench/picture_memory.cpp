// The memory a picked photo's reading holds: a JPEG file of SIDE x SIDE
// pixels (a camera's, made with GStreamer's encoder) read as the photo
// picker reads it (at most 2048 pixels on a side) and as the document
// preview does (4096), each in a process of its own, beside the same
// process reading nothing. Prints the growth of the peak resident memory
// (VmHWM) over the process's peak before the read, and fails when a read
// grows it past the decoding bound (128 MiB).
//   picture_memory SIDE           (makes the file, runs the three reads)
//   picture_memory FILE MAXSIDE   (one read; MAXSIDE 0: none)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/media_samples.h"
#include "platform/device/picture_file.h"

namespace {

double peakMiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

int readOnce(const char* file, int maxSide) {
  // The decoder's own plug-in loaded first, so that only the read counts.
  std::string why;
  platform::device::readPictureFile("/nonexistent.jpg", 16, why);
  const double before = peakMiB();
  if (maxSide > 0) {
    auto image = platform::device::readPictureFile(file, maxSide, why);
    if (!image) {
      std::fprintf(stderr, "not read: %s\n", why.c_str());
      return 1;
    }
    std::printf("%d x %d ", image->pixelWidth(), image->pixelHeight());
  }
  std::printf("%.1f\n", peakMiB() - before);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3) return readOnce(argv[1], std::atoi(argv[2]));
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s SIDE | FILE MAXSIDE\n", argv[0]);
    return 2;
  }
  const int side = std::atoi(argv[1]);
  const auto file = std::filesystem::temp_directory_path() /
                    ("picture_memory_" + std::to_string(::getpid()) + ".jpg");
  std::string error;
  if (!platform::device::writeMediaSample(platform::device::MediaSample::JpegPhoto, file, 0, error,
                                          side, side)) {
    std::fprintf(stderr, "no sample: %s\n", error.c_str());
    return 1;
  }
  const double bound = static_cast<double>(platform::device::kMaxPictureDecodingBytes) / (1 << 20);
  int failed = 0;
  for (const int maxSide : {0, 2048, 4096}) {
    std::printf("%s: ", maxSide == 0 ? "nothing read"
                                     : ("read at most " + std::to_string(maxSide)).c_str());
    std::fflush(stdout);
    const std::string command =
        std::string(argv[0]) + " " + file.string() + " " + std::to_string(maxSide);
    FILE* out = ::popen(command.c_str(), "r");
    char line[128] = {0};
    const bool got = out && std::fgets(line, sizeof line, out);
    const int status = out ? ::pclose(out) : -1;
    if (!got || status != 0) {
      std::printf("failed\n");
      failed = 1;
      continue;
    }
    std::printf("%s", line);
    const char* last = std::strrchr(line, ' ');
    const double grown = std::atof(last ? last + 1 : line);
    if (grown > bound) {
      std::printf("  past the bound of %.0f MiB\n", bound);
      failed = 1;
    }
  }
  std::filesystem::remove(file);
  return failed;
}

// The sample media files are made without a word on standard error (the
// H.264 encoder used to report an error at every end of stream) and are
// whole files of their kind.
#include "platform/device/media_samples.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace platform::device {
namespace {

std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the process writes to standard error while `run` runs.
std::string standardErrorOf(const std::function<void()>& run, const std::filesystem::path& file) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int capture = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  dup2(capture, STDERR_FILENO);
  close(capture);
  run();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  return contentOf(file);
}

TEST(MediaSamples, EachIsMadeSilentlyAndWhole) {
  const auto folder = std::filesystem::path(::testing::TempDir()) /
                      ("media_samples_test-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  struct Row {
    const char* name;
    MediaSample kind;
    const char* mark;  // what a whole file of its kind holds
  };
  const Row rows[] = {
      {"ball.mp4", MediaSample::H264Mp4, "moov"}, {"ball.mov", MediaSample::MjpegMov, "moov"},
      {"tone.mp3", MediaSample::Mp3, "ID3"},      {"tone.wav", MediaSample::Wav, "RIFF"},
      {"tone.aif", MediaSample::Aiff, "FORM"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    bool made = false;
    std::string error;
    const std::string said = standardErrorOf(
        [&] { made = writeMediaSample(row.kind, folder / row.name, 2.0, error, 320, 240); },
        folder / "stderr.txt");
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(said, "");
    const std::string bytes = contentOf(folder / row.name);
    EXPECT_NE(bytes.find(row.mark), std::string::npos);
    if (row.kind == MediaSample::H264Mp4) {
      EXPECT_NE(bytes.find("avc1"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace platform::device

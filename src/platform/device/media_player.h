#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::device {

// One decoded video picture: BGRA bytes (Cairo's ARGB32 in memory), rows of
// `stride` bytes.
struct VideoFrame {
  int width = 0;
  int height = 0;
  int stride = 0;
  std::vector<uint8_t> pixels;
};

// A player of one audio or video file, as the platform's movie and audio
// players are used: open a file, set the volume, play, stop, and ask whether
// it plays, has reached the end or has failed. Everything runs on the main
// thread; what the decoder reports (end, failure, video pictures) arrives
// through the main run loop. A file that cannot be read or decoded fails
// quietly: a log line, `failed()` turns true, nothing plays.
//
// Players come from makeMediaPlayer(); tests may install a factory of their
// own (RecordingMediaPlayer).
class MediaPlayer {
 public:
  using FrameHandler = std::function<void(const VideoFrame&)>;
  using Handler = std::function<void()>;

  virtual ~MediaPlayer() = default;

  // Takes the file to play; a player holds one file at a time (an earlier
  // one is stopped). False when the file does not exist.
  virtual bool open(const std::filesystem::path& file) = 0;
  // 0.0 (silent) to 1.0; kept across open().
  virtual void setVolume(double volume) = 0;
  virtual double volume() const = 0;
  // Starts (or continues) playback of the opened file.
  virtual void play() = 0;
  // Ends playback and releases the decoder; play() starts from the
  // beginning again.
  virtual void stop() = 0;
  virtual bool playing() const = 0;
  // The end of the file was reached (playback has stopped by itself).
  virtual bool finished() const = 0;
  virtual bool failed() const = 0;
  // Seconds played; 0 when not known.
  virtual double position() const = 0;

  // What the person is told of the last failure, when it is more than that
  // the file cannot be played (kVideoFrameTooLargeText); empty otherwise.
  const std::string& failureText() const { return failureText_; }

  // Told each video picture, the end of the file and a failure (main
  // thread). Handlers are kept until replaced.
  void setFrameHandler(FrameHandler handler) { frameHandler_ = std::move(handler); }
  void setFinishHandler(Handler handler) { finishHandler_ = std::move(handler); }
  void setFailureHandler(Handler handler) { failureHandler_ = std::move(handler); }

 protected:
  void tellFrame(const VideoFrame& frame) const {
    if (frameHandler_) frameHandler_(frame);
  }
  void tellFinished() const {
    if (finishHandler_) finishHandler_();
  }
  void tellFailed() const {
    if (failureHandler_) failureHandler_();
  }
  void setFailureText(std::string text) { failureText_ = std::move(text); }

 private:
  FrameHandler frameHandler_;
  Handler finishHandler_;
  Handler failureHandler_;
  std::string failureText_;
};

// A video whose pictures are larger than a player decodes (their decoding
// would pass its bound of memory), refused before it plays.
inline constexpr const char* kVideoFrameTooLargeText = "视频画面过大，无法播放";

using MediaPlayerFactory = std::function<std::shared_ptr<MediaPlayer>()>;

// A new player: the installed factory's, else the GStreamer player. The
// setting mediaOutputs decides where the GStreamer player's sound goes:
// "real" the machine's audio output, "fake" nowhere (headless runs, tests);
// video pictures always come through frame handlers.
std::shared_ptr<MediaPlayer> makeMediaPlayer();
// Installs a factory (an empty one restores the GStreamer player).
void setMediaPlayerFactory(MediaPlayerFactory factory);

}  // namespace platform::device

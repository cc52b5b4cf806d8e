#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/device/media_player.h"
#include "platform/foundation/local_fd.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/work_in_flight.h"

namespace platform::device {

class MediaPipeline;

// The media player over GStreamer's playbin, in the media plug-in loaded at
// the first play() (without the plug-in nothing plays: play() fails with a
// log line). Video pictures come as BGRA frames; sound goes to the
// machine's output, or nowhere when the setting mediaOutputs is "fake". The
// pipeline is made at play() and released at stop(), at the end and on a
// failure. Its reports are posted to the main run loop; a report from a
// pipeline that has since been released is dropped.
//
// A pipeline that has not prerolled kStartSeconds after it started, or
// whose first data found nothing linked (on a busy machine a stream can
// stall so before its first sound), is released and a new one started, once
// a play(); the second one failing so, the player fails.
class GstMediaPlayer : public MediaPlayer, public std::enable_shared_from_this<GstMediaPlayer> {
 public:
  // On the main run loop's clock (tests move it; a pipeline starting counts
  // as work in flight, so their clock moves slowly meanwhile).
  static constexpr double kStartSeconds = 10;

  static std::shared_ptr<GstMediaPlayer> create();
  ~GstMediaPlayer() override;

  bool open(const std::filesystem::path& file) override;
  void setVolume(double volume) override;
  double volume() const override { return volume_; }
  void play() override;
  void stop() override;
  bool playing() const override { return playing_; }
  bool finished() const override { return finished_; }
  bool failed() const override { return failed_; }
  double position() const override;

  // Whether a pipeline is held (from play() until stop, end or failure).
  bool hasPipeline() const { return pipeline_ != nullptr; }

  // Posted from the decoder's threads.
  struct Link;
  void busPrerolled(uint64_t generation);
  void busEnded(uint64_t generation);
  // tooLarge: its pictures pass the bound, and the person is told so.
  void busFailed(uint64_t generation, const std::string& message, bool tooLarge = false);
  void busUnlinked(uint64_t generation, const std::string& message);
  void frameArrived(uint64_t generation);

 private:
  GstMediaPlayer();
  bool startPipeline();
  bool buildPipeline();
  void startOverdue(uint64_t generation);
  void startAgain(const std::string& why);
  void releasePipeline();

  std::filesystem::path file_;
  // The file as the opener opened it: the pipelines read this very file.
  LocalFd fileFd_;
  double volume_ = 1.0;
  bool playing_ = false;
  bool finished_ = false;
  bool failed_ = false;
  std::unique_ptr<MediaPipeline> pipeline_;
  uint64_t generation_ = 0;
  std::shared_ptr<Link> link_;
  // Until the pipeline prerolls: its watch, and the work it counts for.
  bool prerolled_ = false;
  TimerHandle startWatch_;
  std::unique_ptr<InFlight> starting_;
  // This play() has released a pipeline that did not start.
  bool startedAgain_ = false;
};

}  // namespace platform::device

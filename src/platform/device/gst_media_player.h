#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/device/media_player.h"

namespace platform::device {

// The media player over GStreamer's playbin. Video pictures come through an
// appsink as BGRA frames; sound goes to the machine's output, or to a fake
// sink when the setting mediaOutputs is "fake". The pipeline is made at
// play() and released at stop(), at the end and on a failure. Bus messages
// and frames are posted to the main run loop; a report from a pipeline that
// has since been released is dropped.
class GstMediaPlayer : public MediaPlayer, public std::enable_shared_from_this<GstMediaPlayer> {
 public:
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

  // Posted from the streaming threads (public for the C callbacks only).
  struct Link;
  void busEnded(uint64_t generation);
  void busFailed(uint64_t generation, const std::string& message);
  void frameArrived(uint64_t generation);

 private:
  GstMediaPlayer() = default;
  bool buildPipeline();
  void releasePipeline();

  std::filesystem::path file_;
  double volume_ = 1.0;
  bool playing_ = false;
  bool finished_ = false;
  bool failed_ = false;
  void* pipeline_ = nullptr;  // GstElement*
  uint64_t generation_ = 0;
  std::shared_ptr<Link> link_;
};

}  // namespace platform::device

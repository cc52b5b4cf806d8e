#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/device/media_player.h"

namespace platform::device {

// A media player that plays nothing and records what it was asked, for the
// tests of the screens that use players. install() makes every new player
// one of these and keeps them all in made(); finish() and fail() play the
// decoder's reports.
class RecordingMediaPlayer : public MediaPlayer {
 public:
  // Every player made since install(), oldest first.
  static std::vector<std::shared_ptr<RecordingMediaPlayer>>& made();
  static void install();
  // Restores the real players and forgets the recorded ones.
  static void uninstall();

  bool open(const std::filesystem::path& file) override;
  void setVolume(double volume) override { volume_ = volume; }
  double volume() const override { return volume_; }
  void play() override;
  void stop() override;
  bool playing() const override { return playing_; }
  bool finished() const override { return finished_; }
  bool failed() const override { return failed_; }
  double position() const override { return 0; }

  const std::filesystem::path& file() const { return file_; }
  int playCount() const { return playCount_; }
  int stopCount() const { return stopCount_; }
  // The end of the file: playback stops and the finish handler is told.
  void finish();
  void fail();
  // A video picture for the frame handler.
  void showFrame(const VideoFrame& frame) const { tellFrame(frame); }

 private:
  std::filesystem::path file_;
  double volume_ = 1.0;
  bool playing_ = false;
  bool finished_ = false;
  bool failed_ = false;
  int playCount_ = 0;
  int stopCount_ = 0;
};

}  // namespace platform::device

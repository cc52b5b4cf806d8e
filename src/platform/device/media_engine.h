#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/device/media_player.h"

namespace platform::device {

// What a playing pipeline reports, called on the decoder's own threads.
struct MediaEvents {
  // The pipeline has prerolled: its first data waits in its sinks.
  std::function<void()> prerolled;
  std::function<void()> ended;
  std::function<void(const std::string& message)> failed;
  // A failure because a stream's data found no element linked to take it:
  // on a busy machine a stream's first data can run ahead of the decoding
  // bin that is still setting up its way, and a new pipeline plays.
  std::function<void(const std::string& message)> unlinked;
  // A video whose pictures pass the bound (kMaxVideoFramePixels), refused
  // before one of them is decoded; the pipeline fails with it.
  std::function<void(const std::string& message)> refused;
  std::function<void(VideoFrame&& frame)> frame;
};

// A video's pictures hold at most this many pixels (1080p, either way up):
// a stream that announces larger ones, or a Motion JPEG picture whose own
// header does, is refused before it is decoded. A video decoder works on at
// most kVideoDecoderThreads threads (each holds pictures of its own), so
// that what a film's decoding holds stays bounded.
inline constexpr int64_t kMaxVideoFramePixels = int64_t{1920} * 1088;
inline constexpr int kVideoDecoderThreads = 2;

// One file being played by the media plug-in. Destroying it at once mutes
// its reports (none starts after that) and hands it to the plug-in's
// teardown thread, which stops the playback and releases the decoder
// (waiting for a state change under way): the caller never waits.
class MediaPipeline {
 public:
  virtual ~MediaPipeline() = default;
  virtual void setVolume(double volume) = 0;
  // Starts or continues the playback; false when the pipeline refuses.
  virtual bool start() = 0;
  // Seconds played; 0 when not known.
  virtual double position() const = 0;
};

// The media plug-in "agent_media" (GStreamer's playbin and JPEG decoder),
// loaded when the first file is played or JPEG picture read; its entry
// agentMediaEngine() returns it.
class MediaEngine {
 public:
  virtual ~MediaEngine() = default;
  // A pipeline for the file (an absolute path) at that volume, its sound
  // going to the machine's output (realAudio) or nowhere, its pictures to
  // events.frame as BGRA. Null, with `why` told, when the framework does not
  // start or has no player.
  virtual std::unique_ptr<MediaPipeline> makePipeline(const std::string& file, double volume,
                                                      bool realAudio, MediaEvents events,
                                                      std::string& why) = 0;
  // The picture of a JPEG file (an absolute path) decoded and scaled to
  // width x height pixels, as BGRA, into frame; false, with `why` told, when
  // the framework does not start or the file does not decode. Any thread;
  // it waits for the decoder (at most a few seconds).
  // Pipelines given up and not yet torn down.
  virtual int teardownsPending() = 0;
  // While held (tests), given-up pipelines wait before their teardown.
  virtual void holdTeardowns(bool held) = 0;
  // Tests: the next `count` pipelines made never start, as one that stalls
  // before it prerolls, reporting nothing and telling no position; with
  // unlinked they report at their start that their data found nothing
  // linked.
  virtual void stallNextPipelines(int count, bool unlinked) = 0;
  // A JPEG file decoded scaled to at least width x height, by eighths of its
  // size (jpeg_decoder.h).
  virtual bool decodeJpeg(const std::string& file, int width, int height, VideoFrame& frame,
                          std::string& why) = 0;
};

inline constexpr const char* kMediaPlugin = "agent_media";
inline constexpr const char* kMediaEntry = "agentMediaEngine";

}  // namespace platform::device

#include "platform/device/gst_media_player.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <system_error>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace platform::device {

// What the streaming threads share with the player: who to tell, which
// pipeline they belong to, and the latest video picture not yet taken.
struct GstMediaPlayer::Link {
  std::weak_ptr<GstMediaPlayer> player;
  uint64_t generation = 0;
  std::mutex mutex;
  std::optional<VideoFrame> frame;
};

namespace {

bool gstreamerReady() {
  static const bool ready = [] {
    GError* error = nullptr;
    const bool ok = gst_init_check(nullptr, nullptr, &error);
    if (!ok) {
      platform::log("media player", error ? error->message : "GStreamer did not start");
      if (error) g_error_free(error);
    }
    return ok;
  }();
  return ready;
}

GstElement* element(void* pipeline) {
  return static_cast<GstElement*>(pipeline);
}

using LinkPtr = std::shared_ptr<GstMediaPlayer::Link>;

GstBusSyncReply onBusMessage(GstBus*, GstMessage* message, gpointer data) {
  const LinkPtr link = *static_cast<LinkPtr*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      RunLoop::main().post([link] {
        if (auto player = link->player.lock()) player->busEnded(link->generation);
      });
      break;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      std::string text = error ? error->message : "unknown error";
      if (error) g_error_free(error);
      RunLoop::main().post([link, text] {
        if (auto player = link->player.lock()) player->busFailed(link->generation, text);
      });
      break;
    }
    case GST_MESSAGE_ELEMENT: {
      // No element reads the stream (a Core Audio file on this machine).
      const GstStructure* s = gst_message_get_structure(message);
      if (s && gst_structure_has_name(s, "missing-plugin")) {
        const gchar* detail = gst_structure_get_string(s, "detail");
        std::string text = std::string("no element reads ") + (detail ? detail : "the stream");
        RunLoop::main().post([link, text] {
          if (auto player = link->player.lock()) player->busFailed(link->generation, text);
        });
      }
      break;
    }
    default:
      break;
  }
  gst_message_unref(message);
  return GST_BUS_DROP;
}

void forgetLink(gpointer data) {
  delete static_cast<LinkPtr*>(data);
}

GstFlowReturn onNewSample(GstAppSink* sink, gpointer data) {
  const LinkPtr link = *static_cast<LinkPtr*>(data);
  GstSample* sample = gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_OK;
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstMapInfo map;
  if (gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) && buffer &&
      gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    VideoFrame frame;
    frame.width = GST_VIDEO_INFO_WIDTH(&info);
    frame.height = GST_VIDEO_INFO_HEIGHT(&info);
    frame.stride = GST_VIDEO_INFO_PLANE_STRIDE(&info, 0);
    const size_t bytes = static_cast<size_t>(frame.stride) * static_cast<size_t>(frame.height);
    if (frame.width > 0 && frame.height > 0 && map.size >= bytes) {
      frame.pixels.assign(map.data, map.data + bytes);
      bool post = false;
      {
        std::lock_guard lock(link->mutex);
        post = !link->frame.has_value();
        link->frame = std::move(frame);
      }
      if (post)
        RunLoop::main().post([link] {
          if (auto player = link->player.lock()) player->frameArrived(link->generation);
        });
    }
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

GstElement* makeAudioSink() {
  if (Settings::shared().text(setting::kMediaOutputs) == "real")
    return gst_element_factory_make("autoaudiosink", nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  if (sink) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

GstElement* makeVideoSink(const LinkPtr& link) {
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!sink) return nullptr;
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", nullptr);
  g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 2, "drop", TRUE, nullptr);
  gst_caps_unref(caps);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_sample = onNewSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, new LinkPtr(link), forgetLink);
  return sink;
}

}  // namespace

std::shared_ptr<GstMediaPlayer> GstMediaPlayer::create() {
  return std::shared_ptr<GstMediaPlayer>(new GstMediaPlayer());
}

GstMediaPlayer::~GstMediaPlayer() {
  releasePipeline();
}

bool GstMediaPlayer::open(const std::filesystem::path& file) {
  stop();
  finished_ = false;
  failed_ = false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    file_.clear();
    return false;
  }
  file_ = std::filesystem::absolute(file, ec);
  return true;
}

void GstMediaPlayer::setVolume(double volume) {
  volume_ = std::clamp(volume, 0.0, 1.0);
  if (pipeline_) g_object_set(element(pipeline_), "volume", volume_, nullptr);
}

void GstMediaPlayer::play() {
  if (file_.empty()) return;
  if (!pipeline_) {
    finished_ = false;
    failed_ = false;
    if (!buildPipeline()) {
      failed_ = true;
      platform::log("media player", "cannot play " + file_.string());
      tellFailed();
      return;
    }
  }
  if (gst_element_set_state(element(pipeline_), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    busFailed(generation_, "the pipeline does not start");
    return;
  }
  playing_ = true;
}

void GstMediaPlayer::stop() {
  playing_ = false;
  releasePipeline();
}

double GstMediaPlayer::position() const {
  if (!pipeline_) return 0;
  gint64 nanoseconds = 0;
  if (!gst_element_query_position(element(pipeline_), GST_FORMAT_TIME, &nanoseconds)) return 0;
  return static_cast<double>(nanoseconds) / GST_SECOND;
}

bool GstMediaPlayer::buildPipeline() {
  if (!gstreamerReady()) return false;
  GstElement* playbin = gst_element_factory_make("playbin3", nullptr);
  if (!playbin) playbin = gst_element_factory_make("playbin", nullptr);
  if (!playbin) return false;
  link_ = std::make_shared<Link>();
  link_->player = weak_from_this();
  link_->generation = ++generation_;
  gchar* uri = gst_filename_to_uri(file_.c_str(), nullptr);
  g_object_set(playbin, "uri", uri, "volume", volume_, nullptr);
  g_free(uri);
  if (GstElement* audio = makeAudioSink()) g_object_set(playbin, "audio-sink", audio, nullptr);
  if (GstElement* video = makeVideoSink(link_)) g_object_set(playbin, "video-sink", video, nullptr);
  GstBus* bus = gst_element_get_bus(playbin);
  gst_bus_set_sync_handler(bus, onBusMessage, new LinkPtr(link_), forgetLink);
  gst_object_unref(bus);
  pipeline_ = playbin;
  return true;
}

void GstMediaPlayer::releasePipeline() {
  if (!pipeline_) return;
  GstElement* playbin = element(pipeline_);
  pipeline_ = nullptr;
  link_.reset();
  ++generation_;
  // Stopping while the stream is still being recognised can lock up the
  // playback elements: let a state change under way end first.
  gst_element_get_state(playbin, nullptr, nullptr, 2 * GST_SECOND);
  gst_element_set_state(playbin, GST_STATE_NULL);
  gst_object_unref(playbin);
}

void GstMediaPlayer::busEnded(uint64_t generation) {
  if (generation != generation_ || !pipeline_) return;
  playing_ = false;
  finished_ = true;
  releasePipeline();
  tellFinished();
}

void GstMediaPlayer::busFailed(uint64_t generation, const std::string& message) {
  if (generation != generation_ || !pipeline_) return;
  playing_ = false;
  failed_ = true;
  platform::log("media player", "cannot play " + file_.filename().string() + ": " + message);
  releasePipeline();
  tellFailed();
}

void GstMediaPlayer::frameArrived(uint64_t generation) {
  if (generation != generation_ || !link_) return;
  std::optional<VideoFrame> frame;
  {
    std::lock_guard lock(link_->mutex);
    frame.swap(link_->frame);
  }
  if (frame) tellFrame(*frame);
}

}  // namespace platform::device

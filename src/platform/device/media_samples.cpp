#include "platform/device/media_samples.h"

#include <gst/gst.h>

#include <cmath>

#include "platform/foundation/local_file.h"

namespace platform::device {

namespace {

std::string sourceAndEncoder(MediaSample kind, int buffers, int width, int height) {
  // Tone: buffers of 1024 samples at 44100 Hz; pictures: 10 per second.
  const std::string tone = "audiotestsrc num-buffers=" + std::to_string(buffers) +
                           " samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=1 ! "
                           "audioconvert ! ";
  const std::string picture = "videotestsrc pattern=ball num-buffers=" + std::to_string(buffers) +
                              " ! video/x-raw,width=" + std::to_string(width) +
                              ",height=" + std::to_string(height) +
                              ",framerate=10/1 ! videoconvert ! ";
  switch (kind) {
    case MediaSample::Wav:
      return tone + "wavenc";
    case MediaSample::Mp3:
      return tone + "lamemp3enc ! id3v2mux";
    case MediaSample::Aiff:
      return tone + "audio/x-raw,format=S16BE ! aiffmux";
    case MediaSample::MjpegMov:
      return picture + "jpegenc ! qtmux";
    case MediaSample::H264Mp4:
      return picture + "openh264enc name=encoder ! h264parse ! mp4mux";
    case MediaSample::JpegPhoto:
      // A camera's: colour at half the resolution both ways.
      return picture + "video/x-raw,format=I420 ! jpegenc";
  }
  return "";
}

// OpenH264 keeps no frame back, yet at the end of the stream the element
// drains it by asking it to encode no picture, which the library reports on
// standard error as an error ("EncodeFrame(), cmInitParaError"). The end of
// the stream goes round the encoder instead: every frame is out by then.
GstPadProbeReturn endAroundEncoder(GstPad* pad, GstPadProbeInfo* info, gpointer) {
  if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_EOS) return GST_PAD_PROBE_OK;
  GstElement* encoder = gst_pad_get_parent_element(pad);
  if (!encoder) return GST_PAD_PROBE_OK;
  GstPad* out = gst_element_get_static_pad(encoder, "src");
  if (out) {
    gst_pad_push_event(out, gst_event_new_eos());
    gst_object_unref(out);
  }
  gst_object_unref(encoder);
  return GST_PAD_PROBE_DROP;
}

// Lets the end of the stream pass round the pipeline's encoder named
// "encoder", when it has one.
void skipEncoderDrain(GstElement* pipeline) {
  GstElement* encoder = gst_bin_get_by_name(GST_BIN(pipeline), "encoder");
  if (!encoder) return;
  if (GstPad* in = gst_element_get_static_pad(encoder, "sink")) {
    gst_pad_add_probe(in, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, endAroundEncoder, nullptr, nullptr);
    gst_object_unref(in);
  }
  gst_object_unref(encoder);
}

}  // namespace

bool writeMediaSample(MediaSample kind, const std::filesystem::path& file, double seconds,
                      std::string& error, int width, int height) {
  GError* gerror = nullptr;
  if (!gst_init_check(nullptr, nullptr, &gerror)) {
    error = gerror ? gerror->message : "GStreamer did not start";
    if (gerror) g_error_free(gerror);
    return false;
  }
  const bool audio =
      kind == MediaSample::Wav || kind == MediaSample::Mp3 || kind == MediaSample::Aiff;
  const int buffers =
      kind == MediaSample::JpegPhoto
          ? 1
          : std::max(1, static_cast<int>(std::ceil(seconds * (audio ? 44100.0 / 1024 : 10.0))));
  // GStreamer writes to the descriptor the opener gave, never by the name.
  const platform::LocalOpen written =
      platform::openLocalFile(file, platform::LocalAccess::kWrite, 0);
  if (!written.opened()) {
    error = file.string() + ": " + written.why;
    return false;
  }
  const std::string description =
      sourceAndEncoder(kind, buffers, width, height) + " ! fdsink name=out";
  GstElement* pipeline = gst_parse_launch(description.c_str(), &gerror);
  if (!pipeline || gerror) {
    error = gerror ? gerror->message : "no pipeline";
    if (gerror) g_error_free(gerror);
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  if (!sink) {
    gst_object_unref(pipeline);
    error = "no descriptor sink";
    return false;
  }
  g_object_set(sink, "fd", written.fd.get(), nullptr);
  gst_object_unref(sink);
  skipEncoderDrain(pipeline);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
  if (!message) {
    error = "the encoding did not end";
  } else if (!ok) {
    gst_message_parse_error(message, &gerror, nullptr);
    error = gerror ? gerror->message : "the encoding failed";
    if (gerror) g_error_free(gerror);
  }
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

}  // namespace platform::device

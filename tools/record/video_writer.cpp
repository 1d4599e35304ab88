// SPDX-License-Identifier: MIT
#include "tools/record/video_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "machine/dac_colour.h"
#include "picture/sharp_painter.h"

namespace record {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char gives for non-ASCII bytes in a path.
std::string lower_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The strict > keeps the subtraction from wrapping on short names, and also turns down a name that
// is nothing but the extension, such as ".mp4".
bool ends_with(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string av_message(int av_error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_make_error_string(text, sizeof text, av_error);
  return text;
}

// The DAC's colours as the painter's 32-bit pixels, 0xAARRGGBB in a uint32_t
// (FFmpeg's AV_PIX_FMT_RGB32 on either byte order).
struct ColourEntry {
  uint8_t red, green, blue;
};

// Alpha is set to opaque in every entry: a widened colour of 255, 128, 0 becomes 0xFFFF8000.
// `colours` needs room for kPaletteEntries values.
void pixel_colours(const uint8_t* dac, uint32_t* colours) {
  ColourEntry widened[kPaletteEntries];
  machine::widen_palette(dac, widened);
  for (int i = 0; i < kPaletteEntries; ++i) {
    colours[i] = 0xFF000000u | uint32_t{widened[i].red} << 16 | uint32_t{widened[i].green} << 8 | widened[i].blue;
  }
}

}  // namespace

VideoFormat video_format_for(const std::string& path) {
  const std::string name = lower_case(path);
  if (ends_with(name, ".mp4")) return VideoFormat::mp4;
  if (ends_with(name, ".webm")) return VideoFormat::webm;
  return VideoFormat::none;
}

// The ratio is tested by cross-multiplying, so no rounding lets a near miss through: 1280 x 960
// gives 3840 on both sides. 4:3 alone does not make both sides even: 324 x 243 has the ratio but
// an odd height, and is refused.
bool valid_video_size(int width, int height) {
  return width >= kMinVideoWidth && width <= kMaxVideoWidth && int64_t{width} * 3 == int64_t{height} * 4 &&
         width % 2 == 0 && height % 2 == 0;
}

// The FFmpeg side of one video: muxer, encoder, colour conversion, and the
// picture at the video's size.
struct VideoWriter::Encoder {
  // Null until made, so that the destructor can clean up after a start that stopped halfway.
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* convert = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  picture::SharpPainter painter;
  std::vector<uint32_t> picture;  // width x height, AV_PIX_FMT_RGB32

  // The free calls accept null pointers. The output file is closed before its context is freed,
  // since avformat_free_context does not close it. No trailer is written here; that is left to
  // close().
  ~Encoder() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    sws_freeContext(convert);
    avcodec_free_context(&codec);
    if (format != nullptr) {
      if (format->pb != nullptr) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  // Hands every packet the encoder has ready to the muxer; 0 or an error.
  int drain() {
    // EAGAIN means the encoder wants another frame first, EOF that it has been flushed to its end.
    // Both are the normal way out of the loop.
    for (;;) {
      int result = avcodec_receive_packet(codec, packet);
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return 0;
      if (result < 0) return result;
      // The encoder counts in frames, the muxer in the stream's own ticks, which
      // avformat_write_header may have changed. With millisecond ticks, frame 70 lands at 70 x
      // 1796 / 125875 s, tick 999.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      result = av_interleaved_write_frame(format, packet);  // takes the packet's data
      if (result < 0) return result;
    }
  }
};

VideoWriter::VideoWriter() = default;

VideoWriter::~VideoWriter() { discard(); }

// Keeps the first failure's message. discard() destroys the Encoder, so a caller's reference to it
// dangles afterwards: return at once with the false this gives.
bool VideoWriter::fail(const std::string& what, int av_error) {
  if (!failed_) {
    error_ = "cannot " + what + " " + path_ + (av_error != 0 ? ": " + av_message(av_error) : "");
  }
  failed_ = true;
  discard();
  return false;
}

// The encoder goes first because its destructor closes the part file; some systems will not remove
// a file that is still open.
void VideoWriter::discard() {
  encoder_.reset();
  part_file_.remove();
}

bool VideoWriter::refuse(const std::string& why) {
  error_ = "cannot write " + path_ + ": " + why;
  failed_ = true;
  return false;
}

// The three steps depend on their order: the file's header needs the opened encoder's parameters,
// and the frame takes its format and colour tags from that encoder. The first step to fail ends
// the chain.
bool VideoWriter::open(const std::string& path, int width, int height) {
  path_ = path;
  part_ = path + ".tmp";
  format_ = video_format_for(path);
  if (format_ == VideoFormat::none) return refuse("a video's name ends in .mp4 or .webm");
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) return refuse("it is a folder");  // found now, not at the end
  av_log_set_level(AV_LOG_ERROR);  // the libraries' notes are not the recorder's output
  // Chosen by name rather than by codec, because the options set in start_encoder() belong to
  // these particular encoders.
  const char* encoder_name = format_ == VideoFormat::mp4 ? "libx264" : "libvpx-vp9";
  const AVCodec* codec = avcodec_find_encoder_by_name(encoder_name);
  if (codec == nullptr) return refuse(std::string("FFmpeg's libavcodec here has no ") + encoder_name);
  encoder_ = std::make_unique<Encoder>();
  return start_encoder(*codec, width, height) && start_file() && start_pictures(width, height);
}

bool VideoWriter::start_encoder(const AVCodec& codec, int width, int height) {
  Encoder& e = *encoder_;
  const bool mp4 = format_ == VideoFormat::mp4;
  int result = avformat_alloc_output_context2(&e.format, nullptr, mp4 ? "mp4" : "webm", part_.c_str());
  if (result < 0) return fail("create", result);
  e.stream = avformat_new_stream(e.format, nullptr);
  e.codec = avcodec_alloc_context3(&codec);
  e.frame = av_frame_alloc();
  e.packet = av_packet_alloc();
  // One check serves all four allocations; whichever succeeded are freed with the Encoder.
  if (e.stream == nullptr || e.codec == nullptr || e.frame == nullptr || e.packet == nullptr) {
    return fail("create", AVERROR(ENOMEM));
  }

  AVCodecContext& c = *e.codec;
  c.width = width;
  c.height = height;
  c.sample_aspect_ratio = AVRational{1, 1};
  c.pix_fmt = AV_PIX_FMT_YUV420P;
  c.time_base = AVRational{kVideoFramesPerSecondDen, kVideoFramesPerSecondNum};
  c.framerate = AVRational{kVideoFramesPerSecondNum, kVideoFramesPerSecondDen};
  c.gop_size = kVideoKeyFrameInterval;
  // These tags only describe the colours. The conversion set up in start_pictures() has to produce
  // the same range and matrix, or players show the wrong colours.
  c.color_range = AVCOL_RANGE_JPEG;  // full range: 0 ... 255
  c.colorspace = AVCOL_SPC_BT709;
  c.color_primaries = AVCOL_PRI_BT709;
  c.color_trc = AVCOL_TRC_BT709;
  c.thread_count = 0;  // as many as the encoder finds useful
  c.bit_rate = 0;      // constant quality, below
  // Such containers keep the codec's headers in the file's header instead of in the packets. The
  // flag works only if set before avcodec_open2.
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  if (mp4) {
    av_dict_set(&options, "preset", "fast", 0);
    av_dict_set(&options, "crf", kH264Quality, 0);
  } else {
    av_dict_set(&options, "crf", kVp9Quality, 0);
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    av_dict_set(&options, "row-mt", "1", 0);
  }
  result = avcodec_open2(&c, &codec, &options);
  // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed on success
  // and failure alike.
  av_dict_free(&options);
  if (result < 0) return fail("start the encoder for", result);
  // Copied only after opening, when the encoder has filled in its headers.
  result = avcodec_parameters_from_context(e.stream->codecpar, &c);
  if (result < 0) return fail("create", result);
  e.stream->time_base = c.time_base;
  e.stream->avg_frame_rate = c.framerate;
  e.stream->sample_aspect_ratio = c.sample_aspect_ratio;
  return true;
}

bool VideoWriter::start_file() {
  Encoder& e = *encoder_;
  // Held before the file is created, so that it never exists without an owner to remove it.
  part_file_.hold(part_);
  int result = avio_open(&e.format->pb, part_.c_str(), AVIO_FLAG_WRITE);
  if (result < 0) {
    e.format->pb = nullptr;
    error_ = "cannot create " + path_ + ": " + av_message(result);
    failed_ = true;
    discard();
    return false;
  }
  AVDictionary* muxer_options = nullptr;
  if (format_ == VideoFormat::mp4)
    av_dict_set(&muxer_options, "movflags", "+faststart", 0);  // playable while it downloads
  result = avformat_write_header(e.format, &muxer_options);
  av_dict_free(&muxer_options);
  if (result < 0) return fail("write", result);
  return true;
}

bool VideoWriter::start_pictures(int width, int height) {
  Encoder& e = *encoder_;
  const AVCodecContext& c = *e.codec;
  e.frame->format = c.pix_fmt;
  e.frame->width = width;
  e.frame->height = height;
  e.frame->color_range = c.color_range;
  e.frame->colorspace = c.colorspace;
  e.frame->color_primaries = c.color_primaries;
  e.frame->color_trc = c.color_trc;
  const int result = av_frame_get_buffer(e.frame, 0);
  if (result < 0) return fail("create", result);

  // The painted picture is already at the video's size: the conversion only
  // turns full-range RGB into full-range BT.709 Y'CbCr with half-size chroma.
  e.convert = sws_getContext(width, height, AV_PIX_FMT_RGB32, width, height, AV_PIX_FMT_YUV420P,
                             SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  if (e.convert == nullptr) return fail("create", AVERROR(ENOSYS));
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  // The 1 after each table means full range, for source and result; the last three values leave
  // brightness, contrast and saturation unchanged.
  sws_setColorspaceDetails(e.convert, bt709, 1, bt709, 1, 0, 1 << 16, 1 << 16);

  e.painter.resize(kFrameWidth, kFrameHeight, width, height);
  e.picture.assign(static_cast<size_t>(width) * height, 0);
  return true;
}

bool VideoWriter::add_frame(const uint8_t* pixels, const uint8_t* dac) {
  if (failed_ || encoder_ == nullptr) return false;
  Encoder& e = *encoder_;
  uint32_t colours[kPaletteEntries];
  pixel_colours(dac, colours);
  const int width = e.codec->width;
  e.painter.paint(pixels, colours, reinterpret_cast<uint8_t*>(e.picture.data()), width * 4, frames_ == 0);

  // The encoder may still hold a reference to the previous frame's buffers. This gives the frame
  // new ones in that case, so that a queued picture is not overwritten.
  int result = av_frame_make_writable(e.frame);
  if (result < 0) return fail("write", result);
  const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(e.picture.data())};
  const int source_stride[1] = {width * 4};
  sws_scale(e.convert, source, source_stride, 0, e.codec->height, e.frame->data, e.frame->linesize);
  e.frame->pts = frames_;
  result = avcodec_send_frame(e.codec, e.frame);
  // Draining after every frame leaves the encoder ready to accept the next one.
  if (result >= 0) result = e.drain();
  if (result < 0) return fail("write", result);
  // Counted only once the frame went through, so the timestamps run 0, 1, 2 without gaps.
  ++frames_;
  return true;
}

bool VideoWriter::close() {
  if (failed_) return false;
  if (encoder_ == nullptr) return true;
  if (frames_ == 0) {
    discard();
    return true;
  }
  Encoder& e = *encoder_;
  // A null frame starts the flush; drain() then runs to the end of the stream, and the trailer may
  // follow only after the last packet.
  int result = avcodec_send_frame(e.codec, nullptr);  // the frames the encoder still holds
  if (result >= 0) result = e.drain();
  if (result >= 0) result = av_write_trailer(e.format);
  // Writes are buffered, so an earlier disk error may show only here. It is read before
  // avio_closep, which sets pb to null and so also keeps the destructor from closing it twice.
  if (result >= 0 && e.format->pb->error < 0) result = e.format->pb->error;
  if (result >= 0) result = avio_closep(&e.format->pb);
  if (result < 0) return fail("write", result);
  encoder_.reset();
  if (!part_file_.rename_onto(path_)) {
    // errno is read before discard(), whose own calls could overwrite it.
    error_ = "cannot write " + path_ + ": " + std::strerror(errno);
    failed_ = true;
    discard();
    return false;
  }
  return true;
}

}  // namespace record

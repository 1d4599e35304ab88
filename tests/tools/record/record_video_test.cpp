// SPDX-License-Identifier: MIT
// blob-record --video, run as a program in folders of its own: the videos
// read back with FFmpeg's libraries frame for frame, at the PC's refresh
// rate, 4:3 with square pixels, tagged and coloured as full-range BT.709
// like the recorded PNGs; and a video is whole or absent however the
// recording ends.

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/png_image.h"
#include "tests/support/run_process.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// The PC's refresh: 25.175 MHz / (800 x 449 dots).
constexpr int kRateNum = 125875, kRateDen = 1796;

// A scratch folder of the test's own (`tag` in its name), with a mesh that
// fills the screen as blob.x.
class RecordFolder {
 public:
  explicit RecordFolder(const std::string& tag) : scratch_(tag) {
    fs::copy_file(SCREEN_FILLING_MESH, scratch_.file("blob.x"));
  }
  const std::string& path() const { return scratch_.path(); }

 private:
  test::ScratchFolder scratch_;
};

size_t files_in(const fs::path& folder) {
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
  return count;
}

// A video as FFmpeg reads it back: its stream's properties, every frame's
// time, and the first frame's picture as 8-bit RGB.
struct Video {
  std::string error;  // empty when the whole file decoded
  AVCodecID codec = AV_CODEC_ID_NONE;
  int width = 0, height = 0;
  AVRational sample_aspect{0, 1}, frame_rate{0, 1}, time_base{0, 1};
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
  AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
  AVColorPrimaries primaries = AVCOL_PRI_UNSPECIFIED;
  AVColorTransferCharacteristic transfer = AVCOL_TRC_UNSPECIFIED;
  std::vector<int64_t> times;      // each frame's time in time_base units
  std::vector<uint8_t> first_rgb;  // width x height x 3
};

// The decoded frame as RGB, converted as its tags say.
std::vector<uint8_t> to_rgb(const AVFrame* frame) {
  SwsContext* convert = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                       frame->width, frame->height, AV_PIX_FMT_RGB24,
                                       SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
  const int space = frame->colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_ITU601;
  const int full = frame->color_range == AVCOL_RANGE_JPEG ? 1 : 0;
  sws_setColorspaceDetails(convert, sws_getCoefficients(space), full, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0,
                           1 << 16, 1 << 16);
  std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
  uint8_t* planes[1] = {rgb.data()};
  const int strides[1] = {frame->width * 3};
  sws_scale(convert, frame->data, frame->linesize, 0, frame->height, planes, strides);
  sws_freeContext(convert);
  return rgb;
}

Video read_video(const std::string& path) {
  av_log_set_level(AV_LOG_ERROR);
  Video video;
  AVFormatContext* format = nullptr;
  auto fail = [&](const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_make_error_string(text, sizeof text, code);
    video.error = std::string(what) + ": " + text;
  };
  int result = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
  if (result < 0) {
    fail("open", result);
    return video;
  }
  AVCodecContext* codec = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const int stream_index = (result = avformat_find_stream_info(format, nullptr)) < 0
                               ? result
                               : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream_index < 0) {
    fail("find the video", stream_index);
  } else {
    const AVStream* stream = format->streams[stream_index];
    const AVCodecParameters& p = *stream->codecpar;
    video.codec = p.codec_id;
    video.width = p.width;
    video.height = p.height;
    video.sample_aspect = p.sample_aspect_ratio;
    video.frame_rate = stream->avg_frame_rate;
    video.time_base = stream->time_base;
    video.range = p.color_range;
    video.space = p.color_space;
    video.primaries = p.color_primaries;
    video.transfer = p.color_trc;
    codec = avcodec_alloc_context3(avcodec_find_decoder(p.codec_id));
    avcodec_parameters_to_context(codec, &p);
    result = avcodec_open2(codec, codec->codec, nullptr);
    if (result < 0) fail("start the decoder", result);
    bool draining = false;
    while (result >= 0) {
      if (!draining) {
        result = av_read_frame(format, packet);
        if (result == AVERROR_EOF) {
          draining = true;
          result = avcodec_send_packet(codec, nullptr);
        } else if (result >= 0) {
          if (packet->stream_index == stream_index) result = avcodec_send_packet(codec, packet);
          av_packet_unref(packet);
        }
        if (result < 0) {
          fail("read", result);
          break;
        }
      }
      while ((result = avcodec_receive_frame(codec, frame)) >= 0) {
        video.times.push_back(frame->best_effort_timestamp);
        if (video.first_rgb.empty()) video.first_rgb = to_rgb(frame);
        av_frame_unref(frame);
      }
      if (result == AVERROR_EOF) break;
      if (result != AVERROR(EAGAIN)) {
        fail("decode", result);
        break;
      }
      result = 0;
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return video;
}

// How far the video's first picture is from the recorded PNG: each PC
// pixel's colour against the video's pixel at the middle of its block, as
// the mean difference per channel and the share of samples off by more
// than a clearly visible step.
struct ColourError {
  double mean;
  double far_share;
};

ColourError colour_error(const Video& video, const test::PngImage& png) {
  double sum = 0;
  int far = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int vx = (2 * x + 1) * video.width / 640, vy = (2 * y + 1) * video.height / 400;
      const uint8_t* got = &video.first_rgb[(static_cast<size_t>(vy) * video.width + vx) * 3];
      const uint8_t* want = &png.palette[png.pixels[y * 320 + x] * 3];
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(got[c] - want[c]);
        sum += d;
        worst = std::max(worst, d);
      }
      far += worst > 24 ? 1 : 0;
    }
  }
  return {sum / (320.0 * 200 * 3), far / (320.0 * 200)};
}

struct VideoCase {
  const char* file;
  std::vector<std::string> size_option;
  AVCodecID codec;
  int width, height;
};

// N frames to MP4 and WebM, at the default size and another: each video
// has N frames at 125875/1796 a second, the picture asked for, and the
// first PNG's colours.
TEST(RecordVideo, FramesRateSizeAndColoursReadBack) {
  const VideoCase cases[] = {
      {"v.mp4", {}, AV_CODEC_ID_H264, 1280, 960},
      {"v.webm", {}, AV_CODEC_ID_VP9, 1280, 960},
      {"out/small.MP4", {"--video-size", "640x480"}, AV_CODEC_ID_H264, 640, 480},
  };
  constexpr int kFrames = 9;
  for (const VideoCase& c : cases) {
    SCOPED_TRACE(c.file);
    const RecordFolder scratch(std::to_string(&c - cases));
    const std::string& folder = scratch.path();
    std::vector<std::string> arguments = {"--frames", std::to_string(kFrames), "--png", "p", "--video", c.file};
    arguments.insert(arguments.end(), c.size_option.begin(), c.size_option.end());
    const test::ProcessRun run = test::run_process(BLOB_RECORD_PATH, arguments, folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(fs::path(folder) / (std::string(c.file) + ".tmp")));

    const Video video = read_video((fs::path(folder) / c.file).string());
    ASSERT_EQ(video.error, "");
    EXPECT_EQ(video.codec, c.codec);
    EXPECT_EQ(video.width, c.width);
    EXPECT_EQ(video.height, c.height);
    EXPECT_EQ(video.width * 3, video.height * 4);
    // Square pixels: said as 1:1, or (WebM) left unsaid, which means the same.
    EXPECT_TRUE(video.sample_aspect.num == 0 || av_cmp_q(video.sample_aspect, AVRational{1, 1}) == 0)
        << video.sample_aspect.num << ":" << video.sample_aspect.den;
    EXPECT_EQ(video.range, AVCOL_RANGE_JPEG);
    EXPECT_EQ(video.space, AVCOL_SPC_BT709);
    EXPECT_EQ(video.primaries, AVCOL_PRI_BT709);
    EXPECT_EQ(video.transfer, AVCOL_TRC_BT709);

    ASSERT_EQ(video.times.size(), size_t{kFrames});
    if (c.codec == AV_CODEC_ID_H264) {
      // MP4 keeps the fraction exactly: frame k at k x 1796 / 125875 s.
      EXPECT_EQ(av_cmp_q(video.frame_rate, AVRational{kRateNum, kRateDen}), 0)
          << video.frame_rate.num << "/" << video.frame_rate.den;
      for (int k = 0; k < kFrames; ++k) {
        EXPECT_EQ((video.times[k] - video.times[0]) * video.time_base.num * int64_t{kRateNum},
                  int64_t{k} * kRateDen * video.time_base.den)
            << "frame " << k;
      }
    } else {
      // WebM counts time in milliseconds and a frame's length in nanoseconds.
      EXPECT_NEAR(av_q2d(video.frame_rate), double(kRateNum) / kRateDen, 1e-4);
      for (int k = 0; k < kFrames; ++k) {
        EXPECT_NEAR((video.times[k] - video.times[0]) * av_q2d(video.time_base), k * double(kRateDen) / kRateNum,
                    0.0006)
            << "frame " << k;
      }
    }

    const test::PngImage png = test::read_png((fs::path(folder) / "p" / "frame-0001.png").string());
    ASSERT_EQ(png.error, "");
    const ColourError error = colour_error(video, png);
    EXPECT_LT(error.mean, 1.5) << "far: " << error.far_share;  // BT.601's matrix would give 4
    EXPECT_LT(error.far_share, 0.01);
  }
}

// Ctrl+C or TERM while recording, early or after some frames: the process
// ends by that signal and leaves either no video or one that plays to the
// end with every frame recorded so far (as many as the PNGs), and no part
// file.
TEST(RecordVideo, AStopSignalLeavesAWholeVideoOrNone) {
  struct Case {
    const char* file;
    int stop;
    int after_pngs;  // 0: at once
  };
  const Case cases[] = {
      {"v.mp4", SIGINT, 4},
      {"v.webm", SIGTERM, 4},
      {"v.mp4", SIGINT, 0},
      {"v.webm", SIGINT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + strsignal(c.stop) + " after " + std::to_string(c.after_pngs));
    const RecordFolder scratch(std::to_string(&c - cases));
    const std::string& folder = scratch.path();
    const fs::path pngs = fs::path(folder) / "p";
    const pid_t child = test::start_process(
        BLOB_RECORD_PATH, {"--frames", "1000000", "--png", "p", "--video", c.file, "--video-size", "320x240"}, folder);
    ASSERT_GT(child, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (c.after_pngs > 0 && !(fs::exists(pngs) && files_in(pngs) >= size_t(c.after_pngs)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(child, c.stop);
    const test::ProcessRun run = test::finish_process(child, folder);
    EXPECT_EQ(run.end_signal, c.stop) << run.err;
    EXPECT_FALSE(fs::exists(fs::path(folder) / (std::string(c.file) + ".tmp")));
    const size_t frames = fs::exists(pngs) ? files_in(pngs) : 0;
    const fs::path file = fs::path(folder) / c.file;
    if (c.after_pngs > 0) {
      EXPECT_GE(frames, size_t(c.after_pngs));
      EXPECT_TRUE(fs::exists(file));
    }
    if (!fs::exists(file)) {
      EXPECT_EQ(frames, 0u) << "frames were recorded but no video is left";
      continue;
    }
    const Video video = read_video(file.string());
    EXPECT_EQ(video.error, "");
    EXPECT_EQ(video.times.size(), frames);
  }
}

// A write that fails (the disk full) ends the recording with status 1 and
// a message, and leaves neither the video nor its part file; an earlier
// video at that name is kept. A folder in the video's place is refused at
// the start.
TEST(RecordVideo, AFailedWriteLeavesNoVideo) {
  for (const char* file : {"v.mp4", "v.webm"}) {
    SCOPED_TRACE(file);
    const RecordFolder scratch(file);
    const std::string& folder = scratch.path();
    std::ofstream(fs::path(folder) / file) << "earlier";
    const test::ProcessRun run = test::run_process(
        BLOB_RECORD_PATH, {"--frames", "300", "--video", file, "--video-size", "320x240"}, folder, -1, 60, 20000);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(file), std::string::npos) << run.err;
    EXPECT_EQ(test::read_file((fs::path(folder) / file).string()), "earlier");
    EXPECT_FALSE(fs::exists(fs::path(folder) / (std::string(file) + ".tmp")));
  }
  // A folder of that name is found before anything is recorded.
  const RecordFolder scratch("folder");
  const std::string& folder = scratch.path();
  fs::create_directory(fs::path(folder) / "v.mp4");
  const test::ProcessRun run = test::run_process(BLOB_RECORD_PATH, {"--video", "v.mp4", "--png", "p"}, folder);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("v.mp4: it is a folder"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(fs::path(folder) / "p" / "frame-0001.png"));
}

}  // namespace

// SPDX-License-Identifier: MIT
#include "host/latest_frame.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// A frame holder is given pictures by put and hands them on through take, which returns false when
// nothing newer has arrived. The first test does this on one thread. The second lets a writer race
// a polling reader and relies on each frame being one solid value to expose mixing.
TEST(LatestFrame, HandsOverOnlyTheNewestPictureOnce) {
  std::array<uint8_t, 320 * 200> pixels{};
  std::array<uint8_t, 768> palette{};
  host::LatestFrame latest;
  host::Picture picture;
  EXPECT_FALSE(latest.take(picture));

  pixels[0] = 1;
  latest.put({0x13, pixels.data(), palette.data()});
  pixels[0] = 2;
  palette[767] = 63;
  latest.put({0x13, pixels.data(), palette.data()});
  ASSERT_TRUE(latest.take(picture));
  EXPECT_TRUE(picture.graphics);
  EXPECT_EQ(picture.pixels[0], 2);
  EXPECT_EQ(picture.palette[767], 63);
  EXPECT_FALSE(latest.take(picture));

  latest.put({0x03, pixels.data(), palette.data()});
  ASSERT_TRUE(latest.take(picture));
  EXPECT_FALSE(picture.graphics);  // the text screen shows blank
}

TEST(LatestFrame, ReaderOnAnotherThreadSeesWholeFramesOnly) {
  host::LatestFrame latest;
  std::thread writer([&] {
    std::array<uint8_t, 320 * 200> pixels{};
    std::array<uint8_t, 768> palette{};
    for (int frame = 1; frame <= 2000; ++frame) {
      pixels.fill(static_cast<uint8_t>(frame));
      latest.put({0x13, pixels.data(), palette.data()});
    }
  });
  host::Picture picture;
  int last = 0;
  // 2000 % 256 is 208, the byte of the final frame. Frames 208, 464 and so on share it, so the
  // loop may end early; the last put stays takeable, so it does end.
  while (last != 2000 % 256) {
    if (!latest.take(picture)) continue;
    for (uint8_t p : picture.pixels) ASSERT_EQ(p, picture.pixels[0]);  // never torn
    last = picture.pixels[0];
  }
  writer.join();
}

}  // namespace

// SPDX-License-Identifier: MIT
#pragma once
// A picture of the screen's size whose every pixel keeps the key of the face
// that wrote it: a face writes a pixel only where its key is at least the
// one there, so faces drawn in any order leave the pixels of the
// largest-keyed face on each. With a face's keys in drawing order, that is
// the picture the faces drawn one after another in key order leave.

#include <cstdint>

#include "display/frame_buffer.h"

namespace raster {

constexpr int kKeyedPixels = display::kScreenWidth * display::kScreenHeight;

// Key 0 is a pixel no face wrote.
struct KeyedPicture {
  uint8_t* colours;  // kKeyedPixels palette indices, rows top first
  uint64_t* keys;    // kKeyedPixels keys
};

// Pixels of one row of a KeyedPicture as the rasterizer writes a span: as a
// pointer to the row's first pixel is used, each assignment kept only where
// `face_key` is at least the pixel's key.
class KeyedPixels {
 public:
  struct Pixel {
    uint8_t* colour;
    uint64_t* key;
    uint64_t face_key;
    void operator=(uint8_t value) const {
      if (face_key >= *key) {
        *key = face_key;
        *colour = value;
      }
    }
  };

  KeyedPixels(uint8_t* colour, uint64_t* key, uint64_t face_key) : colour_(colour), key_(key), face_key_(face_key) {}

  template <typename Offset>
  Pixel operator[](Offset i) const {
    return Pixel{colour_ + i, key_ + i, face_key_};
  }
  Pixel operator*() const { return Pixel{colour_, key_, face_key_}; }
  template <typename Offset>
  KeyedPixels operator+(Offset i) const {
    return KeyedPixels(colour_ + i, key_ + i, face_key_);
  }
  KeyedPixels operator++(int) {
    const KeyedPixels before = *this;
    ++colour_;
    ++key_;
    return before;
  }
  bool operator!=(const KeyedPixels& other) const { return colour_ != other.colour_; }

 private:
  uint8_t* colour_;
  uint64_t* key_;
  uint64_t face_key_;
};

}  // namespace raster

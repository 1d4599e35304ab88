// SPDX-License-Identifier: MIT
#include "mesh/stream_reads.h"

#include <cfloat>
#include <cmath>

#include <fast_float/fast_float.h>

#include "mesh/settings.h"

namespace mesh {
namespace {

bool is_white_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_decimal_digit(int c) { return c >= '0' && c <= '9'; }

// The value of `c` as a digit of `base` (8, 10 or 16), or -1.
int digit_value(int c, int base) {
  const int value = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
  return value < base ? value : -1;
}

void skip_white_space(TextStream& stream) {
  while (is_white_space(peek_char(stream))) ++stream.next;
}

}  // namespace

void read_skip_line(TextStream& stream) {
  if (stream.failed) return;
  for (int taken = 0;;) {
    const int c = get_char(stream);
    if (c == kEndOfFile) {
      if (taken == 0) stream.failed = true;
      return;
    }
    if (c == '\n') return;
    if (++taken == kSkipLineLimit) {
      stream.failed = true;
      return;
    }
  }
}

// After a failed read nothing reads the stream again, so a failing read may
// leave it anywhere; only successful reads must stop at the exact character.
void read_integer(TextStream& stream, int32_t& value) {
  if (stream.failed) return;
  skip_white_space(stream);
  int c = peek_char(stream);
  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    ++stream.next;
    c = peek_char(stream);
  }
  if (!is_decimal_digit(c)) {
    stream.failed = true;
    return;
  }

  int base = 10;
  if (c == '0') {
    base = 8;
    ++stream.next;
    if (const int x = peek_char(stream); x == 'x' || x == 'X') {
      const CharMark at_x = mark_char(stream);
      ++stream.next;
      if (digit_value(peek_char(stream), 16) >= 0) {
        base = 16;
      } else {
        put_back(stream, at_x, x);  // "0x" without a hex digit is the number 0
      }
    }
  }

  uint64_t magnitude = 0;
  for (int digit; (digit = digit_value(peek_char(stream), base)) >= 0; ++stream.next) {
    magnitude = magnitude * base + digit;
    if (magnitude > UINT32_MAX) {
      stream.failed = true;
      return;
    }
  }
  if (negative && magnitude > 0x80000000u) {
    stream.failed = true;
    return;
  }
  const uint32_t bits = negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
  value = static_cast<int32_t>(bits);
}

namespace {

// A decimal number as its significant digits and a power of ten, however
// long its text: the first kMaxSignificantDigits digits are kept and the
// rest only as "some digit beyond them was not zero", which is all a
// correctly rounded conversion to double can depend on.
class DecimalNumber {
 public:
  explicit DecimalNumber(bool negative) : negative_(negative) { text_[0] = '-'; }

  // One digit of the mantissa, before or after the decimal point.
  void add_digit(int c, bool after_point) {
    if (count_ == 0 && c == '0') {  // a leading zero only moves the point
      exponent_ -= after_point;
      return;
    }
    if (count_ < kMaxSignificantDigits) {
      text_[1 + count_++] = static_cast<char>(c);
      exponent_ -= after_point;
    } else {
      dropped_nonzero_ |= c != '0';
      exponent_ += !after_point;
    }
  }

  bool zero() const { return count_ == 0; }

  // One digit of the exponent, accumulated as the conversion accumulates it
  // (it stops growing at a size far beyond any double).
  void add_exponent_digit(int c) {
    if (written_exponent_ < kExponentLimit) written_exponent_ = written_exponent_ * 10 + (c - '0');
  }
  void set_exponent_negative() { exponent_negative_ = true; }

  // The number as the text "[-]digits[1][e[-]power]", converted at double
  // precision; false if the conversion fails.
  bool convert(double& number) {
    char* const text = negative_ ? text_ : text_ + 1;
    size_t length = negative_ + count_;
    int64_t power = exponent_ + (exponent_negative_ ? -written_exponent_ : written_exponent_);
    if (dropped_nonzero_) {  // stands for all the nonzero digits left out
      text[length++] = '1';
      --power;
    }
    if (power != 0) {
      // Far beyond the double range either way; keeps the text short.
      const int32_t limited = static_cast<int32_t>(power > kPowerLimit    ? kPowerLimit
                                                   : power < -kPowerLimit ? -kPowerLimit
                                                                          : power);
      uint32_t magnitude = limited < 0 ? 0u - uint32_t(limited) : uint32_t(limited);
      text[length++] = 'e';
      if (limited < 0) text[length++] = '-';
      char reversed[12];
      int n = 0;
      for (; magnitude > 0; magnitude /= 10) reversed[n++] = static_cast<char>('0' + magnitude % 10);
      while (n > 0) text[length++] = reversed[--n];
    }
    const auto result = fast_float::from_chars(text, text + length, number);
    return result.ec == std::errc() && result.ptr == text + length;
  }

 private:
  static constexpr int64_t kExponentLimit = 0x10000000;
  static constexpr int64_t kPowerLimit = 1000000;

  bool negative_;
  // The number's text as it is converted: a minus sign, then the digits
  // kept, then room for a digit standing for those left out and the power.
  char text_[1 + kMaxSignificantDigits + 1 + 12];
  int count_ = 0;
  int64_t exponent_ = 0;  // the power of ten of the last digit kept
  bool dropped_nonzero_ = false;
  int64_t written_exponent_ = 0;
  bool exponent_negative_ = false;
};

// Zero digits give zero whatever the exponent; any other value must convert
// to a double within the float range (no float subnormals).
bool store_real(double number, bool converted, float& value) {
  const double magnitude = std::fabs(number);
  if (!converted || !(magnitude >= FLT_MIN && magnitude <= FLT_MAX)) return false;
  value = static_cast<float>(number);
  return true;
}

// The usual case, read without copying: the whole number lies in the bytes
// at hand, with no carriage return in it, and is converted where it stands.
// False, with nothing taken, when a carriage return or the end of the bytes
// at hand (while more may follow) comes before the number's end, and when
// the read fails: the reading character by character then decides, so that
// a failed read stops at the same place however the text came in chunks.
bool read_real_in_place(TextStream& stream, float& value) {
  const unsigned char* p = stream.next;
  const unsigned char* const end = stream.end;
  const bool final_bytes = (stream.text_ended || stream.source.read == nullptr) && !stream.holding;
  // The character at p, or kEndOfFile at the true end; -2 where the bytes at
  // hand do not tell.
  auto at = [&](const unsigned char* q) -> int {
    if (q == end) return final_bytes ? kEndOfFile : -2;
    return *q == '\r' ? -2 : *q;
  };
  int c = at(p);
  const bool negative = c == '-';
  const unsigned char* first = p;  // the text converted: from a minus sign, not a plus
  if (c == '+' || c == '-') {
    if (c == '+') ++first;
    c = at(++p);
  }
  bool any_digit = false;
  bool nonzero = false;
  for (bool point = false;; c = at(++p)) {
    if (is_decimal_digit(c)) {
      any_digit = true;
      nonzero |= c != '0';
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (c == -2 || !any_digit) return false;
  if (c == 'e' || c == 'E') {
    const unsigned char* q = p + 1;
    int d = at(q);
    if (d == '+' || d == '-') d = at(++q);
    if (d == -2) return false;
    if (is_decimal_digit(d)) {
      while (is_decimal_digit(d = at(++q))) {
      }
      if (d == -2) return false;
      p = q;
    } else if (q != p + 1) {
      return false;  // an e and a sign without a digit
    }
  }
  if (!nonzero) {
    value = negative ? -0.0f : 0.0f;
    stream.next = p;
    return true;
  }
  double number = 0.0;
  const char* text = reinterpret_cast<const char*>(first);
  const auto result = fast_float::from_chars(text, reinterpret_cast<const char*>(p), number);
  if (!store_real(number, result.ec == std::errc(), value)) return false;
  stream.next = p;
  return true;
}

}  // namespace

void read_real(TextStream& stream, float& value) {
  if (stream.failed) return;
  skip_white_space(stream);
  if (read_real_in_place(stream, value)) return;
  // Across chunks or carriage returns, or a failing read: character by
  // character, the digits kept as a DecimalNumber.
  int c = peek_char(stream);
  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    ++stream.next;
    c = peek_char(stream);
  }

  DecimalNumber number(negative);
  bool any_digit = false;
  for (bool point = false;; c = peek_char(stream)) {
    if (is_decimal_digit(c)) {
      any_digit = true;
      number.add_digit(c, point);
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    ++stream.next;
  }
  if (!any_digit) {
    stream.failed = true;
    return;
  }

  if (c == 'e' || c == 'E') {
    const CharMark at_e = mark_char(stream);
    ++stream.next;
    const int e = c;
    c = peek_char(stream);
    if (c == '+' || c == '-') {
      if (c == '-') number.set_exponent_negative();
      ++stream.next;
      c = peek_char(stream);
      if (!is_decimal_digit(c)) {
        stream.failed = true;
        return;
      }
    }
    if (is_decimal_digit(c)) {
      for (; is_decimal_digit(c); c = peek_char(stream)) {
        number.add_exponent_digit(c);
        ++stream.next;
      }
    } else {
      put_back(stream, at_e, e);  // the e is not part of the number
    }
  }

  if (number.zero()) {
    value = negative ? -0.0f : 0.0f;
    return;
  }
  double converted = 0.0;
  const bool ok = number.convert(converted);
  if (!store_real(converted, ok, value)) stream.failed = true;
}

void read_separator(TextStream& stream, char& separator) {
  if (stream.failed) return;
  skip_white_space(stream);
  const int c = get_char(stream);
  if (c == kEndOfFile) {
    stream.failed = true;
    return;
  }
  separator = static_cast<char>(c);
}

void read_until(TextStream& stream, char wanted) {
  if (stream.failed) return;
  for (;;) {
    const int c = get_char(stream);
    if (c == kEndOfFile) {
      stream.failed = true;
      return;
    }
    if (c == static_cast<unsigned char>(wanted)) return;
  }
}

}  // namespace mesh

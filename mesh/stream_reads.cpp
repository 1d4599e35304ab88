#include "mesh/stream_reads.h"

#include <cfloat>
#include <cmath>
#include <string>

#include <fast_float/fast_float.h>

#include "mesh/settings.h"

namespace mesh {
namespace {

bool is_white_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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
    const unsigned char* after_zero = stream.next;
    const int x = peek_char(stream);
    if (x == 'x' || x == 'X') {
      ++stream.next;
      if (digit_value(peek_char(stream), 16) >= 0) {
        base = 16;
      } else {
        stream.next = after_zero;  // "0x" without a hex digit is the number 0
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
  const uint32_t bits =
      negative ? 0u - static_cast<uint32_t>(magnitude) : static_cast<uint32_t>(magnitude);
  value = static_cast<int32_t>(bits);
}

void read_real(TextStream& stream, float& value) {
  if (stream.failed) return;
  skip_white_space(stream);
  int c = peek_char(stream);
  // The number's text from `first`: `length` characters, a minus sign
  // included, a plus sign not (from_chars takes only a minus). Carriage
  // returns may stand among them and are not counted.
  const unsigned char* first = stream.next;
  size_t length = 0;
  const bool negative = c == '-';
  if (c == '+' || c == '-') {
    ++stream.next;
    if (negative) {
      length = 1;
    } else {
      first = stream.next;
    }
    c = peek_char(stream);
  }

  bool any_digit = false;  // a flag, not a count: a number may be longer than any int
  bool nonzero = false;
  for (bool point = false;; c = peek_char(stream), ++length) {
    if (is_decimal_digit(c)) {
      any_digit = true;
      nonzero |= c != '0';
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
    const unsigned char* at_e = stream.next;
    const size_t length_before_e = length;
    ++stream.next;
    ++length;
    c = peek_char(stream);
    if (c == '+' || c == '-') {
      ++stream.next;
      ++length;
      c = peek_char(stream);
      if (!is_decimal_digit(c)) {
        stream.failed = true;
        return;
      }
    }
    if (is_decimal_digit(c)) {
      for (; is_decimal_digit(c); c = peek_char(stream), ++length) ++stream.next;
    } else {
      stream.next = at_e;  // the e is not part of the number
      length = length_before_e;
    }
  }

  // Zero digits give zero whatever the exponent; any other value must
  // convert to a double within the float range (no float subnormals).
  if (!nonzero) {
    value = negative ? -0.0f : 0.0f;
    return;
  }
  // Converted where it stands unless carriage returns have to be left out.
  const char* text = reinterpret_cast<const char*>(first);
  std::string copy;
  if (static_cast<size_t>(stream.next - first) != length) {
    for (const unsigned char* p = first; copy.size() < length; ++p) {
      if (*p != '\r') copy += static_cast<char>(*p);
    }
    text = copy.data();
  }
  double number = 0.0;
  const auto result = fast_float::from_chars(text, text + length, number);
  const double magnitude = std::fabs(number);
  if (result.ec != std::errc() || !(magnitude >= FLT_MIN && magnitude <= FLT_MAX)) {
    stream.failed = true;
    return;
  }
  value = static_cast<float>(number);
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

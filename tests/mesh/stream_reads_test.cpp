// SPDX-License-Identifier: MIT
// The four reads of the mesh file and the search, each over short texts:
// what a successful read stores and where it leaves the stream, and that a
// failed read stores nothing.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "mesh/stream_reads.h"
#include "mesh/text_stream.h"

namespace {

using mesh::TextStream;

// Runs tables of short texts through the reads, one fresh stream for each case. A text is handed
// over by address and length, so its string must outlive the stream. A read reports through
// stream.failed; after a success the tests compare the stored value and what is left between next
// and end. In the tables the output starts at a value no passing case expects (12345, 7.0f or
// '?'), so that a store by a failed read shows.
TextStream stream_over(const std::string& text) {
  return mesh::open_text_stream(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// What the stream has not read yet, carriage returns left out.
std::string rest_of(const TextStream& stream) {
  // A read may stop before or after a carriage return, as in "1\r2\r;", and the expected rest is
  // ";" either way.
  std::string rest;
  for (const unsigned char* p = stream.next; p != stream.end; ++p) {
    if (*p != '\r') rest += static_cast<char>(*p);
  }
  return rest;
}

// Gives the bit pattern, so that -0.0f (0x80000000) and 0.0f (0) differ, which == on floats would
// not show. Copying with memcpy keeps to the aliasing rules, which a pointer cast would break.
uint32_t bits_of(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// When ok is false, value and rest are fillers: the test then checks just that the output is
// untouched, not where the read stopped.
struct IntegerCase {
  const char* text;
  bool ok;
  int32_t value;     // when ok
  const char* rest;  // when ok
};

TEST(ReadInteger, BasesSignsAndThirtyTwoBitRules) {
  // "08" stops after the 0 because 8 is no octal digit, and "0x" without a hex digit counts as the
  // 0 alone. Without a minus the number may fill 32 unsigned bits and keeps those bits, so
  // 4294967295 gives -1; with a minus the magnitude may reach 2147483648 and no more.
  const IntegerCase cases[] = {
      {"  42;", true, 42, ";"},
      {"\n\t\v\f 7", true, 7, ""},
      {"+5;", true, 5, ";"},
      {"-5;", true, -5, ";"},
      {"+ 5", false, 0, ""},
      {"- 5", false, 0, ""},
      {"-x", false, 0, ""},
      {"+", false, 0, ""},
      {"010;", true, 8, ";"},
      {"0;", true, 0, ";"},
      {"08", true, 0, "8"},
      {"0x1F;", true, 31, ";"},
      {"0X1f;", true, 31, ";"},
      {"0x;", true, 0, "x;"},
      {"0xg", true, 0, "xg"},
      {"-0x10,", true, -16, ","},
      {"1.5", true, 1, ".5"},
      {"1\r2\r;", true, 12, ";"},
      {"4294967295", true, -1, ""},
      {"+4294967295", true, -1, ""},
      {"0xFFFFFFFF", true, -1, ""},
      {"037777777777", true, -1, ""},
      {"2147483648", true, INT32_MIN, ""},
      {"-2147483648", true, INT32_MIN, ""},
      {"-4294967295", false, 0, ""},
      {"-2147483649", false, 0, ""},
      {"4294967296", false, 0, ""},
      {"0x100000000", false, 0, ""},
      {"040000000000", false, 0, ""},
      {"99999999999999999999", false, 0, ""},
      {"three", false, 0, ""},
      {";", false, 0, ""},
      {"", false, 0, ""},
      {"   ", false, 0, ""},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    TextStream stream = stream_over(text);
    int32_t value = 12345;
    mesh::read_integer(stream, value);
    EXPECT_EQ(stream.failed, !c.ok);
    if (c.ok) {
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(rest_of(stream), c.rest);
    } else {
      EXPECT_EQ(value, 12345);
    }
  }
}

struct RealCase {
  const char* text;
  bool ok;
  float value;       // when ok, compared bit for bit
  const char* rest;  // when ok
};

TEST(ReadReal, GrammarAndRange) {
  // An e with neither sign nor digit after it stays in the stream, but once a sign follows, digits
  // must too, so "1e+;" fails. Zero passes whatever its exponent and keeps its sign, while 1e-400,
  // too small even for a double, must not pass as zero.
  const RealCase cases[] = {
      {" 1.5;", true, 1.5f, ";"},
      {"-2;", true, -2.0f, ";"},
      {"+.5,", true, 0.5f, ","},
      {"5.;", true, 5.0f, ";"},
      {"-.25", true, -0.25f, ""},
      {"1e3;", true, 1000.0f, ";"},
      {"1E+2", true, 100.0f, ""},
      {"2.5e-1", true, 0.25f, ""},
      {"5.e1", true, 50.0f, ""},
      {"1e;", true, 1.0f, "e;"},
      {"1Ex", true, 1.0f, "Ex"},
      {"1.2.3", true, 1.2f, ".3"},
      {"0x10", true, 0.0f, "x10"},
      {"1\r.\r5;", true, 1.5f, ";"},
      {"+\r1\r.5e\r1\r;", true, 15.0f, ";"},
      {"-\r2.5\r;", true, -2.5f, ";"},
      {"-2.5\re-\r1", true, -0.25f, ""},
      {"1\re;", true, 1.0f, "e;"},
      {"0", true, 0.0f, ""},
      {"-0.0", true, -0.0f, ""},
      {"0e999999999999", true, 0.0f, ""},
      {"-000.000e-500", true, -0.0f, ""},
      {"123456789012345678901234567890", true, 1.2345679e29f, ""},
      // Rounded to double first: this lands exactly between two floats and
      // goes to the even one, where a direct rounding would go up.
      {"1.0000000596046447753906251", true, 1.0f, ""},
      {"1.175494351e-38", true, FLT_MIN, ""},
      {"-3.402823466e+38", true, -FLT_MAX, ""},
      {"1.17549435e-38", false, 0, ""},  // below FLT_MIN as a double
      {"3.4028235e38", false, 0, ""},    // above FLT_MAX as a double
      {"1e-39", false, 0, ""},
      {"-1e-39", false, 0, ""},
      {"1e-400", false, 0, ""},
      {"1e39", false, 0, ""},
      {"1e400", false, 0, ""},
      {"1e+;", false, 0, ""},
      {"1e-", false, 0, ""},
      {".", false, 0, ""},
      {"+.;", false, 0, ""},
      {"-;", false, 0, ""},
      {"+ 1", false, 0, ""},
      {"e5", false, 0, ""},
      {"nan", false, 0, ""},
      {"inf", false, 0, ""},
      {"", false, 0, ""},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = c.text;
    TextStream stream = stream_over(text);
    float value = 7.0f;
    mesh::read_real(stream, value);
    EXPECT_EQ(stream.failed, !c.ok);
    if (c.ok) {
      EXPECT_EQ(bits_of(value), bits_of(c.value));
      EXPECT_EQ(rest_of(stream), c.rest);
    } else {
      EXPECT_EQ(bits_of(value), bits_of(7.0f));
    }
  }
}

// The bounds are the float limits exactly, compared at double precision: the
// neighbouring doubles outside them fail.
TEST(ReadReal, BoundsAreExactlyTheFloatLimits) {
  struct Bound {
    double value;
    bool ok;
  };
  // Narrowed to float, the double just below FLT_MIN rounds to FLT_MIN and the one just above
  // FLT_MAX to FLT_MAX. A range check made after the narrowing would accept both.
  const Bound bounds[] = {
      {FLT_MIN, true},
      {std::nextafter(static_cast<double>(FLT_MIN), 0.0), false},
      {FLT_MAX, true},
      {std::nextafter(static_cast<double>(FLT_MAX), INFINITY), false},
      {-static_cast<double>(FLT_MAX), true},
      {-std::nextafter(static_cast<double>(FLT_MIN), 0.0), false},
  };
  for (const Bound& b : bounds) {
    char text[64];
    // Seventeen significant digits bring a double back exactly; with fewer, a neighbour could be
    // printed as the limit itself.
    std::snprintf(text, sizeof text, "%.17g", b.value);
    SCOPED_TRACE(text);
    const std::string bytes = text;
    TextStream stream = stream_over(bytes);
    float value = 7.0f;
    mesh::read_real(stream, value);
    EXPECT_EQ(stream.failed, !b.ok);
    EXPECT_EQ(bits_of(value), bits_of(b.ok ? static_cast<float>(b.value) : 7.0f));
  }
}

struct LineCase {
  std::string text;
  bool ok;
  std::string rest;  // when ok
};

TEST(ReadSkipLine, SeventyNineCharacterRule) {
  const std::string c78(78, 'a');
  const std::string c79(79, 'a');
  // Carriage returns do not count towards the limit: 30 and 48 letters with two returns between
  // them make 78 and pass. An empty line passes, an empty text fails. The \x1A literal is split
  // because a, b and c are hex digits, which the escape would otherwise take in.
  const LineCase cases[] = {
      {"abc\nrest", true, "rest"},
      {"\nrest", true, "rest"},
      {"  abc", true, ""},  // last line without a line feed
      {"", false, ""},
      {"\x1A"
       "abc\n",
       false, ""},
      {c78 + "\nx", true, "x"},
      {c78 + "\r\nx", true, "x"},
      {std::string(30, 'a') + "\r\r" + std::string(48, 'a') + "\r\nx", true, "x"},
      {c78, true, ""},
      {c79 + "\nx", false, ""},
      {c79, false, ""},
      {std::string(200, 'a') + "\n", false, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.text.size());
    TextStream stream = stream_over(c.text);
    mesh::read_skip_line(stream);
    EXPECT_EQ(stream.failed, !c.ok);
    if (c.ok) {
      EXPECT_EQ(rest_of(stream), c.rest);
    }
  }
}

TEST(ReadSkipLine, SeventyNinthCharacterLeavesTheLineFeed) {
  // Pins where the failure happens, which the table above leaves open: all 79 letters are taken,
  // the line feed after them is not.
  const std::string text = std::string(79, 'a') + "\n";
  TextStream stream = stream_over(text);
  mesh::read_skip_line(stream);
  EXPECT_TRUE(stream.failed);
  EXPECT_EQ(rest_of(stream), "\n");
}

TEST(ReadSeparator, TakesAnyCharacterAfterWhiteSpace) {
  // The character itself is not judged: a letter passes, and "77" gives up its first digit and
  // leaves the second. Byte 0x1A counts as the end, so the ';' behind it is not reached.
  const LineCase cases[] = {
      {" ;x", true, "x"}, {"\n\r\t,", true, ""}, {"N", true, ""},       {"77", true, "7"},
      {"", false, ""},    {" \n ", false, ""},   {" \x1A;", false, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.text);
    TextStream stream = stream_over(c.text);
    char separator = '?';
    mesh::read_separator(stream, separator);
    EXPECT_EQ(stream.failed, !c.ok);
    if (c.ok) {
      // The separator is the last character taken: for " ;x", 3 - 1 - 1 gives index 1. A carriage
      // return in the rest would upset this, since rest_of drops it.
      EXPECT_EQ(separator, c.text[c.text.size() - c.rest.size() - 1]);
      EXPECT_EQ(rest_of(stream), c.rest);
    } else {
      EXPECT_EQ(separator, '?');
    }
  }
}

TEST(ReadUntil, StopsAfterTheUpperCaseLetterOrFailsAtTheEnd) {
  // Case matters, so the n of "mesh normals" is passed over. The letter found is consumed, and one
  // behind byte 0x1A is out of reach.
  const LineCase cases[] = {
      {"  MeshNormals {", true, "ormals {"},
      {"\nN", true, ""},
      {"mesh normals", false, ""},
      {"", false, ""},
      {"abc\x1AN", false, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.text);
    TextStream stream = stream_over(c.text);
    mesh::read_until(stream, 'N');
    EXPECT_EQ(stream.failed, !c.ok);
    if (c.ok) {
      EXPECT_EQ(rest_of(stream), c.rest);
    }
  }
}

TEST(TextStream, ByteOneAEndsTheText) {
  const std::string text = "12\x1A 34";
  TextStream stream = stream_over(text);
  int32_t value = 0;
  mesh::read_integer(stream, value);
  EXPECT_EQ(value, 12);
  // This read must not step over the 0x1A to the 34: it fails and leaves the 12 in place.
  mesh::read_integer(stream, value);
  EXPECT_TRUE(stream.failed);
  EXPECT_EQ(value, 12);
}

TEST(FailedStream, EveryReadDoesNothing) {
  // In the order of the calls below, this text would satisfy all five reads: 5, 5.0, ';', the end
  // of the line, then N. Unchanged outputs and position therefore come from the flag, not from
  // unsuitable text.
  const std::string text = "5 5.0 ;\nN";
  TextStream stream = stream_over(text);
  stream.failed = true;
  int32_t integer = -1;
  float real = -1.0f;
  char separator = '?';
  mesh::read_integer(stream, integer);
  mesh::read_real(stream, real);
  mesh::read_separator(stream, separator);
  mesh::read_skip_line(stream);
  mesh::read_until(stream, 'N');
  EXPECT_TRUE(stream.failed);
  EXPECT_EQ(integer, -1);
  EXPECT_EQ(real, -1.0f);
  EXPECT_EQ(separator, '?');
  EXPECT_EQ(rest_of(stream), text);
}

}  // namespace

// SPDX-License-Identifier: MIT
// The memory and string functions the program and the runtime use: memcpy
// and memset as rep movs and rep stos over doublewords, then the bytes left;
// the rest as plain loops over bytes. The compiler must not turn those loops
// back into calls to the functions themselves, hence no-builtin on this file
// (and no <cstring>: its C++ overloads of memchr would clash with the C one).

#include <cstddef>
#include <cstdint>

extern "C" {

void* memcpy(void* to, const void* from, size_t count) {
  void* result = to;
  asm volatile("rep movsl\n\tmovl %%edx, %%ecx\n\trep movsb"
               : "+D"(to), "+S"(from), "=c"(count)
               : "c"(count / 4), "d"(count % 4)
               : "memory");
  return result;
}

void* memset(void* to, int value, size_t count) {
  const uint32_t byte = static_cast<uint8_t>(value);
  void* result = to;
  asm volatile("rep stosl\n\tmovl %%edx, %%ecx\n\trep stosb"
               : "+D"(to), "=c"(count)
               : "a"(byte * 0x01010101u), "c"(count / 4), "d"(count % 4)
               : "memory");
  return result;
}

void* memmove(void* to, const void* from, size_t count) {
  uint8_t* out = static_cast<uint8_t*>(to);
  const uint8_t* in = static_cast<const uint8_t*>(from);
  if (out <= in || out >= in + count) return memcpy(to, from, count);
  for (size_t i = count; i > 0; --i) out[i - 1] = in[i - 1];
  return to;
}

int memcmp(const void* a, const void* b, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(a);
  const uint8_t* q = static_cast<const uint8_t*>(b);
  for (size_t i = 0; i < count; ++i) {
    if (p[i] != q[i]) return p[i] < q[i] ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* data, int value, size_t count) {
  const uint8_t* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < count; ++i) {
    if (p[i] == static_cast<uint8_t>(value)) return const_cast<uint8_t*>(p + i);
  }
  return nullptr;
}

size_t strlen(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

}  // extern "C"

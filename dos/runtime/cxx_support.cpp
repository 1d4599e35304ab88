// SPDX-License-Identifier: MIT
// What compiled C++ expects from its library without exceptions: abort, the
// registration of static destructors (none run: the program ends by
// returning to DOS), and the library's error paths, which end the program
// with a message.

#include <cstdio>
#include <cstdlib>

#include "dos/exit_status.h"
#include "dos/real_mode.h"

namespace {

[[noreturn]] void fail(const char* what) {
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  abort();
}
}  // namespace

extern "C" {

void abort() { dos::return_to_dos(dos::kExitAbort); }

void* __dso_handle = nullptr;
int __cxa_atexit(void (*)(void*), void*, void*) { return 0; }
int atexit(void (*)()) { return 0; }
void __cxa_pure_virtual() { fail("pure virtual call"); }
void __assert_fail(const char* expression, const char*, unsigned, const char*) { fail(expression); }

}  // extern "C"

namespace std {
[[noreturn]] void __throw_length_error(const char* what) { fail(what); }
[[noreturn]] void __throw_logic_error(const char* what) { fail(what); }
[[noreturn]] void __throw_out_of_range(const char* what) { fail(what); }
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) { fail(what); }
[[noreturn]] void __throw_bad_alloc() { fail("out of memory"); }
[[noreturn]] void __throw_bad_array_new_length() { fail("bad array length"); }
[[noreturn]] void __throw_invalid_argument(const char* what) { fail(what); }
}  // namespace std

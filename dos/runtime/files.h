// SPDX-License-Identifier: MIT
#pragma once
// Files over DOS (int 21h), their data through the low-memory transfer
// buffer: the stdio streams the program uses (fopen, fread, fwrite, fseek,
// ftell, ferror, feof, fclose) and the same calls on DOS handles.
//
//   fopen modes   "r"/"rb" read, "w"/"wb" create or truncate, "a"/"ab" append
//   text mode     only on standard output and error (console.h)

#include <cstddef>
#include <cstdint>

#include "dos/loader_services.h"

namespace dos {

constexpr int kStdoutHandle = 1;
constexpr int kStderrHandle = 2;

// DOS interrupt 21h with AH = `function` and the other registers from
// `regs`; false if DOS reports an error (carry set).
bool dos_call(uint8_t function, RealModeRegisters& regs);

// DOS handle calls; each returns false on a DOS error.
bool open_handle(const char* name, uint8_t access, int& handle);  // 0 read, 1 write, 2 both
bool create_handle(const char* name, int& handle);
bool read_handle(int handle, void* data, size_t count, size_t& done);
bool write_handle(int handle, const void* data, size_t count, size_t& done);
bool seek_handle(int handle, uint8_t origin, int32_t offset, uint32_t& position);
bool close_handle(int handle);

// Closes every stream still open. Called once at the end by the start-up code.
void close_all_files();

}  // namespace dos

# SPDX-License-Identifier: MIT
# Cross-compiles the program for DOS: 32-bit x86 code for a 386 with its
# 387, no operating system, linked into a flat image that dos/loader/ puts
# behind a real-mode loader. Debian: clang, libclang-rt-14-dev (the 64-bit
# division helpers), g++-multilib (the C++ headers for -m32), nasm, binutils.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

include(${CMAKE_CURRENT_LIST_DIR}/x87-flags.cmake)
set(CMAKE_C_FLAGS_INIT "${BLOB_X87_FLAGS} ${BLOB_DOS_CODE_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${BLOB_X87_FLAGS} ${BLOB_DOS_CODE_FLAGS}")
# One flat image, code and data in one segment, as the loader maps it.
# Sections nothing refers to are left out (--gc-sections), for the memory.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -nostdlib -static -Wl,--build-id=none -Wl,-z,noexecstack -Wl,--no-warn-rwx-segments -Wl,--gc-sections")

# Headers come from this machine (the C++ library's, fast_float's).
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE NEVER)
set(CMAKE_INCLUDE_PATH /usr/include)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(BLOB_DOS ON CACHE BOOL "Build BLOB.EXE for DOS" FORCE)

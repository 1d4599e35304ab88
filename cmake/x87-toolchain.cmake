# SPDX-License-Identifier: MIT
# The 32-bit x87 Linux cross-check: the program and the stand-in PC built
# with the DOS build's code generation, run on this machine's own x87: the
# program's objects are the same machine code as in BLOB.EXE. Linked as a
# fixed-address executable, as the DOS image is.
# Debian: clang, g++-multilib, libclang-rt-14-dev, nasm (the hand-written routines).
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
include(${CMAKE_CURRENT_LIST_DIR}/x87-flags.cmake)
set(CMAKE_C_FLAGS_INIT "${BLOB_X87_FLAGS} ${BLOB_DOS_CODE_FLAGS}")
set(CMAKE_CXX_FLAGS_INIT "${BLOB_X87_FLAGS} ${BLOB_DOS_CODE_FLAGS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32 -no-pie")
set(BLOB_X87 ON CACHE BOOL "The 32-bit x87 cross-check build" FORCE)

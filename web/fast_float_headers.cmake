# SPDX-License-Identifier: MIT
# Debian's fast_float lives among this computer's own headers, which must not
# reach the WebAssembly compiler: the web build sees its folder alone.
find_path(host_fast_float_dir fast_float/fast_float.h PATHS /usr/include /usr/local/include
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fast-float-headers)
file(CREATE_LINK ${host_fast_float_dir}/fast_float ${CMAKE_BINARY_DIR}/fast-float-headers/fast_float SYMBOLIC)
set(FAST_FLOAT_INCLUDE_DIR ${CMAKE_BINARY_DIR}/fast-float-headers CACHE PATH "fast_float's headers, alone")

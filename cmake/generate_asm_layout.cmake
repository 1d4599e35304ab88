# SPDX-License-Identifier: MIT
# cmake -DLAYOUT=file.inc -DOUTPUT=file.h -DNAMESPACE=ns -P generate_asm_layout.cmake
# A layout that nasm routines share with the C++, read from the routines'
# .inc into a C++ header: each struc's field offsets and size (NAME_field,
# NAME_size) and each numeric equ, in namespace NAMESPACE, for static_asserts
# beside the C++ structs. The .inc keeps to this form: `struc NAME`,
# `.field resb|resw|resd N`, `endstruc`, `NAME equ NUMBER` (other lines are
# left to nasm).
file(STRINGS "${LAYOUT}" lines)
set(body "")
set(struc "")
set(offset 0)
foreach(line IN LISTS lines)
  string(REGEX REPLACE ";.*" "" line "${line}")
  if(line MATCHES "^struc[ \t]+([A-Za-z_][A-Za-z_0-9]*)")
    set(struc ${CMAKE_MATCH_1})
    set(offset 0)
  elseif(line MATCHES "^endstruc")
    string(APPEND body "constexpr uint32_t ${struc}_size = ${offset};\n")
    set(struc "")
  elseif(struc AND line MATCHES "^[ \t]*\\.([a-z_0-9]+)[ \t]+res([bwd])[ \t]+([0-9]+)[ \t]*$")
    string(APPEND body "constexpr uint32_t ${struc}_${CMAKE_MATCH_1} = ${offset};\n")
    set(unit 1)
    if(CMAKE_MATCH_2 STREQUAL "w")
      set(unit 2)
    elseif(CMAKE_MATCH_2 STREQUAL "d")
      set(unit 4)
    endif()
    math(EXPR offset "${offset} + ${unit} * ${CMAKE_MATCH_3}")
  elseif(struc AND NOT line MATCHES "^[ \t]*$")
    message(FATAL_ERROR "${LAYOUT}: not a field this script reads, in struc ${struc}: ${line}")
  elseif(line MATCHES "^([A-Z_][A-Z_0-9]*)[ \t]+equ[ \t]+(0x[0-9A-Fa-f]+|[0-9]+)[ \t]*$")
    string(APPEND body "constexpr uint32_t ${CMAKE_MATCH_1} = ${CMAKE_MATCH_2};\n")
  endif()
endforeach()
get_filename_component(source_name "${LAYOUT}" NAME)
set(text "#pragma once\n// Generated from ${source_name} by cmake/generate_asm_layout.cmake.\n\n#include <cstdint>\n\nnamespace ${NAMESPACE} {\n\n${body}\n}  // namespace ${NAMESPACE}\n")
# Written only when it changes, so that what includes it is not rebuilt for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUTPUT}" "${text}")
endif()

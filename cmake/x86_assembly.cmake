# SPDX-License-Identifier: MIT
# The hand-written x86 routines of the DOS build and of the x87 cross-check,
# which runs the same code: nasm, 32-bit ELF objects linked with the C++.
# BLOB_X86_ASSEMBLY=1 makes the C++ call them in place of its own loops (the
# C++ stays for the other PCs and as the routines' reference).
find_program(NASM nasm REQUIRED)
set(CMAKE_ASM_NASM_COMPILER ${NASM})
set(CMAKE_ASM_NASM_OBJECT_FORMAT elf32)
enable_language(ASM_NASM)
add_compile_definitions(BLOB_X86_ASSEMBLY=1)

# blob_asm_layout(TARGET INC NAMESPACE): the layout file INC (a .inc of
# `struc`s and `equ`s beside the routines) read into the C++ header
# generated/<INC's path under the source tree, .h> in namespace NAMESPACE,
# for TARGET's static_asserts; the .inc's folder on the routines' include path.
function(blob_asm_layout target inc namespace)
  get_filename_component(inc_path ${inc} ABSOLUTE)
  file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${inc_path})
  string(REGEX REPLACE "\\.inc$" ".h" relative_header ${relative})
  set(header ${PROJECT_BINARY_DIR}/generated/${relative_header})
  add_custom_command(
    OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -DLAYOUT=${inc_path} -DOUTPUT=${header} -DNAMESPACE=${namespace}
            -P ${PROJECT_SOURCE_DIR}/cmake/generate_asm_layout.cmake
    DEPENDS ${inc_path} ${PROJECT_SOURCE_DIR}/cmake/generate_asm_layout.cmake
    COMMENT "The layout of ${relative} for C++"
    VERBATIM)
  target_sources(${target} PRIVATE ${header})
  target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/generated)
  get_filename_component(inc_folder ${inc_path} DIRECTORY)
  target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:ASM_NASM>:${inc_folder}/>)
endfunction()

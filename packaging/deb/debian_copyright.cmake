# SPDX-License-Identifier: MIT
# Debian's copyright file for the package (the machine-readable format),
# made from LICENSE: its copyright line, and its text as the Expat licence's.
#   debian_copyright(OUTPUT)
function(debian_copyright output)
  file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
  set(holder "")
  set(text "")
  foreach(line IN LISTS licence_lines)
    if(line MATCHES "^Copyright \\(c\\) (.*)$")
      set(holder "${CMAKE_MATCH_1}")
    elseif(holder STREQUAL "")
      # The title above the copyright line is not the licence's text.
    elseif(line STREQUAL "")
      string(APPEND text " .\n")
    else()
      string(APPEND text " ${line}\n")
    endif()
  endforeach()
  if(holder STREQUAL "")
    message(FATAL_ERROR "LICENSE has no 'Copyright (c) ...' line")
  endif()
  # The text starts after the blank line below the copyright line.
  string(REGEX REPLACE "^ \\.\n" "" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  set(BLOB_COPYRIGHT_HOLDER "${holder}")
  set(BLOB_EXPAT_TEXT "${text}")
  configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/copyright.in ${output} @ONLY)
endfunction()

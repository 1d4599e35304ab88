# SPDX-License-Identifier: MIT
# The page's importer: blob-import itself, compiled to WebAssembly with the
# Assimp and meshoptimizer that scripts/web-import-libs builds, as import.js
# beside the page (the wasm inside it), which the page's importer worker
# (import-worker.js, import_worker.js here) loads only for a file that is not
# already in blob's layout. Without those libraries the page is
# built without it and says so when such a file is opened.
set(BLOB_WEB_IMPORT_LIBS "" CACHE PATH "The prefix scripts/web-import-libs installed into")
if(NOT EXISTS ${BLOB_WEB_IMPORT_LIBS}/built)
  message(STATUS "No libraries in BLOB_WEB_IMPORT_LIBS (scripts/web-import-libs builds them): "
                 "the page is built without its importer")
  return()
endif()
set(assimp_DIR ${BLOB_WEB_IMPORT_LIBS}/lib/cmake/assimp-5.2 CACHE PATH "" FORCE)
set(meshoptimizer_DIR ${BLOB_WEB_IMPORT_LIBS}/lib/cmake/meshoptimizer CACHE PATH "" FORCE)
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/mesh_writer ${CMAKE_BINARY_DIR}/tools/mesh_writer)
add_subdirectory(${PROJECT_SOURCE_DIR}/tools/import ${CMAKE_BINARY_DIR}/tools/import)
if(NOT TARGET blob-import)
  message(FATAL_ERROR "BLOB_WEB_IMPORT_LIBS=${BLOB_WEB_IMPORT_LIBS} has no Assimp or meshoptimizer: "
                      "run scripts/web-import-libs")
endif()

# Assimp reports a broken file by throwing: the importer is built with
# exceptions, the program's page without.
target_include_directories(blob_import_core PRIVATE ${FAST_FLOAT_INCLUDE_DIR})
foreach(target blob_import_core blob_mesh_writer blob-import)
  target_compile_options(${target} PRIVATE -fexceptions)
endforeach()
target_link_directories(blob-import PRIVATE ${BLOB_WEB_IMPORT_LIBS}/lib)
target_link_options(blob-import PRIVATE
  -fexceptions
  -sMODULARIZE -sEXPORT_NAME=createBlobImport  # a fresh importer for each file
  -sINVOKE_RUN=0                               # model_import.js calls main with the file's name
  -sEXPORTED_RUNTIME_METHODS=['callMain','FS']
  -sINCOMING_MODULE_JS_API=['print','printErr','noInitialRun']
  -sFORCE_FILESYSTEM
  -lworkerfs.js                                # on the worker, the model read from its File as it goes
  # A hostile or huge model ends in "not enough memory" well before the
  # browser's own limit for the tab.
  -sALLOW_MEMORY_GROWTH -sMAXIMUM_MEMORY=2GB
  -sENVIRONMENT=web,worker
  -sSINGLE_FILE                                # one file, which also loads from disk
  "SHELL:--extern-post-js ${CMAKE_CURRENT_SOURCE_DIR}/import_runner.js")
set_target_properties(blob-import PROPERTIES
  OUTPUT_NAME import SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}
  LINK_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/import_runner.js
  CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${BLOB_NODE_MODULES}")
# The worker that runs it, beside it.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/import-worker.js
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/import_worker.js ${CMAKE_BINARY_DIR}/import-worker.js
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/import_worker.js)
add_custom_target(blob_import_worker ALL DEPENDS ${CMAKE_BINARY_DIR}/import-worker.js)
